// The galaxy map: the G key that opens it (not while typing), and its picture of the built-in zones with the
// security levels of the world's last snapshot.
#include <map>

#include "stage.h"

namespace ov::maps_test {
namespace {

using h::Color;
using h::Variant;
using h::Vector2;

bool open(Stage& stage) { return stage.call(kGalaxyMap, "is_open").as_bool(); }

TEST(GalaxyMap, GOpensAndClosesItOncePerPress) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    EXPECT_FALSE(stage.visible(kGalaxyCanvas));
    EXPECT_EQ(stage.host.get(kGalaxyMap, "layer").inum(), 51);
    stage.key(kKeyG, false);
    EXPECT_TRUE(open(stage));
    EXPECT_TRUE(stage.visible(kGalaxyCanvas));
    stage.echo(kKeyG);  // held down
    stage.frames();
    EXPECT_TRUE(open(stage));
    stage.host.key(kKeyG, false);  // released
    stage.frames();
    EXPECT_TRUE(open(stage));
    stage.key(kKeyG);
    EXPECT_FALSE(open(stage));
    EXPECT_FALSE(stage.visible(kGalaxyCanvas));
    EXPECT_EQ(stage.finish(), 0);
}

// The press that opened a map is spent: a second map, which the key would reach next, stays shut.
TEST(GalaxyMap, ThePressThatTogglesAMapReachesNoNodeAfterIt) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    h::Object* other = h::instantiate_class(stage.rt(), "OvGalaxyMap");
    other->node->name = h::StringName("OtherMap");
    h::add_child(stage.rt(), stage.host.node("/root"), other);
    stage.frames();
    stage.key(kKeyG);
    // The newest node of the tree hears the key first.
    EXPECT_TRUE(stage.call("/root/OtherMap", "is_open").as_bool());
    EXPECT_FALSE(open(stage));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(GalaxyMap, GDoesNothingWhileAControlHoldsTheFocus) {
    for (const char* focused : {"LineEdit", "Button"}) {
        SCOPED_TRACE(focused);
        Stage stage;
        ASSERT_TRUE(stage.host.started());
        h::Object* control = h::instantiate_class(stage.rt(), focused);
        control->node->name = h::StringName("Focused");
        h::add_child(stage.rt(), stage.host.node("/root"), control);
        stage.call("/root/Focused", "grab_focus");
        stage.host.key(kKeyG, true, 'g');
        stage.frames();
        stage.host.key(kKeyG, false);
        stage.frames();
        EXPECT_FALSE(open(stage));
        if (std::string_view(focused) == "LineEdit") {
            EXPECT_EQ(stage.host.get("/root/Focused", "text").text(), "g");
        }
        stage.call("/root/Focused", "release_focus");
        stage.key(kKeyG);
        EXPECT_TRUE(open(stage));
        EXPECT_EQ(stage.finish(), 0);
    }
}

TEST(GalaxyMap, ZonesSitOnTheSquareWithTheirSecurityClasses) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    stage.drive("set_zone", {Variant(int64_t{300})});
    const std::map<std::int64_t, float> levels{{100, 0.7F}, {300, 0.4F}, {500, 0.1F}, {700, 0.0F}};
    for (auto [zone, level] : levels) stage.drive("add_security_level", {Variant(zone), Variant(double{level})});
    // A zone listed again, and zones the map does not show: the first level of each zone holds.
    stage.drive("add_security_level", {Variant(int64_t{300}), Variant(0.9)});
    for (std::int64_t zone = 1000; zone < 1100; ++zone)
        stage.drive("add_security_level", {Variant(zone), Variant(0.9)});
    stage.drive("set_security_cell", {Variant(int64_t{0}), Variant(int64_t{0}), Variant(0.7)});
    stage.call(kGalaxyMap, "toggle");
    stage.frames();
    ASSERT_EQ(stage.host.get(kGalaxyCanvas, "size").as_vector2(), (Vector2{1280, 720}));

