// The copy of the game project that each test runs from is the test's own: an import of game/ that runs beside the
// tests (a scenario's, say) rewrites the engine's cache there, and writes each file under a temporary name that it
// then renames over the file. A copy made meanwhile must neither take the cache nor fail on such a name.
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "../game_copy.h"
#include "stage.h"

namespace ov::ui_test {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

TEST(ProjectCopy, TakesNeitherTheEnginesCacheNorAFileRenamedAwayWhileItCopies) {
    const fs::path root = fs::temp_directory_path() / ("ov-copy-" + std::to_string(::getpid()));
    const fs::path game = root / "game", copy = root / "copy";
    fs::remove_all(root);
    for (const char* dir : {"scenes", "bin", ".godot/editor"}) fs::create_directories(game / dir);
    std::ofstream(game / "project.godot") << "config_version=5\n";
    std::ofstream(game / "ov_client.gdextension") << "[configuration]\n";
    std::ofstream(game / "scenes/main.tscn") << "[gd_scene format=3]\n";
    std::ofstream(game / "bin/libov_client.so") << "built";
    std::ofstream(game / ".godot/extension_list.cfg") << "res://ov_client.gdextension\n";
    // What the copy lists and then no longer finds: files the import has just renamed over their targets.
    fs::create_symlink(game / "gone", game / ".godot/editor/filesystem_cache10-lTwdH4");
    fs::create_symlink(game / "gone", game / "scenes/main.tscn.uid-ZoXZPk");

    ASSERT_NO_THROW(test::copy_game_project(game, copy));
    std::vector<std::string> copied;
    for (const auto& entry : fs::recursive_directory_iterator(copy))
        copied.push_back(entry.path().lexically_relative(copy).string());
    std::sort(copied.begin(), copied.end());
    EXPECT_EQ(copied, (std::vector<std::string>{".godot", ".godot/extension_list.cfg", "ov_client.gdextension",
                                                "project.godot", "scenes", "scenes/main.tscn"}));
    EXPECT_EQ(read(copy / ".godot/extension_list.cfg"), "res://ov_client.gdextension\n");
    EXPECT_EQ(read(copy / "scenes/main.tscn"), "[gd_scene format=3]\n");
    fs::remove_all(root);
}

}  // namespace
}  // namespace ov::ui_test
