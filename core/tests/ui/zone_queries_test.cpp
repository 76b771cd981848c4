/*
 * Checks the queries that turn zone state into what the display needs: target codes, packed
 * station ids, station rows, hostility and radar contacts with their colours. The tests build
 * small worlds by hand, with station as the shared maker of stations, and compare whole results.
 * Two ways of finding a station are kept apart: the definition lookup compares owner and sequence,
 * while sync and capture go by sequence alone. Radar data takes two steps, from world to classed
 * contacts and from contacts to coloured points.
 */
#include "ui/zone_queries.h"

#include <gtest/gtest.h>

#include "def/registry.h"

#include <cmath>
#include <limits>

namespace ov {
namespace {

// Sets only the id and the definition; the rest keeps Station's defaults. The radar test counts on
// such a station lying at (0, 0).
Station station(IdOwner owner, std::uint32_t seq, std::string def_id = "starbase") {
    Station s;
    s.id = StationId{.owner = owner, .seq = seq};
    s.def_id = std::move(def_id);
    return s;
}

TEST(TargetCode, EachKindOfReferenceHasItsCode) {
    struct Case {
        EntityRef ref;
        std::int64_t code;
    };
    // Players and AI ships give the low 32 bits of their id, so 2^32 + 7 becomes 7. Stations add
    // bit 31 to their sequence, without the owner, and asteroids add bit 30. Codes are therefore
    // not unique: Player 12 and Ai 12 would share one. References with no code give 0.
    const Case cases[] = {
        {entity::Player{5}, 5},
        {entity::Player{(1ULL << 32) + 7}, 7},
        {entity::Ai{12}, 12},
        {entity::Station{StationId{.owner = id_owner::Zone{100}, .seq = 7}}, (1LL << 31) + 7},
        {entity::Asteroid{12}, (1LL << 30) + 12},
        {entity::None{}, 0},
        {entity::Flare{FireId{.seq = 3}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(target_code(c.ref), c.code) << c.ref.index();
}

TEST(StationIds, TheDefinitionIdNeedsTheWholeOwnerToMatch) {
    // A packed id is the sequence shifted by 20, plus the owner's id times 4, plus its kind: 0
    // none, 1 player, 2 squad, 3 zone. The first two stations share sequence 1, so only the owner
    // tells them apart.
    const std::vector<Station> stations = {station(id_owner::Player{262145}, 1, "far"),
                                           station(id_owner::Squad{5}, 1, "squad"), station(id_owner::None{}, 5)};
    // Player 262145 packs like Player 1, but only the 18 bits the packed form kept can match.
    EXPECT_EQ(packed_station_id(stations[0]), (1 << 20) + 4 + 1);
    // 262145 is 2^18 + 1, and its top bit does not fit in the packed form. What remains reads as
    // Player 1, who owns nothing here, so no definition is found.
    EXPECT_EQ(station_def_id_by_packed_id(stations, (1 << 20) + 4 + 1), "");
    EXPECT_EQ(station_def_id_by_packed_id(stations, (1 << 20) + 20 + 2), "squad");
    EXPECT_EQ(station_def_id_by_packed_id(stations, (1 << 20) + 20 + 3), "");  // same owner bits, other kind
    // With no owner the low 20 bits are zero, which leaves the sequence alone.
    EXPECT_EQ(station_def_id_by_packed_id(stations, 5 << 20), "starbase");
    EXPECT_EQ(station_def_id_by_packed_id(stations, -1), "");
    EXPECT_EQ(station_def_id_by_packed_id({}, 5 << 20), "");
}

TEST(StationMirror, SyncFindsStationsBySequenceAloneAndReportsTheUnknown) {
    World world;
    world.stations = {station(id_owner::Zone{100}, 3)};
    // The first entry names no owner, yet reaches Zone 100's station through sequence 3. The
    // second matches nothing, and its sequence comes back to the caller.
    const auto unmatched = apply_station_sync(
        world,
        {{.station_id = {.owner = id_owner::None{}, .seq = 3}, .team = 2, .destroyed = true, .kill_on_sight = {9}},
         {.station_id = {.seq = 99}}});
    EXPECT_EQ(unmatched, std::vector<std::uint32_t>{99});
    EXPECT_EQ(world.stations[0].team, 2);
    // The entry says only that the station is destroyed; that alone sets the timer to 20.
    EXPECT_EQ(world.stations[0].ruin_timer, 20.0F);
    EXPECT_EQ(world.stations[0].kill_on_sight, std::vector<std::uint64_t>{9});

    // A capture leaves a ruined station ruined in the world until a sync says otherwise.
    apply_station_captured(world, 3 << 20, 4, 10.0F, 20.0F);
    EXPECT_EQ(world.stations[0].team, 4);
    EXPECT_TRUE(world.stations[0].kill_on_sight.empty());
    EXPECT_TRUE(world.stations[0].ruin_timer.has_value());
    // The row packs the station's own owner, Zone 100, as 100 * 4 + 3, although the capture named
    // none. The ruin timer still makes it destroyed, and the capture's last two arguments show up
    // as shield first, then structure.
    EXPECT_EQ(station_rows(world.stations)[0], (StationRow{.packed_id = (3 << 20) + 400 + 3,
                                                           .team = 4,
                                                           .destroyed = true,
                                                           .structure_hp = 20.0F,
                                                           .shield_hp = 10.0F}));
}

TEST(ZoneContent, PointsSortByTheTotalOrderOfFloats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::pair<float, float>> points = {{900, 50},  {100, 700}, {100, 5},  {0.0F, 1},
                                                   {-0.0F, 2}, {nan, 0},   {-nan, 0}, {-1, 0}};
    // Plain < cannot place a NaN, and a sort needs a consistent order. Here the sign counts as
    // well: negative NaN comes first and positive NaN last.
    sort_points_total_order(points);
    ASSERT_EQ(points.size(), 8U);
    // NaN equals nothing, itself included, so these two points are recognised by isnan and their
    // sign.
    EXPECT_TRUE(std::isnan(points[0].first) && std::signbit(points[0].first));
    EXPECT_EQ(points[1].first, -1.0F);
    EXPECT_TRUE(std::signbit(points[2].first));  // -0 before +0
    // The second values prove the order: if the zeros counted as equal, the tie would go to the
    // smaller second value and 1 would come before 2.
    EXPECT_EQ(points[2].second, 2.0F);
    EXPECT_EQ(points[3].second, 1.0F);
    EXPECT_EQ(points[4], (std::pair{100.0F, 5.0F}));
    EXPECT_EQ(points[5], (std::pair{100.0F, 700.0F}));
    EXPECT_EQ(points[6], (std::pair{900.0F, 50.0F}));
    EXPECT_TRUE(std::isnan(points[7].first) && !std::signbit(points[7].first));
}

// Two ships are friends only on the same real team: team 0 is everyone's enemy, itself included.
TEST(Hostility, ShipsAreFriendsOnlyOnTheSameTeamAndTeamZeroIsEveryonesEnemy) {
    struct Case {
        std::uint8_t local, other;
        bool hostile;
    };
    const Case cases[] = {{1, 1, false}, {1, 2, true}, {0, 0, true}, {0, 1, true}, {2, 0, true}, {7, 7, false}};
    // Left empty: the summary has to come back without any definitions loaded.
    const Registry registry;
    for (const Case& c : cases) {
        World world;
        world.ships.resize(2);
        world.ships[0].id = 1, world.ships[0].team = c.local;
        world.ships[1].id = 2, world.ships[1].team = c.other;
        const auto label = ::testing::Message() << int{c.local} << " against " << int{c.other};
        EXPECT_EQ(is_hostile_target(world, 1, 2), c.hostile) << label;
        // The summary must give the same verdict as is_hostile_target, or the two would disagree
        // about one ship.
        const auto summary = target_info(world, registry, 1, 2);
        ASSERT_TRUE(summary.has_value()) << label;
        EXPECT_EQ(summary->hostile, c.hostile) << label;
    }
}

// The radar leaves out hidden ships the detector cannot see, never a teammate, and classes the rest by team.
TEST(Radar, HiddenShipsNeedTheDetectorAndEachShipIsClassedByItsTeam) {
    enum Hidden { Seen, Cloaked, Stealthed };
    struct Case {
        std::uint8_t local, other;
        Hidden hidden;
        bool detector;
        std::optional<std::uint8_t> contact_class;  // none: left off the radar
    };
    // Class 0 is a teammate, 1 a ship of another real team, and 2 any pairing with team 0 on
    // either side, even 0 with 0. A cloaked teammate needs no detector; a stealthed 0 seen by
    // another 0 does.
    const Case cases[] = {
        {1, 1, Seen, false, 0},       {1, 2, Seen, false, 1},     {1, 0, Seen, false, 2},
        {0, 1, Seen, false, 2},       {0, 0, Seen, false, 2},     {1, 1, Cloaked, false, 0},
        {1, 2, Cloaked, false, {}},   {1, 2, Cloaked, true, 1},   {1, 2, Stealthed, false, {}},
        {0, 0, Stealthed, false, {}}, {0, 0, Stealthed, true, 2}, {2, 0, Cloaked, true, 2},
    };
    for (const Case& c : cases) {
        World world;
        world.ships.resize(2);
        world.ships[0].id = 1, world.ships[0].team = c.local, world.ships[0].detector_active = c.detector;
        world.ships[1] = Ship{.id = 2, .team = c.other, .x = 30, .y = 40};
        world.ships[1].cloak_active = c.hidden == Cloaked;
        world.ships[1].stealth_active = c.hidden == Stealthed;
        world.stations = {station(id_owner::Zone{100}, 1), station(id_owner::Zone{100}, 2)};
        // Lists the viewing ship's id, which turns this station from class 3 into class 4.
        world.stations[1].kill_on_sight = {1};
        world.stations[1].ruin_timer = 5.0F;  // a ruin is still on the radar

        const auto radar = radar_contacts(world, 1);
        ASSERT_TRUE(radar.has_value());
        std::vector<RadarContact> expected;
        // Whole lists are compared, so order counts: ships before stations, and the viewer's own
        // ship absent.
        if (c.contact_class) expected.push_back({30, 40, *c.contact_class});
        expected.push_back({0, 0, 3});
        expected.push_back({0, 0, 4});
        EXPECT_EQ(radar->contacts, expected)
            << int{c.local} << " against " << int{c.other} << " hidden " << int{c.hidden} << " detector " << c.detector;
    }
}

// The flight display paints each contact where it is, in the colour of its class; a class it does not know is white,
// as a point without a colour is, rather than the colour of a station that shoots on sight.
TEST(Radar, EachContactIsPaintedWhereItIsInTheColourOfItsClass) {
    constexpr Rgba kWhite{1.0F, 1.0F, 1.0F, 1.0F};
    const struct {
        std::uint8_t contact_class;
        Rgba colour;
    } cases[] = {
        {0, {0.2F, 0.95F, 0.3F, 1.0F}},
        {1, {0.95F, 0.25F, 0.25F, 1.0F}},
        {2, {0.95F, 0.85F, 0.25F, 1.0F}},
        {3, {0.3F, 0.85F, 0.95F, 1.0F}},
        {4, {0.95F, 0.55F, 0.2F, 1.0F}},
        {5, kWhite},
        {255, kWhite},
    };
    // The centre is off zero to show that radar_points does not shift positions by it: the second
    // contact stays at (10, -2.5).
    RadarSnapshot snapshot{.center_x = 5, .center_y = 6};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        snapshot.contacts.push_back({10.0F * static_cast<float>(i), -2.5F, cases[i].contact_class});
    const std::vector<RadarPoint> points = radar_points(snapshot);
    // Stops the test on a wrong count, before the loop below indexes past the end.
    ASSERT_EQ(points.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(points[i].position, (Vec2{10.0F * static_cast<float>(i), -2.5F})) << i;
        const Rgba& got = points[i].color;
        EXPECT_EQ(got, cases[i].colour) << "class " << int{cases[i].contact_class} << ": " << got.r << " " << got.g
                                        << " " << got.b;
    }
}

}  // namespace
}  // namespace ov
