// The game project holds every picture and font that the library loads by path: a target icon for every hull, the
// art of every station that has some (the news box shows the first), the trade screen's frame, the icon of every good
// it sells, and the interface's fonts. Each is an imported file that loads as what the library takes it for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "def/registry.h"
#include "host/runtime.h"
#include "ov_host/host.h"
#include "ui/catalog.h"
#include "ui/zone_queries.h"

namespace ov::shipping_test {
namespace {

namespace fs = std::filesystem;
namespace h = ov::host;

struct Wanted {
    std::string path;
    const char* kind;  // the engine class the library casts it to
};

std::vector<Wanted> wanted_art() {
    const Registry content;
    std::vector<Wanted> out;
    for (const auto& [id, hull] : content.ships())
        out.push_back({"res://resources/art/icons/" + id + ".png", "Texture2D"});
    for (const auto& [id, station] : content.stations())
        if (auto key = station_art_key(id))
            out.push_back({"res://resources/art/bases/" + std::string(*key) + ".svg", "Texture2D"});
    for (const CatalogItem& item : CATALOG) out.push_back({std::string(item.icon), "Texture2D"});
    out.push_back({"res://resources/art/ui/square-panel.svg", "Texture2D"});
    out.push_back({"res://resources/fonts/TitilliumWeb-Regular.ttf", "Font"});
    out.push_back({"res://resources/fonts/TitilliumWeb-Bold.ttf", "Font"});
    return out;
}

TEST(GameArt, EveryPathTheLibraryLoadsForTheContentIsAnImportedFile) {
    const std::vector<Wanted> wanted = wanted_art();
    ASSERT_GT(wanted.size(), 40U) << "the content tables came out empty";
    h::Host host({.project_dir = OV_GAME_DIR, .library = OV_CLIENT_LIB, .main_scene = "-", .autoloads = false});
    ASSERT_TRUE(host.started());
    for (const Wanted& art : wanted) {
        SCOPED_TRACE(art.path);
        const fs::path file = fs::path(OV_GAME_DIR) / art.path.substr(6);
        ASSERT_TRUE(fs::is_regular_file(file)) << "missing";
        EXPECT_TRUE(fs::is_regular_file(file.string() + ".import")) << "the engine has no import settings for it";
        const h::Variant loaded = h::load_resource(host.runtime(), art.path);
        ASSERT_NE(loaded.object(), nullptr);
        EXPECT_TRUE(loaded.object()->is(art.kind));
    }
    EXPECT_EQ(host.errors_text(), std::vector<std::string>{});
    EXPECT_EQ(host.shutdown(), 0);
}

}  // namespace
}  // namespace ov::shipping_test
