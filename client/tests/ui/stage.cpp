/*
 * Gives each UI test a throwaway copy of the game project, runs the engine host on it, and drives
 * the interface with mouse and text input. Tests act by path through the click and typing helpers,
 * which step frames so the engine handles the input, then read back the message box, the requests,
 * the session values and the printed lines. The clicks share a table of the screen places given to
 * controls.
 */
#include "stage.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../game_copy.h"

namespace ov::ui_test {

namespace fs = std::filesystem;

// The steps run in order: removals, then replacements, then the edit. A file both removed and
// replaced therefore ends up with the replacement text, and the edit sees a replaced
// project.godot.
ProjectCopy::ProjectCopy(const std::function<std::string(std::string)>& edit, const std::vector<std::string>& without,
                         const FileTexts& replaced) {
    static int counter = 0;
    // The process id keeps test processes running side by side apart, and the counter keeps copies
    // within one process apart.
    dir = fs::temp_directory_path() / ("ov-ui-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
    fs::remove_all(dir);
    fs::create_directories(dir);
    test::copy_game_project(OV_GAME_DIR, dir);
    for (const std::string& file : without) fs::remove(dir / file);
    for (const auto& [file, text] : replaced) std::ofstream(dir / file, std::ios::trunc) << text;
    if (!edit) return;
    std::stringstream text;
    text << std::ifstream(dir / "project.godot").rdbuf();
    std::ofstream(dir / "project.godot", std::ios::trunc) << edit(text.str());
}

ProjectCopy::~ProjectCopy() {
    // With an error code the removal reports failure instead of throwing out of the destructor.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

namespace {

// No value gives an empty function, so project.godot stays as copied. An empty string drops the
// key's line and adds none; "abc" drops it and appends account/guest_password="abc" under [ov].
std::function<std::string(std::string)> guest_password_edit(const std::optional<std::string>& password) {
    if (!password) return {};
    return [value = *password](std::string text) {
        const std::string key = "account/guest_password=";
        const auto at = text.find(key);
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
        if (!value.empty()) text += "\n[ov]\n\n" + key + "\"" + value + "\"\n";
        return text;
    };
}

}  // namespace

// The host is given the project's directory, so the copy must exist before the host is built.
Stage::Stage(const StageOptions& options)
    : project(guest_password_edit(options.guest_password), options.without, options.replaced),
      host({.project_dir = project.dir.string(),
            .library = OV_WORLD_LIB,
            .main_scene = options.main_scene,
            .echo = std::getenv("OV_HOST_ECHO") != nullptr,
            .missing_methods = options.missing_methods}) {
    // Tests assert started() themselves; without a running host there is no tree to add the helper
    // nodes to.
    if (!host.started()) return;
    for (const char* cls : {"WorldDriver", "SessionProbe"}) {
        h::Object* node = h::instantiate_class(host.runtime(), cls);
        node->node->name = h::StringName(std::string(cls == std::string_view("WorldDriver") ? "Driver" : cls));
        h::add_child(host.runtime(), host.node("/root"), node);
    }
}

void Stage::click(std::string_view path) {
    auto place = places_.find(path);
    if (place == places_.end()) {
        // The sixth distinct path finds five places taken: column 1, row 1, so (300, 100). At 220
        // by 44 in cells of 260 by 60, controls placed here don't overlap.
        const std::size_t column = places_.size() % 4, row = places_.size() / 4;
        const h::Vector2 at{40.0F + 260.0F * static_cast<float>(column), 40.0F + 60.0F * static_cast<float>(row)};
        place = places_.emplace(std::string(path), at).first;
        host.set(path, "global_position", at);
        host.set(path, "size", h::Vector2{220.0F, 44.0F});
    }
    const h::Vector2 over{place->second.x + 20.0F, place->second.y + 20.0F};
    host.mouse_move(over);
    frames();
    host.mouse_button(over, 1, true);
    frames();
    host.mouse_button(over, 1, false);
    frames();
}

void Stage::type_into(std::string_view path, std::string_view text) {
    click(path);
    host.type_text(text);
    frames();
}

std::pair<std::string, std::string> Stage::message() {
    // A hidden box reads as two empty strings, whatever its labels still hold.
    if (!shown(menu("MessageBody"))) return {};
    return {text(menu("MessageBody/Rows/MessageTitle")), text(menu("MessageBody/Rows/MessageText"))};
}

std::vector<std::string> Stage::account_requests() {
    std::vector<std::string> out;
    const h::Variant lines = drive("account_requests");
    for (const h::String& line : lines.as_packed<h::String>().items()) out.push_back(line.str());
    return out;
}

h::Variant Stage::session(std::string_view key) {
    const h::Variant all = probe("session");
    const h::Variant* found = all.as_dict().find(h::Variant(h::String(std::string(key))));
    // A missing key fails the test but lets it run on with an empty value.
    EXPECT_NE(found, nullptr) << key;
    return found ? *found : h::Variant();
}

int Stage::count_prints(std::string_view line) const {
    const auto all = host.prints();
    return static_cast<int>(std::count(all.begin(), all.end(), line));
}

}  // namespace ov::ui_test