    struct Zone {
        Vector2 centre;
        std::string label;
        Color halo;
        bool current;
    };
    const std::vector<Zone> zones{
        {{460, 180}, "HighSec 0.700", {0.12F, 0.43F, 0.25F, 1}, false},
        {{640, 360}, "MidSec 0.400", {0.66F, 0.54F, 0.0F, 1}, true},
        {{460, 540}, "LowSec 0.100", {0.66F, 0.35F, 0.0F, 1}, false},
        {{820, 360}, "Anarchic 0.000", {0.35F, 0.14F, 0.14F, 1}, false},
    };
    const auto discs = stage.draws(kGalaxyCanvas, "draw_circle");
    const auto arcs = stage.draws(kGalaxyCanvas, "draw_arc");
    const auto strings = stage.placed_texts(kGalaxyCanvas);
    const Color current{0.25F, 0.85F, 0.45F, 1}, other{0.2F, 0.3F, 0.55F, 1};
    for (const Zone& zone : zones) {
        SCOPED_TRACE(zone.label);
        int disc = 0, halo = 0, label = 0;
        for (const h::Draw& d : discs)
            disc += d.args[0].as_vector2() == zone.centre && d.args[1].num() == 50.0 &&
                    d.args[2].as_color() == (zone.current ? current : other);
        for (const h::Draw& d : arcs)
            halo +=
                d.args[0].as_vector2() == zone.centre && d.args[1].num() == 56.0 && d.args[5].as_color() == zone.halo;
        for (const auto& placed : strings)
            label += placed.text == zone.label && placed.at == Vector2{zone.centre.x - 36, zone.centre.y + 24};
        EXPECT_EQ(disc, 1);
        EXPECT_EQ(halo, 1);
        EXPECT_EQ(label, 1);
    }
    // Three gate pairs, each line drawn once from either end.
    EXPECT_EQ(stage.draws(kGalaxyCanvas, "draw_line").size(), 6u);
    bool title = false;
    for (const auto& placed : strings) title |= placed.text == "Zone 300 security field";
    EXPECT_TRUE(title);
    // The field's bottom-left cell, [0][0], in the HighSec colour at 0.7 x 0.85 + 0.15.
    bool cell = false;
    for (const h::Draw& d : stage.draws(kGalaxyCanvas, "draw_rect")) {
        const h::Rect2 rect = d.args[0].as_rect2();
        const Color c = d.args[1].as_color();
        cell |= rect == h::Rect2{{1016, 250}, {27, 27}} && c.r == 0.12F && c.g == 0.43F && c.a == 0.7F * 0.85F + 0.15F;
    }
    EXPECT_TRUE(cell);
    EXPECT_EQ(stage.finish(), 0);
}

// The zone server's security snapshot, as the socket takes it from the link: the levels of the galaxy's zones on
// their halos and labels, the local field cell by cell (its first index left to right, its second bottom to top),
// and both gone with the link.
TEST(GalaxyMap, TheServersSecuritySnapshotIsShownUntilTheLinkIsLost) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    stage.drive("set_zone", {Variant(int64_t{300})});
    server_msg::SecuritySnapshot snapshot{.zone_id = 300, .galaxy = {{500, 0.85F}, {700, 0.05F}}};
    snapshot.local_field[1][5] = 0.9F;
    snapshot.local_field[5][1] = 0.2F;
    stage.server(snapshot);
    stage.call(kGalaxyMap, "toggle");
    stage.frames();

    const Color grey{0.4F, 0.4F, 0.4F, 1}, high{0.12F, 0.43F, 0.25F, 1}, anarchic{0.35F, 0.14F, 0.14F, 1},
        low{0.66F, 0.35F, 0.0F, 1};
    const auto halo_of = [&](Vector2 centre) {
        for (const h::Draw& d : stage.draws(kGalaxyCanvas, "draw_arc"))
            if (d.args[0].as_vector2() == centre && d.args[1].num() == 56.0) return d.args[5].as_color();
        return Color{};
    };
    const auto labelled = [&](std::string_view text, Vector2 at) {
        int count = 0;
        for (const auto& placed : stage.placed_texts(kGalaxyCanvas)) count += placed.text == text && placed.at == at;
        return count;
    };
    const auto cell = [&](int i, int j) {  // the colour of field cell [i][j]
        const h::Rect2 place{{1016.0F + 28.0F * static_cast<float>(i), 82.0F + 28.0F * static_cast<float>(6 - j)},
                             {27, 27}};
        for (const h::Draw& d : stage.draws(kGalaxyCanvas, "draw_rect"))
            if (d.args[0].as_rect2() == place) return d.args[1].as_color();
        return Color{};
    };
    EXPECT_EQ(halo_of({460, 540}), high);  // zone 500
    EXPECT_EQ(labelled("HighSec 0.850", {424, 564}), 1);
    EXPECT_EQ(halo_of({820, 360}), anarchic);  // zone 700
    EXPECT_EQ(labelled("Anarchic 0.050", {784, 384}), 1);
    EXPECT_EQ(halo_of({460, 180}), grey) << "zone 100 is not in the snapshot";
    EXPECT_EQ(cell(1, 5), (Color{high.r, high.g, high.b, 0.9F * 0.85F + 0.15F}));
    EXPECT_EQ(cell(5, 1), (Color{low.r, low.g, low.b, 0.2F * 0.85F + 0.15F}));
    EXPECT_EQ(cell(5, 5), (Color{anarchic.r, anarchic.g, anarchic.b, 0.15F}));

    h::call(stage.rt(), stage.links, "push_disconnected",
            {Variant(int64_t{-1}), Variant(int64_t{1}), Variant(std::string())});
    stage.frames();
    for (const Vector2 centre : {Vector2{460, 180}, Vector2{640, 360}, Vector2{460, 540}, Vector2{820, 360}})
        EXPECT_EQ(halo_of(centre), grey);
    for (const auto& placed : stage.placed_texts(kGalaxyCanvas))
        EXPECT_EQ(placed.text.find("Sec "), std::string::npos) << placed.text;
    for (const auto& [i, j] : {std::pair{1, 5}, std::pair{5, 1}})
        EXPECT_EQ(cell(i, j), (Color{anarchic.r, anarchic.g, anarchic.b, 0.15F}));
    EXPECT_EQ(stage.finish(), 0);
}

}  // namespace
}  // namespace ov::maps_test
