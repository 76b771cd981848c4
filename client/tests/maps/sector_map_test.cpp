// The sector map as a player meets it: opened with its key, armed with its button, a click on the map choosing the
// jump point, and the picture that the canvas paints from the client world.
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <numbers>

#include "protocol/snapshot.h"
#include "stage.h"
#include "ui/team_colors.h"

namespace ov::maps_test {
namespace {

using h::Color;
using h::Variant;
using h::Vector2;
using Bytes = std::vector<std::uint8_t>;

// A 1000 by 800 canvas on a 14000-unit zone: scale 720 / 14000, the map square from (140, 40) to (860, 760).
struct ZoneStage : Stage {
    explicit ZoneStage(bool jump_drive = true, float map_size = 14000.0F) {
        call("/root/World", "set_map_size", {Variant(double{map_size})});
        drive("add_ship", {Variant(int64_t{7}), Variant(100.0), Variant(100.0), Variant(int64_t{1})});
        drive("set_local_ship", {Variant(int64_t{7}), Variant(jump_drive)});
        host.set(kMapCanvas, "size", Vector2{1000, 800});
        call(kSectorMap, "set_open", {Variant(true)});
        frames();
    }
    bool has_jump_point() { return drive("has_jump_point").as_bool(); }
    // The SetJumpPoint messages among those sent.
    std::vector<Bytes> jump_messages() {
        std::vector<Bytes> out;
        for (Bytes& message : sent())
            if (!message.empty() && message[0] == 0x20) out.push_back(std::move(message));
        return out;
    }
    bool shows(std::string_view text) {
        auto all = texts(kMapCanvas);
        return std::find(all.begin(), all.end(), text) != all.end();
    }
};

TEST(SectorMap, ArmedMapTakesAClickInTheMiddleAsTheJumpPointAtTheZoneCentre) {
    ZoneStage stage;
    ASSERT_TRUE(stage.host.started());
    EXPECT_TRUE(stage.shows("Set Jump Point"));
    EXPECT_FALSE(stage.shows("Clear"));

    stage.click({65, 20});  // the "Set Jump Point" button
    stage.frames();
    EXPECT_TRUE(stage.shows("Click map to set"));
    stage.click({500, 400});
    ASSERT_TRUE(stage.has_jump_point());
    EXPECT_EQ(stage.drive("jump_point").as_vector2(), (Vector2{7000, 7000}));
    // SetJumpPoint, some (7000, 7000) in f32.
    const Bytes set{0x20, 0x01, 0x00, 0xC0, 0xDA, 0x45, 0x00, 0xC0, 0xDA, 0x45};
    EXPECT_EQ(stage.jump_messages(), std::vector<Bytes>{set});

    stage.frames();
    EXPECT_TRUE(stage.shows("Set Jump Point"));  // picking ends with the click
    EXPECT_TRUE(stage.shows("Clear"));
    bool marker = false;
    for (const h::Draw& d : stage.draws(kMapCanvas, "draw_circle"))
        marker |= d.args[0].as_vector2() == Vector2{500, 400} && d.args[1].num() == 7.0;
    EXPECT_TRUE(marker);

    stage.click({300, 300}, 2);  // a right click clears it
    EXPECT_FALSE(stage.has_jump_point());
    EXPECT_EQ(stage.jump_messages(), (std::vector<Bytes>{set, {0x20, 0x00}}));
    stage.click({300, 300}, 2);  // and without a point it does nothing
    EXPECT_EQ(stage.jump_messages().size(), 2u);
    EXPECT_TRUE(stage.host.errors_text().empty()) << testing::PrintToString(stage.host.errors_text());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SectorMap, AClickBesideTheMapKeepsItArmedAndTheEdgeIsInside) {
    ZoneStage stage;
    ASSERT_TRUE(stage.host.started());
    stage.click({40, 8});  // the button's corner
    stage.click({139, 400});
    EXPECT_FALSE(stage.has_jump_point());
    stage.frames();
    EXPECT_TRUE(stage.shows("Click map to set"));
    stage.click({140, 400});
    ASSERT_TRUE(stage.has_jump_point());
    EXPECT_EQ(stage.drive("jump_point").as_vector2(), (Vector2{0, 7000}));
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SectorMap, WithoutAJumpDriveTheButtonsAndTheMapDoNothing) {
    ZoneStage stage(false);
    ASSERT_TRUE(stage.host.started());
    stage.click({65, 20});
    stage.click({500, 400});
    EXPECT_FALSE(stage.has_jump_point());
    EXPECT_TRUE(stage.jump_messages().empty());
    stage.frames();
    EXPECT_TRUE(stage.shows("Set Jump Point"));  // still drawn
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SectorMap, ItsKeyOpensAndClosesItOnceAPressAndClosingDisarms) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    EXPECT_FALSE(stage.visible(kMapCanvas));  // made hidden
    // Anchored to the whole viewport.
    const std::pair<const char*, double> anchors[] = {
        {"anchor_left", 0.0}, {"anchor_top", 0.0}, {"anchor_right", 1.0}, {"anchor_bottom", 1.0}};
    for (const auto& [anchor, at] : anchors) EXPECT_EQ(stage.host.get(kMapCanvas, anchor).as_float(), at) << anchor;
    stage.key(kKeyM);
    EXPECT_TRUE(stage.call(kSectorMap, "is_open").as_bool());
    EXPECT_TRUE(stage.visible(kMapCanvas));
    stage.echo(kKeyM);  // holding the key
    stage.frames();
    EXPECT_TRUE(stage.call(kSectorMap, "is_open").as_bool());
    EXPECT_EQ(stage.host.get(kSectorMap, "layer").inum(), 50);

    stage.call("/root/World", "set_map_size", {Variant(14000.0)});
    stage.drive("add_ship", {Variant(int64_t{7}), Variant(0.0), Variant(0.0), Variant(int64_t{1})});
    stage.drive("set_local_ship", {Variant(int64_t{7}), Variant(true)});
    stage.click({65, 20});  // armed, then closed and opened again
    stage.key(kKeyM);
    EXPECT_FALSE(stage.visible(kMapCanvas));
    stage.call(kSectorMap, "toggle");
    stage.frames();
    auto texts = stage.texts(kMapCanvas);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Set Jump Point"), texts.end());
    EXPECT_EQ(stage.call(kSectorMap, "displayed_station_count").inum(), 0);
    EXPECT_EQ(stage.call(kSectorMap, "displayed_ship_count").inum(), 0);
    EXPECT_EQ(stage.finish(), 0);
}

// The press that opened the map is spent: a second map, which the key would reach next, stays shut.
TEST(SectorMap, ThePressThatTogglesItReachesNoNodeAfterIt) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    h::Object* other = h::instantiate_class(stage.rt(), "OvSectorMap");
    other->node->name = h::StringName("OtherMap");
    h::add_child(stage.rt(), stage.host.node("/root"), other);
    stage.frames();
    stage.key(kKeyM);
    // The newest node of the tree hears the key first.
    EXPECT_TRUE(stage.call("/root/OtherMap", "is_open").as_bool());
    EXPECT_FALSE(stage.call(kSectorMap, "is_open").as_bool());
    EXPECT_EQ(stage.finish(), 0);
}

TEST(SectorMap, PaintsTheZoneFromTheWorld) {
    ZoneStage stage;
    ASSERT_TRUE(stage.host.started());
    stage.drive("add_station", {Variant(int64_t{1}), Variant(7000.0), Variant(7000.0), Variant(int64_t{0})});
    stage.drive("add_ship", {Variant(int64_t{8}), Variant(14000.0), Variant(0.0), Variant(int64_t{0})});
    stage.frames();
    const Color yellow{1, 1, 0, 1}, own{0.2F, 1, 0.4F, 1};
    int station = 0, other = 0, local = 0;
    for (const h::Draw& d : stage.draws(kMapCanvas, "draw_circle")) {
        const Vector2 at = d.args[0].as_vector2();
        const double radius = d.args[1].num();
        const Color color = d.args[2].as_color();
        station += at == Vector2{500, 400} && radius == 6.0 && color == yellow;
        other += at == Vector2{860, 40} && radius == 3.0 && color == yellow;
        local += radius == 5.0 && color == own;
    }
    EXPECT_EQ(station, 1);
    EXPECT_EQ(other, 1);
    EXPECT_EQ(local, 1);
    EXPECT_EQ(stage.draws(kMapCanvas, "draw_line").size(), 16u);  // 8 lines each way
    auto texts = stage.texts(kMapCanvas);
    EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [](const std::string& t) { return t.size() == 2; }), 49);
    const auto strings = stage.placed_texts(kMapCanvas);
    auto at = [&](std::string_view text) {
        for (const auto& placed : strings)
            if (placed.text == text) return placed.at;
        return Vector2{-1, -1};
    };
    EXPECT_EQ(at("A1"), (Vector2{143, 52}));
    EXPECT_EQ(at("Station"), (Vector2{62, 530}));
    EXPECT_EQ(at("Sector grid (A1..G7)"), (Vector2{62, 750}));
    ASSERT_EQ(stage.draws(kMapCanvas, "draw_texture_rect").size(), 1u);
    EXPECT_EQ(stage.draws(kMapCanvas, "draw_texture_rect")[0].args[1].as_rect2(), (h::Rect2{{140, 40}, {720, 720}}));
    EXPECT_FALSE(stage.draws(kMapCanvas, "draw_texture_rect")[0].args[2].as_bool());  // stretched over it, not tiled
    EXPECT_EQ(stage.host.get(kMapCanvas, "texture_filter").inum(), 1);                // sharp territory blocks
    EXPECT_EQ(stage.finish(), 0);
}

// Every symbol stands where the zone server put its object: the zone's fields, gates and nav points from its zone
// data, the stations and wrecks from its world snapshot, each in its own look.
TEST(SectorMap, TheSymbolsAreTheZoneServersObjects) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    const auto object = [](std::uint32_t seq, NavPointWire kind, float x, float y) {
        return ZoneObject{.id = StationId{.owner = id_owner::Zone{5}, .seq = seq},
                          .name = "object " + std::to_string(seq),
                          .object_type = zone_object_type::NavPoint{std::move(kind)},
                          .x = x,
                          .y = y};
    };
    server_msg::ZoneData zone{
        .zone_id = 200, .max_x = 14000, .max_y = 7000, .sector_width = 1000, .sector_height = 1000};
    zone.objects = {object(1, nav_point::AsteroidField{.radius = 1400}, 3500, 10500),
                    object(2, nav_point::WarpGate{"300"}, 10500, 3500), object(3, nav_point::Plain{}, 0, 14000)};
    stage.server(zone);
    World world;
    world.stations.push_back(Station{
        .id = StationId{.owner = id_owner::Zone{5}, .seq = 4}, .def_id = "starbase", .team = 2, .x = 14000, .y = 0});
    world.debris.push_back(DebrisRecord{.id = 1, .ship_def_id = "human_scout", .x = 7000, .y = 14000});
    stage.server(server_msg::WorldSnapshot{.world_data = encode_world_snapshot(world)});
    stage.host.set(kMapCanvas, "size", Vector2{1000, 800});
    stage.call(kSectorMap, "set_open", {Variant(true)});
    stage.frames(2);

    // 14000 units on 720 pixels from (140, 40): a unit of the world is 720 / 14000 pixels.
    const auto near = [](Vector2 a, Vector2 b) { return std::abs(a.x - b.x) < 0.01F && std::abs(a.y - b.y) < 0.01F; };
    const auto discs = [&](Vector2 at, double radius, Color color) {
        int count = 0;
        for (const h::Draw& d : stage.draws(kMapCanvas, "draw_circle"))
            count += near(d.args[0].as_vector2(), at) && std::abs(d.args[1].num() - radius) < 0.01 &&
                     d.args[2].as_color() == color;
        return count;
    };
    // An outline goes the whole turn round, from 0 to 2 pi.
    const auto rings = [&](Vector2 at, double radius, Color color) {
        int count = 0;
        for (const h::Draw& d : stage.draws(kMapCanvas, "draw_arc"))
            count += near(d.args[0].as_vector2(), at) && std::abs(d.args[1].num() - radius) < 0.01 &&
                     d.args[2].num() == 0.0 && std::abs(d.args[3].num() - 2 * std::numbers::pi) < 1e-6 &&
                     d.args[5].as_color() == color;
        return count;
    };
    const Color field{0.78F, 0.55F, 0.25F, 0.85F}, gate{0.25F, 0.85F, 0.45F, 1}, wreck{0.5F, 0.5F, 0.5F, 0.3F};
    const Rgba team = map_team_color(2);
    const Color yellow{1, 1, 0, 1}, team2{team.r, team.g, team.b, team.a};
    EXPECT_EQ(rings({320, 580}, 72.0, field), 1) << "the field, its radius to scale";
    EXPECT_EQ(rings({680, 220}, 8.0, gate), 1);
    EXPECT_EQ(discs({680, 220}, 3.2, gate), 1) << "the gate";
    EXPECT_EQ(discs({140, 760}, 4.0, yellow), 1) << "the nav point";
    EXPECT_EQ(discs({860, 40}, 6.0, team2), 1) << "the station in its team's colour";
    EXPECT_EQ(discs({500, 760}, 2.0, wreck), 1) << "the wreck";
    EXPECT_EQ(stage.finish(), 0);
}

// With a jump drive fitted, the map shades where no jump may start or end: a disc of the drive's mass lock, 2500
// units, around each station, and a band along the edges. Without one it shades nothing.
TEST(SectorMap, ShadesTheJumpDrivesMassLockAroundEachStation) {
    const Color no_jump{0.85F, 0.25F, 0.25F, 0.16F};
    const double scale = 720.0 / 14000.0;
    for (const bool jump_drive : {true, false}) {
        SCOPED_TRACE(jump_drive);
        ZoneStage stage(jump_drive);
        ASSERT_TRUE(stage.host.started());
        stage.drive("add_station", {Variant(int64_t{1}), Variant(7000.0), Variant(7000.0), Variant(int64_t{0})});
        stage.drive("add_station", {Variant(int64_t{2}), Variant(1400.0), Variant(12600.0), Variant(int64_t{1})});
        stage.frames();
        std::vector<std::pair<Vector2, double>> discs;
        for (const h::Draw& d : stage.draws(kMapCanvas, "draw_circle"))
            if (d.args[2].as_color() == no_jump) discs.emplace_back(d.args[0].as_vector2(), d.args[1].num());
        std::size_t bands = 0;
        for (const h::Draw& d : stage.draws(kMapCanvas, "draw_rect")) bands += d.args[1].as_color() == no_jump;
        if (jump_drive) {
            ASSERT_EQ(discs.size(), 2u);
            EXPECT_EQ(discs[0].first, (Vector2{500, 400}));
            EXPECT_EQ(discs[1].first, (Vector2{212, 688}));
            for (const auto& disc : discs) EXPECT_NEAR(disc.second, 2500 * scale, 1e-3);
            EXPECT_EQ(bands, 4u);
        } else {
            EXPECT_TRUE(discs.empty());
            EXPECT_EQ(bands, 0u);
        }
        EXPECT_EQ(stage.finish(), 0);
    }
}

TEST(SectorMap, ASizeThatIsNotFiniteDrawsTheBackgroundAndAHugeOneNoGrid) {
    ZoneStage stage(true, 1.0e9F);
    ASSERT_TRUE(stage.host.started());
    EXPECT_TRUE(stage.draws(kMapCanvas, "draw_line").empty());
    EXPECT_FALSE(stage.draws(kMapCanvas, "draw_circle").empty());  // the ships are still there

    stage.call("/root/World", "set_map_size", {Variant(std::numeric_limits<double>::infinity())});
    stage.frames();
    const auto draws = stage.host.draws(kMapCanvas);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].method, "draw_rect");
    EXPECT_EQ(stage.finish(), 0);
}

// ---- the territory picture ----

using Pixel = std::array<std::uint8_t, 4>;

struct TerritoryStage : ZoneStage {
    TerritoryStage() {
        drive("add_station", {Variant(int64_t{1}), Variant(1000.0), Variant(1000.0), Variant(int64_t{1})});
        drive("add_station", {Variant(int64_t{2}), Variant(13000.0), Variant(13000.0), Variant(int64_t{2})});
        frames();
    }
    h::TextureInfo picture() {
        const auto drawn = draws(kMapCanvas, "draw_texture_rect");
        EXPECT_EQ(drawn.size(), 1u);
        if (drawn.empty()) return {};
        for (h::TextureInfo& info : host.textures())
            if (info.id == drawn[0].args[0].object_id()) return info;
        return {};
    }
    Pixel pixel(int column, int row) {
        const h::TextureInfo p = picture();
        const std::size_t at = (static_cast<std::size_t>(row) * 70 + static_cast<std::size_t>(column)) * 4;
        if (p.pixels.size() != std::size_t{70} * 70 * 4) return {};
        return {p.pixels[at], p.pixels[at + 1], p.pixels[at + 2], p.pixels[at + 3]};
    }
};

TEST(SectorMapTerritory, IsRepaintedOnlyWhenZoneSizeOrOwnershipChanges) {
    TerritoryStage stage;
    ASSERT_TRUE(stage.host.started());
    const Pixel alpha_team1 = stage.pixel(0, 0), team2 = stage.pixel(69, 69);
    EXPECT_EQ(alpha_team1[3], 20);  // 0.08 of 255, cut
    EXPECT_NE(alpha_team1, team2);
    EXPECT_EQ(stage.pixel(5, 10), alpha_team1);

    // Moving a station keeps its id and team: the picture stays as it was.
    stage.drive("move_station", {Variant(int64_t{1}), Variant(1000.0), Variant(2000.0)});
    stage.frames();
    EXPECT_EQ(stage.pixel(5, 10), alpha_team1);

    // A capture repaints, with the positions of now.
    stage.drive("set_station_team", {Variant(int64_t{0}), Variant(int64_t{3})});
    stage.frames();
    EXPECT_EQ(stage.pixel(5, 10), team2);
    EXPECT_NE(stage.pixel(0, 0), alpha_team1);

    // Moving it back is no change either; entering another zone is one.
    stage.drive("move_station", {Variant(int64_t{1}), Variant(13000.0), Variant(13000.0)});
    stage.frames();
    EXPECT_EQ(stage.pixel(5, 10), team2);
    const Pixel team3 = stage.pixel(0, 0);
    stage.drive("set_zone", {Variant(int64_t{300})});
    stage.frames();
    EXPECT_EQ(stage.pixel(5, 10), team3);
    EXPECT_EQ(stage.pixel(69, 69), team2);

    // The picture samples the map's own size: on a 7000-unit map its far corner lies nearest the first station.
    stage.call("/root/World", "set_map_size", {Variant(7000.0)});
    stage.frames();
    EXPECT_EQ(stage.pixel(69, 69), team3);
    EXPECT_EQ(stage.host.textures().size(), 1u);  // one texture, updated in place
    EXPECT_EQ(stage.finish(), 0);
}

// While the engine refuses to make the texture, the map is drawn without shading and asks again at the next draw.
TEST(SectorMapTerritory, ATextureTheEngineRefusedIsMadeAtALaterDraw) {
    Stage stage;
    ASSERT_TRUE(stage.host.started());
    h::MethodSig* create = stage.rt().find_class("ImageTexture")->methods.at(h::StringName("create_from_image"));
    const h::Handler engine_create = create->handler;
    create->handler = [](h::Call& c) { c.rt.error("Failed to create the texture.", "ImageTexture.create_from_image"); };

    stage.call("/root/World", "set_map_size", {Variant(14000.0)});
    stage.drive("add_station", {Variant(int64_t{1}), Variant(1000.0), Variant(1000.0), Variant(int64_t{1})});
    stage.host.set(kMapCanvas, "size", Vector2{1000, 800});
    stage.call(kSectorMap, "set_open", {Variant(true)});
    stage.frames(2);
    EXPECT_TRUE(stage.draws(kMapCanvas, "draw_texture_rect").empty());
    EXPECT_FALSE(stage.draws(kMapCanvas, "draw_circle").empty());  // the rest of the map is drawn
    const int refusals = stage.host.errors();
    EXPECT_GE(refusals, 2);  // asked at every draw

    create->handler = engine_create;
    stage.frames();
    EXPECT_EQ(stage.draws(kMapCanvas, "draw_texture_rect").size(), 1U);
    ASSERT_EQ(stage.host.textures().size(), 1U);
    EXPECT_EQ(stage.host.textures()[0].pixels.size(), std::size_t{70} * 70 * 4);
    EXPECT_EQ(stage.finish(), refusals);
}

}  // namespace
}  // namespace ov::maps_test
