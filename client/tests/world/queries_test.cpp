// What the interface, the maps and scripted runs read of the zone, and the zone content the server describes:
// neutral answers without a ship, ZoneData's objects and their nodes, targets, stations, asteroids and cargo,
// meteors and squad bases, the player registry, and the galaxy roster with the news it relays.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "protocol/snapshot.h"
#include "stage.h"

namespace ov::world_test {
namespace {

namespace s = server_msg;

// The pilot id these tests give the local player. It is a plain number and means nothing until a
// test passes it to set_local_player or adds a ship under it, so a query for kLocal in an
// otherwise empty world asks about an id nobody holds.
constexpr std::int64_t kLocal = 5;
// Target codes share one 64-bit number between ships and stations. A ship is coded by its plain
// id, as 7 is below, and a station by this bit plus its sequence number, so station 3 is
// 2147483648 + 3 = 2147483651. The constant is widened to 64 bits before the shift, which keeps
// the code positive. This is not the station id, which packs the sequence and the owner in another
// way.
constexpr std::int64_t kStationBit = std::int64_t{1} << 31;

// Two helper nodes stand beside the world: Probe, which puts ships in and changes them, and
// QueryProbe, which adds players and stations and returns summaries as arrays. A test usually
// hands over server messages with frame(), steps the world with frames(), and only then reads
// answers through world() or query().
struct Zone : Stage {
    Zone() {
        // Both nodes join the tree before connect() runs. The names matter because probe() and
        // query() find their nodes by path: WorldProbe is renamed to Probe, while QueryProbe keeps
        // its class name. The comparison wraps one side in std::string so that it compares text
        // and not the addresses of two literals.
        for (const char* cls : {"WorldProbe", "QueryProbe"}) {
            h::Object* node = h::instantiate_class(rt(), cls);
            node->node->name = h::StringName(std::string(cls == std::string("WorldProbe") ? "Probe" : cls));
            h::add_child(rt(), host.node("/root"), node);
        }
        connect();
    }
    // Calls the world node itself, so what is tested is the method as the interface or a script
    // reaches it, by name and with Variant arguments. Integer arguments are spelled std::int64_t
    // throughout to pick the integer kind of Variant; a literal such as 3.0 picks the floating
    // one.
    h::Variant world(std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call("/root/World", method, std::move(args));
    }
    h::Variant probe(std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call("/root/Probe", method, std::move(args));
    }
    h::Variant query(std::string_view method, std::vector<h::Variant> args = {}) {
        return host.call("/root/QueryProbe", method, std::move(args));
    }
    // Puts a ship straight into the world without a server message. The hull is fixed to
    // human_scout, which is why target_info later shows an icon of that name. The player registry
    // is a separate matter: a ship added here has no bounty until add_player or a PlayerList
    // supplies one.
    void ship(std::int64_t id, double x, double y, std::int64_t team) {
        probe("add_ship", {id, std::string("human_scout"), x, y, team, std::int64_t{1}});
    }
    // Looks at direct children only, in tree order, so a node nested deeper is not counted. The
    // pointers are good only as long as the nodes live; after a message that may free nodes, fetch
    // the list again. Explosions are found under "Ships" and not under the default container.
    std::vector<h::Object*> objects(std::string_view cls, std::string_view container = "Objects") {
        std::vector<h::Object*> out;
        for (h::Object* child : host.node("/root/World/" + std::string(container))->node->children)
            if (child->is(cls)) out.push_back(child);
        return out;
    }
    h::Variant prop(h::Object* node, std::string_view name) {
        h::Variant out;
        h::get_property(rt(), node, h::StringName(std::string(name)), out);
        return out;
    }
    // Wraps the data in the envelope the event stream carries, for example
    // {"type":"PlayerLeftGalaxy","data":{"player_id":3}}, and passes the type a second time as the
    // event's name. The data is pasted in as it stands and so must already be valid JSON. A failed
    // ASSERT_TRUE leaves only this helper: the calling test records the failure and goes on.
    void auth_event(const std::string& type, const std::string& data) {
        ASSERT_TRUE(drive("auth_stream_event", {type, R"({"type":")" + type + R"(","data":)" + data + "}"}).as_bool());
    }
};

// A nav point of zone 100 as ZoneData lists it.
ZoneObject nav(std::uint32_t seq, std::string name, NavPointWire kind, float x, float y) {
    // The object's own type is always NavPoint; the kind inside it says whether it is a gate, a
    // field or a plain point, and carries the gate's destination or the field's radius. Both
    // strings are taken by value and moved, so callers can pass temporaries without a copy.
    return {.id = {.owner = id_owner::Zone{100}, .seq = seq},
            .name = std::move(name),
            .object_type = zone_object_type::NavPoint{std::move(kind)},
            .x = x,
            .y = y,
            .level = 1};
}

// Every query answers its neutral value while the world holds no local ship and nothing else.
TEST(Queries, WithoutALocalShipEveryQueryGivesItsNeutralValue) {
    Zone zone;
    // The expected value is a Variant, so one table can hold bools, numbers, strings and vectors.
    // Give a new row the type the method really answers with: std::int64_t{0} for a count, 0.0 for
    // a measure, std::string() for text.
    struct Case {
        const char* method;
        std::vector<h::Variant> args;
        h::Variant expected;
    };
    // Neutral does not always mean zero. An unknown id or team is mostly -1, yet local_ship_team
    // answers 1 and station_team answers 0 where station_team_at answers -1. The map is 5000 wide,
    // an unknown rock has 100 hit points and the ship is drawn at alpha 1. The distance to (3, 4)
    // is 0 and not 5: without a ship nothing is measured from the origin.
    const std::vector<Case> cases = {
        {"local_has_jump_drive", {}, false},
        {"local_jump_exclusion_radius", {}, 0.0},
        {"local_has_jump_point", {}, false},
        {"local_jump_point", {}, h::Vector2{0, 0}},
        {"local_ship_energy", {}, 0.0},
        {"ship_exists", {std::int64_t{-1}}, false},
        {"ship_node_count", {}, std::int64_t{0}},
        {"projectile_node_count", {}, std::int64_t{0}},
        {"ship_max_energy", {kLocal}, 0.0},
        {"ship_max_shield", {kLocal}, 0.0},
        {"projectile_count", {}, std::int64_t{0}},
        {"map_size", {}, 5000.0},
        {"local_ship_current_target", {}, std::int64_t{-1}},
        {"is_hostile_target", {kStationBit + 5}, false},
        {"distance_to_target", {3.0, 4.0}, 0.0},
        {"local_ship_def_id", {}, std::string()},
        {"local_ship_x", {}, 0.0},
        {"local_ship_y", {}, 0.0},
        {"local_ship_cloak_active", {}, false},
        {"local_refire_fx_count", {}, std::int64_t{0}},
        {"local_special_active", {std::int64_t{0}}, false},
        {"local_special_cooldown_remaining", {std::int64_t{0}}, 0.0},
        {"local_ship_render_alpha", {}, 1.0},
        {"local_ship_team", {}, std::int64_t{1}},
        {"ship_team_id", {kLocal}, std::int64_t{-1}},
        {"ship_count", {}, std::int64_t{0}},
        {"ship_special_count", {kLocal}, std::int64_t{0}},
        {"ship_special_cooldown_remaining", {kLocal, std::int64_t{0}}, 0.0},
        {"ship_x", {kLocal}, 0.0},
        {"ship_y", {kLocal}, 0.0},
        {"ship_shield_hp", {kLocal}, 0.0},
        {"ship_name", {kLocal}, std::string()},
        {"ship_gun_def_at", {kLocal, std::int64_t{-1}}, std::string()},
        {"ship_gun_count", {kLocal}, std::int64_t{0}},
        {"ship_generator_id", {kLocal}, std::string()},
        {"ships_dump", {}, std::string()},
        {"debris_x_at", {std::int64_t{0}}, 0.0},
        {"debris_y_at", {std::int64_t{0}}, 0.0},
        {"take_last_server_error", {}, std::string()},
        {"station_target_encoding_at", {std::int64_t{-1}}, std::int64_t{-1}},
        {"station_team_at", {std::int64_t{0}}, std::int64_t{-1}},
        {"station_shield_hp_at", {std::int64_t{0}}, 0.0},
        {"station_count", {}, std::int64_t{0}},
        {"station_id_at", {std::int64_t{0}}, std::int64_t{-1}},
        {"station_team", {std::int64_t{5} << 20}, std::int64_t{0}},
        {"station_x", {std::int64_t{5} << 20}, 0.0},
        {"station_y", {std::int64_t{5} << 20}, 0.0},
        {"last_missile_has_target", {}, false},
        {"local_player_missile_count", {}, std::int64_t{0}},
        {"last_local_player_missile_has_target", {}, false},
        {"last_missile_target_encoding", {}, std::int64_t{-1}},
        {"asteroid_count", {}, std::int64_t{0}},
        {"cargo_count", {}, std::int64_t{0}},
        {"find_nearest_asteroid_pos", {1.0, 2.0}, h::Vector2{0, 0}},
        {"find_nearest_cargo_pos", {1.0, 2.0}, h::Vector2{0, 0}},
        {"def_asteroid_max_hp", {std::string("no_such_rock")}, 100.0},
        {"zone_object_count", {}, std::int64_t{0}},
        {"zone_object_type_count", {std::string("WarpGate")}, std::int64_t{0}},
        {"zone_object_type_x", {std::string("WarpGate"), std::int64_t{0}}, 0.0},
        {"nav_point_count", {}, std::int64_t{0}},
        {"nav_point_name", {std::int64_t{0}}, std::string()},
        {"asteroid_field_radius", {std::int64_t{-1}}, 0.0},
        {"player_name", {kLocal}, std::string()},
        {"player_id_by_name", {std::string("nobody")}, std::int64_t{-1}},
    };
    // EXPECT_EQ and not ASSERT_EQ, with the method's name in the message, so that one run reports
    // each row that fails.
    for (const Case& c : cases) EXPECT_EQ(zone.world(c.method, c.args), c.expected) << c.method;
    // These answers are containers or objects, which are tested for emptiness instead of being
    // compared with a Variant in the table.
    EXPECT_TRUE(zone.world("flying_ship_ids").as_packed<std::int64_t>().items().empty());
    // No ship may come back either as nil or as an object Variant holding null. The nil test comes
    // first so that object() is not asked of a nil value.
    EXPECT_TRUE(zone.world("get_local_ship_node").is_nil() || zone.world("get_local_ship_node").object() == nullptr);
    EXPECT_EQ(zone.query("radar").as_array().items().size(), 0U);
    EXPECT_EQ(zone.finish(), 0);
}

// Targets are set up through the probes and not by messages: local ship 5 on team 1 at the origin,
// ship 7 on team 2 at (30, 40), station 3 on the local player's team and station 4 on the other.
// The pairs let hostility, names and art be told apart by target.
TEST(Targets, AShipAndAStationAreSummarisedForTheTargetDisplay) {
    Zone zone;
    zone.world("set_local_player", {kLocal});
    zone.ship(kLocal, 0, 0, 1);
    zone.ship(7, 30, 40, 2);
    // The last argument is the bounty, and it comes back as field 3 of target_info. The summary
    // therefore joins two sources, the ship record for hull and team and the registry for what is
    // known of the pilot.
    zone.query("add_player", {std::int64_t{7}, std::string("Heron"), std::int64_t{250}});
    // The arguments are the sequence number, the owner's kind, the owner's number, the definition,
    // the team and the position. Kind 3 with number 100 is a station owned by zone 100, which
    // gives the id used in the aggro call below; station 4 has 0 for both.
    zone.query("add_station", {std::int64_t{3}, std::int64_t{3}, std::int64_t{100}, std::string("team_base"),
                               std::int64_t{1}, 500.0, 600.0});
    zone.query("add_station",
               {std::int64_t{4}, std::int64_t{0}, std::int64_t{0}, std::string("outpost"), std::int64_t{2}, 0.0, 0.0});

    // The summary is a plain array read by position: 0 is the name, 1 the art, 2 the team, 3 the
    // bounty, 4 the x position and 9 whether the target is hostile. The size is asserted before
    // any index is read, because an unknown target gives an empty array and indexing it would run
    // past the end.
    const auto ship = zone.query("target_info", {std::int64_t{7}}).as_array().items();
    ASSERT_EQ(ship.size(), 10U);
    EXPECT_EQ(ship[1].text(), "res://resources/art/icons/human_scout.png");
    EXPECT_EQ(ship[2].as_int(), 2);
    EXPECT_EQ(ship[3].as_int(), 250);
    EXPECT_TRUE(ship[9].as_bool());

    // A station is hostile only when it shoots the player on sight, and stays so while the player has no ship.
    const std::int64_t base = kStationBit + 3;
    auto station = zone.query("target_info", {base}).as_array().items();
    ASSERT_EQ(station.size(), 10U);
    EXPECT_EQ(station[0].text(), "Team Base");
    EXPECT_EQ(station[1].text(), "res://resources/art/bases/starbase2.svg");
    EXPECT_EQ(station[4].num(), 500.0);
    EXPECT_FALSE(station[9].as_bool());
    EXPECT_FALSE(zone.world("is_hostile_target", {base}).as_bool());
    // This takes a station id and not a target code. The id is the sequence shifted left by 20,
    // plus four times the owner's number, plus the owner's kind: 3145728 + 400 + 3 = 3146131. The
    // list names the pilots the station fires on. With the local player in it, the station turns
    // hostile although both are on team 1, so team alone does not decide.
    zone.world("update_station_aggro", {(std::int64_t{3} << 20) + 400 + 3, h::Packed<std::int64_t>({kLocal})});
    EXPECT_TRUE(zone.query("target_info", {base}).as_array().items()[9].as_bool());
    EXPECT_TRUE(zone.world("is_hostile_target", {base}).as_bool());
    // Sign-extended, the same code names nothing.
    EXPECT_FALSE(zone.world("is_hostile_target", {base - (std::int64_t{1} << 32)}).as_bool());
    // A station the registry and the art table lack: its id names it, and it has no art.
    const auto outpost = zone.query("target_info", {kStationBit + 4}).as_array().items();
    EXPECT_EQ(outpost[0].text(), "outpost");
    EXPECT_EQ(outpost[1].text(), "");
    // Nothing has sequence 9, and code 0 belongs to neither a ship nor a station. Both give an
    // empty array, not ten default fields, so a caller can tell a missing target from a real one
    // by the size.
    EXPECT_EQ(zone.query("target_info", {kStationBit + 9}).as_array().items().size(), 0U);
    EXPECT_EQ(zone.query("target_info", {std::int64_t{0}}).as_array().items().size(), 0U);

    // Radar: the other ship on another team, then both stations, the second one hostile now.
    const auto radar = zone.query("radar").as_array().items();
    ASSERT_EQ(radar.size(), 4U);
    EXPECT_EQ(radar[0].as_array().items()[2].as_int(), 1);
    EXPECT_EQ(radar[1].as_array().items()[2].as_int(), 4);
    EXPECT_EQ(radar[2].as_array().items()[2].as_int(), 3);

    // The index counts stations in the order they were added, so index 0 is station 3 and its code
    // is 2147483651. The next line goes the other way round: index 1 to a station id, and that id
    // to team 2. Index, station id and target code are three different numbers and cannot stand in
    // for one another.
    EXPECT_EQ(zone.world("station_target_encoding_at", {std::int64_t{0}}).as_int(), base);
    EXPECT_EQ(zone.world("station_team", {zone.world("station_id_at", {std::int64_t{1}})}).as_int(), 2);
    // From the local ship at the origin the offset is (3, 4), so the distance is 5. With a ship
    // present the same call that answered 0 in the empty world now measures.
    EXPECT_EQ(zone.world("distance_to_target", {3.0, 4.0}).num(), 5.0);
    // The count itself is the first index out of range, so this holds for whatever number of guns
    // the hull carries. The answer is an empty string, the same as for an unknown ship or a
    // negative index.
    EXPECT_EQ(zone.world("ship_gun_def_at", {std::int64_t{7}, zone.world("ship_gun_count", {std::int64_t{7}})}).text(),
              "")
        << "the index past the last gun";
    // From (10, 20) to (13, 24) is again an offset of (3, 4). Measured from the ship's starting
    // place at the origin it would be about 27.3, so a stale position would show.
    zone.probe("move_ship", {kLocal, 10.0, 20.0});
    EXPECT_EQ(zone.world("distance_to_target", {13.0, 24.0}).num(), 5.0) << "measured from the ship where it is";
    // The ships come in order of id. Ship 7 reads "pilot" although the registry calls that player
    // Heron, so this text is not taken from the registry.
    EXPECT_EQ(zone.world("ships_dump").text(), "5:pilot;7:pilot");
    // A hull id that cannot name a file shows no icon rather than some other file.
    zone.probe("set_hull", {std::int64_t{7}, std::string("../../scenes/ui/main_menu")});
    EXPECT_EQ(zone.query("target_info", {std::int64_t{7}}).as_array().items()[1].text(), "");
    EXPECT_EQ(zone.finish(), 0);
}

TEST(Presence, TheRosterFollowsTheEventStreamAndAnnouncesOtherPilots) {
    Zone zone;
    // The stream has to be connected first, since the events that follow arrive over it.
    zone.socket("connect_auth");
    // The snapshot fills the roster with players 2 and 3 at once and announces nobody. Only later
    // arrivals and departures can produce a line, and then only for humans.
    zone.auth_event("PresenceSnapshot",
                    R"({"roster":[{"player_id":2,"name":"Heron","team":1,"kind":"Human","zone":100},)"
                    R"({"player_id":3,"name":"Bot","team":9,"kind":"Ai","zone":100}]})");
    zone.auth_event("PlayerEnteredGalaxy",
                    R"({"entry":{"player_id":4,"name":"Kestrel","team":2,"kind":"Human","zone":200}})");
    // Heron moves from zone 100 to 300, and the row is changed in place. The next event names
    // player 99, whom the roster lacks: it is accepted, as auth_event asserts, but adds no row.
    zone.auth_event("PlayerChangedZone", R"({"player_id":2,"zone":300})");
    zone.auth_event("PlayerChangedZone", R"({"player_id":99,"zone":300})");
    // Player 3 was in the snapshot and player 4 came in later, so both ways into the roster are
    // also tried on the way out. Heron is left as the single row.
    zone.auth_event("PlayerLeftGalaxy", R"({"player_id":3})");
    zone.auth_event("PlayerLeftGalaxy", R"({"player_id":4})");
    zone.frames();
    const auto roster = zone.query("roster").as_array().items();
    ASSERT_EQ(roster.size(), 1U);
    EXPECT_EQ(roster[0].as_array().items()[1].text(), "Heron");
    EXPECT_EQ(roster[0].as_array().items()[2].as_int(), 300);
    EXPECT_EQ(zone.peek("host_lines").as_int(), 2);  // Kestrel entered and left; the Ai left unannounced
    EXPECT_EQ(zone.peek("last_host_line").text(), "Kestrel has left");
    EXPECT_EQ(zone.finish(), 0);
}

TEST(Presence, RelayedNewsAndChatReachTheirQueues) {
    Zone zone;
    // Two kinds of news and two kinds of chat are queued before one step, so the checks also show
    // that each queue keeps its messages in the order they came.
    zone.frame(s::NewsBroadcast{.message = "Double bounty tonight"});
    zone.frame(s::NewsStationCaptured{.name = "Outpost", .new_team = 1, .old_team = 2, .zone_id = 100});
    zone.frame(s::Chat{.pilot_id = 7, .channel = chat_channel::Private{.target_id = 5}, .message = "psst"});
    zone.frame(s::Chat{.pilot_id = 8, .channel = chat_channel::Team{}, .message = "go"});
    zone.frames();
    const auto news = zone.query("news").as_array().items();
    ASSERT_EQ(news.size(), 2U);
    EXPECT_FALSE(news[0].as_array().items()[1].as_bool());
    // The capture arrives as bare numbers and the sentence is put together on the client: team 1
    // reads Alpha, team 2 Bravo and zone 100 "Zone 100". The flag at index 1 is true for this item
    // and false for the plain broadcast before it, so the interface can tell them apart.
    EXPECT_EQ(news[1].as_array().items()[0].text(), "Alpha captured Outpost from Bravo in Zone 100");
    EXPECT_TRUE(news[1].as_array().items()[1].as_bool());
    const auto chat = zone.query("chat").as_array().items();
    ASSERT_EQ(chat.size(), 2U);
    // A chat row holds the channel's name at index 0 and the addressee at index 2. A private
    // message keeps its target id, here 5; a team message has no single addressee and gives -1.
    EXPECT_EQ(chat[0].as_array().items()[0].text(), "Private");
    EXPECT_EQ(chat[0].as_array().items()[2].as_int(), 5);
    EXPECT_EQ(chat[1].as_array().items()[0].text(), "Team");
    EXPECT_EQ(chat[1].as_array().items()[2].as_int(), -1);
    EXPECT_EQ(zone.finish(), 0);
}

// A bounty paid off to 0 stops showing, and the registry resolves names however they are cased.
TEST(Presence, ABountyChangeStoresItsTotalAsSent) {
    Zone zone;
    zone.frame(s::PlayerList{.players = {{.player_id = 7, .name = "Straße", .team = 2, .score = 10, .bounty = 300}}});
    zone.frame(s::TrackerScore{.player_id = 7, .score_change = -25});
    zone.frames();
    // The team comes from the player list: no ship 7 exists yet, and for an unknown player the
    // same call answers -1.
    EXPECT_EQ(zone.world("ship_team_id", {std::int64_t{7}}).as_int(), 2);
    // Turning letters to lower case one by one would not match here, because "ß" has to fold to
    // "ss". Folded in full, both names become "strasse".
    EXPECT_EQ(zone.world("player_id_by_name", {std::string("STRASSE")}).as_int(), 7);
    // The total replaces the stored 300. If 0 were taken to mean no news, as update_tracker_stats
    // takes it, the old bounty would still be showing below.
    zone.frame(s::TrackerBountyChange{.player_id = 7, .total_bounty = 0});
    zone.frames();
    zone.world("set_local_player", {kLocal});
    // target_info describes a ship, so the registry's bounty can only be read this way once player
    // 7 has one. Adding the ship after the change also shows that the registry keeps its data
    // independently of ships.
    zone.ship(7, 0, 0, 2);
    zone.ship(kLocal, 0, 0, 1);
    EXPECT_EQ(zone.query("target_info", {std::int64_t{7}}).as_array().items()[3].as_int(), 0);
    zone.frame(s::TrackerScore{.player_id = 7, .score_change = 5});
    zone.frames();
    EXPECT_EQ(zone.query("target_info", {std::int64_t{7}}).as_array().items()[3].as_int(), 0)
        << "a score change leaves the bounty alone";
    // The engine method keeps its rule: 0 is no news of the bounty.
    zone.world("update_tracker_stats", {std::int64_t{7}, std::int64_t{0}, std::int64_t{40}, false, false});
    zone.world("update_tracker_stats", {std::int64_t{7}, std::int64_t{0}, std::int64_t{0}, false, false});
    EXPECT_EQ(zone.query("target_info", {std::int64_t{7}}).as_array().items()[3].as_int(), 40);
    zone.world("clear_tracker_stats");
    EXPECT_EQ(zone.world("player_name", {std::int64_t{7}}).text(), "");
    EXPECT_EQ(zone.finish(), 0);
}

// Creation and the first life update are handled in one step, so the node must show 20 and not the
// 50 it was created with.
TEST(Meteors, AMeteorIsToldOfItsLifeAndItsEnd) {
    Zone zone;
    const MeteorId id{.seq = 1};
    zone.frame(s::MeteorCreated{.meteor_id = id, .heading = 1, .target_name = "Heron", .meteor_type = 2, .life = 50});
    zone.frame(s::MeteorLifeUpdate{.meteor_id = id, .life = 20});
    zone.frames();
    auto meteors = zone.objects("OvMeteor");
    ASSERT_EQ(meteors.size(), 1U);
    // An object id travels to the node as decimal text. Sequence 1 shifted left by 20 is 1048576,
    // and the owner left at its default adds nothing.
    EXPECT_EQ(zone.prop(meteors[0], "meteor_id").text(), "1048576");
    EXPECT_EQ(zone.prop(meteors[0], "life").num(), 20.0);
    zone.frame(s::MeteorDestroyed{.meteor_id = id, .killer = "Heron"});
    // A life update that comes after the meteor's end must neither bring the node back nor upset
    // the world. Both messages go into the same batch to keep that order.
    zone.frame(s::MeteorLifeUpdate{.meteor_id = id, .life = 5});
    zone.frames(2);
    EXPECT_EQ(zone.objects("OvMeteor").size(), 0U);
    EXPECT_EQ(zone.finish(), 0);
}

TEST(AsteroidsAndCargo, EachLivesAsARecordAndANode) {
    Zone zone;
    // Two rocks and a repeat: 13 is sent first at x = 10 and again at x = 500 with another kind.
    // The first one stands. Had the repeat replaced it, the rock nearest the origin would be 12 at
    // x = 100; had it been added, the count would be 3.
    zone.frame(s::AsteroidSpawned{.id = 12, .field_nav_seq = 6, .def_id = "asteroid_small", .x = 100, .y = 0});
    zone.frame(s::AsteroidSpawned{.id = 13, .field_nav_seq = 6, .def_id = "../ui/main_menu", .x = 10, .y = 0});
    zone.frame(s::AsteroidSpawned{.id = 13, .field_nav_seq = 6, .def_id = "asteroid_large", .x = 500, .y = 0});
    const FireId drop{.owner = id_owner::Player{7}, .seq = 2};
    // A drop is known by its fire id, that is, its owner and sequence together. Sending the same
    // drop twice leaves one record, so a repeated message cannot double the cargo.
    zone.frame(s::CargoDropped{.fire_id = drop, .def_id = "ore", .quantity = 4, .x = 30, .y = 40});
    zone.frame(s::CargoDropped{.fire_id = drop, .def_id = "ore", .quantity = 4, .x = 30, .y = 40});
    zone.frames();
    EXPECT_EQ(zone.world("asteroid_count").as_int(), 2);
    // The kind from the server cannot reach another scene: that asteroid simply has no art.
    EXPECT_EQ(zone.world("find_nearest_asteroid_pos", {0.0, 0.0}).as_vector2().x, 10.0F);
    EXPECT_EQ(zone.world("cargo_count").as_int(), 1);
    EXPECT_EQ(zone.world("find_nearest_cargo_pos", {0.0, 0.0}).as_vector2().y, 40.0F);
    zone.frame(s::CargoPickedUp{.fire_id = drop, .picker_id = 7});
    // The place in this message, (100, 20), differs on purpose from where the rock was spawned,
    // (100, 0), so the burst's position tells which of the two was used. A single burst is
    // expected, since picking up cargo makes none.
    zone.frame(s::AsteroidDestroyed{.id = 12, .field_nav_seq = 6, .x = 100, .y = 20});
    zone.frames(2);
    EXPECT_EQ(zone.world("cargo_count").as_int(), 0);
    EXPECT_EQ(zone.world("asteroid_count").as_int(), 1);
    // The rock bursts where the server saw it go.
    const auto bursts = zone.objects("OvExplosionVfx", "Ships");
    ASSERT_EQ(bursts.size(), 1U);
    EXPECT_EQ(zone.prop(bursts[0], "position").as_vector2(), (h::Vector2{100, 20}));
    EXPECT_EQ(zone.world("find_nearest_asteroid_pos", {0.0, 0.0}).as_vector2().x, 10.0F);
    EXPECT_EQ(zone.finish(), 0);
}

// Two rocks either side of the origin on x and two drops either side of it on y: the nearest is the nearest to the
// point asked, not to its mirror image.
TEST(AsteroidsAndCargo, TheNearestIsMeasuredFromThePointAsked) {
    Zone zone;
    zone.frame(s::AsteroidSpawned{.id = 1, .def_id = "asteroid_small", .x = 100, .y = 0});
    zone.frame(s::AsteroidSpawned{.id = 2, .def_id = "asteroid_small", .x = -100, .y = 0});
    zone.frame(s::CargoDropped{.fire_id = {.owner = id_owner::Player{7}, .seq = 1}, .def_id = "ore", .x = 0, .y = 100});
    zone.frame(
        s::CargoDropped{.fire_id = {.owner = id_owner::Player{7}, .seq = 2}, .def_id = "ore", .x = 0, .y = -100});
    zone.frames();
    // From (60, 0) the rock at x = 100 is 40 away and the one at -100 is 160 away. With the sign
    // of the point turned round, the answers would swap. The rocks lie on one axis and the drops
    // on the other, so between them the rows try both coordinates.
    const struct {
        const char* method;
        double from_x, from_y;
        h::Vector2 nearest;
    } cases[] = {{"find_nearest_asteroid_pos", 60, 0, {100, 0}},
                 {"find_nearest_asteroid_pos", -60, 0, {-100, 0}},
                 {"find_nearest_cargo_pos", 0, 60, {0, 100}},
                 {"find_nearest_cargo_pos", 0, -60, {0, -100}}};
    for (const auto& c : cases)
        EXPECT_EQ(zone.world(c.method, {c.from_x, c.from_y}).as_vector2(), c.nearest)
            << c.method << " from " << c.from_x << ", " << c.from_y;
    EXPECT_EQ(zone.finish(), 0);
}

TEST(Stations, MessagesFindStationsBySequenceAndTellTheirNodes) {
    Zone zone;
    // The station is recorded with zone 100 as its owner, while the messages below give only a
    // sequence number and leave the owner at its default. They still find it, so the match goes by
    // sequence alone.
    zone.query("add_station", {std::int64_t{3}, std::int64_t{3}, std::int64_t{100}, std::string("starbase"),
                               std::int64_t{1}, 0.0, 0.0});
    // One message mixes a known station with an unknown one. The unknown entry is skipped with a
    // warning and does not stop the known one from taking team 2 and shield 5.
    zone.frame(s::StationSync{.stations = {{.station_id = {.seq = 3}, .team = 2, .shield_hp = 5, .destroyed = true},
                                           {.station_id = {.seq = 99}}}});
    zone.frames();
    EXPECT_EQ(zone.world("station_team_at", {std::int64_t{0}}).as_int(), 2);
    EXPECT_EQ(zone.world("station_shield_hp_at", {std::int64_t{0}}).num(), 5.0);
    const auto warnings = zone.warnings();
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_NE(warnings[0].find("[station_sync] no station with seq 99 in world.stations; skipping"), std::string::npos);
    // Two thousand entries for stations nobody knows are one line that counts them; the next message has its own.
    s::StationSync unknown;
    // Sequences 1000 to 2999 make 2000 misses. The first is named and the other 1999 are only
    // counted, which keeps a bad message from flooding the log.
    for (std::uint32_t seq = 1000; seq < 3000; ++seq) unknown.stations.push_back({.station_id = {.seq = seq}});
    zone.frame(unknown);
    // This message is handled in the same step as the large one, so its separate line shows that
    // misses are counted per message and not per frame. warnings() also still returns the earlier
    // line, hence three in all.
    zone.frame(s::StationSync{.stations = {{.station_id = {.seq = 98}}}});
    zone.frames();
    const auto more = zone.warnings();
    ASSERT_EQ(more.size(), 3U);
    EXPECT_NE(more[1].find("[station_sync] no station with seq 1000 in world.stations; skipping (and 1999 more like it "
                           "in this message)"),
              std::string::npos)
        << more[1];
    EXPECT_NE(more[2].find("[station_sync] no station with seq 98 in world.stations; skipping"), std::string::npos);
    EXPECT_EQ(more[2].find("more like it"), std::string::npos);
    zone.frame(s::StationCaptured{.station_id = {.seq = 3}, .name = "Home", .new_team = 4, .shield_hp = 7});
    zone.frames();
    EXPECT_EQ(zone.world("station_team_at", {std::int64_t{0}}).as_int(), 4);
    EXPECT_EQ(zone.finish(), 0);
}

// A station's node takes the zone's team and the local pilot, shows the shield and structure a confirmed hit leaves,
// blows up with its shield down when the station falls, and a capture brings back its own scene, recoloured for the
// new team at the next step.
TEST(Stations, AStationsNodeFollowsItsHitsItsFallAndItsCapture) {
    const StationId id{.owner = id_owner::Zone{100}, .seq = 3};
    Zone zone;
    // The login comes before the zone's content, and the station's node is expected to know the
    // local pilot as soon as it is built.
    zone.frame(s::LoginOk{.player_id = 5});
    zone.frame(s::ZoneData{.zone_id = 100,
                           .objects = {{.id = id,
                                        .name = "Home",
                                        .object_type = zone_object_type::Starbase{},
                                        .x = 10,
                                        .y = 10,
                                        .level = 1,
                                        .team = 1}}});
    zone.frames();
    ASSERT_EQ(zone.objects("OvStationVisual").size(), 1U);
    h::Object* node = zone.objects("OvStationVisual")[0];
    // The node itself stays through hits, ruin and capture; what changes is the scenes hung below
    // it. That is why the pointer and the path are taken once, while the scenes are listed again
    // after each message.
    const std::string path = zone.host.path_of(node);
    EXPECT_EQ(zone.prop(node, "team").as_int(), 1) << "before any snapshot";
    EXPECT_EQ(zone.prop(node, "local_player_id").as_int(), 5);
    World world;
    world.stations.push_back(
        Station{.id = id, .def_id = "starbase", .team = 1, .x = 10, .y = 10, .structure_hp = 5000.0F});
    zone.frame(s::WorldSnapshot{.world_data = encode_world_snapshot(world)});
    zone.frames();
    // The scenes the node holds, by file.
    const auto scenes = [&] {
        std::vector<std::string> out;
        for (const std::string& child : zone.host.children(path)) {
            const std::string file = zone.host.node(path + "/" + child)->node->scene_file_path;
            if (!file.empty()) out.push_back(file);
        }
        return out;
    };
    const std::string own = "res://scenes/stations/generic_base1.tscn";
    const std::string blast = "res://scenes/vfx/station_explosion.tscn";
    EXPECT_EQ(scenes(), std::vector<std::string>{own});

    // The shooter, player 200000, has no ship in the snapshot, and the hit must still reach the
    // station. The message carries what is left after the hit, 123 shield and 4000 structure, so
    // the node stores the values as they are and subtracts nothing.
    zone.frame(s::GunHit{
        .shooter = entity::Player{200'000},
        .fire_id = {.owner = id_owner::Player{200'000}, .seq = 1},
        .target = {.target = entity::Station{id}, .hit_shield = true, .shield_hp = 123, .structure_hp = 4000}});
    zone.frames();
    EXPECT_EQ(zone.prop(node, "shield_hp").num(), 123.0);
    EXPECT_EQ(zone.prop(node, "structure_hp").num(), 4000.0);

    zone.frame(s::StationDestroyed{.station_id = id, .name = "Home", .destroyer_team = 2, .old_team = 1});
    zone.frames();
    const auto fallen = scenes();
    // Only the presence of the blast is checked, not the whole list, because other scenes may hang
    // beside it at that moment.
    EXPECT_TRUE(std::find(fallen.begin(), fallen.end(), blast) != fallen.end()) << ::testing::PrintToString(fallen);
    EXPECT_EQ(zone.prop(node, "shield_hp").num(), 0.0);
    EXPECT_EQ(zone.world("station_shield_hp_at", {std::int64_t{0}}).num(), 0.0) << "the record's shield is down too";

    zone.frame(
        s::StationCaptured{.station_id = id, .name = "Home", .new_team = 2, .shield_hp = 7, .structure_hp = 5000});
    zone.frames();
    EXPECT_FALSE(zone.prop(node, "is_destroyed").as_bool());
    const auto taken = scenes();
    EXPECT_TRUE(std::find(taken.begin(), taken.end(), own) != taken.end()) << ::testing::PrintToString(taken);
    // The restored art is expected to be the node's last child, so its label is looked up through
    // back(). The path is built after the step, since a capture puts a new scene in place and an
    // older child's name would no longer lead to it.
    const std::string top = path + "/" + zone.host.children(path).back() + "/TopLabel";
    ASSERT_TRUE(zone.host.has_node(top)) << zone.host.tree_text(path);
    h::Object* settings = zone.host.get(top, "label_settings").object();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(zone.prop(settings, "font_color").as_color(), (h::Color{1.0F, 0.3F, 0.2F, 1.0F})) << "team 2's red";

    // The periodic sync finds it down, then up again in a third team's hands: the node follows it, scene and colour.
    zone.frame(s::StationSync{.stations = {{.station_id = id, .team = 2, .destroyed = true}}});
    zone.frames();
    ASSERT_TRUE(zone.prop(node, "is_destroyed").as_bool());
    zone.frame(s::StationSync{
        .stations = {{.station_id = id, .team = 3, .shield_hp = 50, .structure_hp = 2500, .destroyed = false}}});
    zone.frames();
    EXPECT_FALSE(zone.prop(node, "is_destroyed").as_bool());
    EXPECT_EQ(zone.prop(node, "team").as_int(), 3);
    EXPECT_EQ(zone.prop(node, "shield_hp").num(), 50.0);
    EXPECT_EQ(zone.prop(node, "structure_hp").num(), 2500.0);
    const auto back = scenes();
    EXPECT_TRUE(std::find(back.begin(), back.end(), own) != back.end()) << ::testing::PrintToString(back);
    // The scene was swapped again, so the label's path is worked out anew instead of reusing the
    // one found after the capture.
    const std::string label = path + "/" + zone.host.children(path).back() + "/TopLabel";
    ASSERT_TRUE(zone.host.has_node(label)) << zone.host.tree_text(path);
    EXPECT_EQ(zone.prop(zone.host.get(label, "label_settings").object(), "font_color").as_color(),
              (h::Color{0.25F, 0.8F, 0.35F, 1.0F}))
        << "team 3's green";
    EXPECT_EQ(zone.finish(), 0);
}

// However the server says a station is down, its node turns to ruins and shows the wreck: the destruction itself,
// a sync of the stations, or a snapshot of a zone whose station lies in ruins.
TEST(Stations, EachWordOfTheServerThatAStationIsDownTurnsItsNodeToRuins) {
    const StationId id{.owner = id_owner::Zone{100}, .seq = 3};
    // Builds a one-station world and encodes it as the server would. In ruins the station has
    // structure 0 and a running ruin timer of 20; otherwise it has 5000 structure and the timer is
    // left at its default.
    const auto snapshot = [&](bool ruined) {
        World world;
        world.stations.push_back(Station{
            .id = id, .def_id = "starbase", .team = 1, .x = 10, .y = 10, .structure_hp = ruined ? 0.0F : 5000.0F});
        if (ruined) world.stations.back().ruin_timer = 20.0F;
        return s::WorldSnapshot{.world_data = encode_world_snapshot(world)};
    };
    const std::pair<const char*, ServerMsg> cases[] = {
        {"destroyed", s::StationDestroyed{.station_id = id, .name = "Home", .destroyer_team = 2, .old_team = 1}},
        {"sync", s::StationSync{.stations = {{.station_id = id, .team = 1, .destroyed = true}}}},
        {"snapshot", snapshot(true)},
    };
    for (const auto& [what, message] : cases) {
        // Each case gets a fresh world, so ruins left by one message cannot satisfy the check for
        // the next.
        Zone zone;
        zone.frame(s::ZoneData{.zone_id = 100,
                               .objects = {{.id = id,
                                            .name = "Home",
                                            .object_type = zone_object_type::Starbase{},
                                            .x = 10,
                                            .y = 10,
                                            .level = 1,
                                            .team = 1}}});
        // The station is first shown intact and checked to be so. The ruined state found later
        // must then come from the message under test and not from the way the node was built.
        zone.frame(snapshot(false));
        zone.frames();
        const auto visuals = zone.objects("OvStationVisual");
        ASSERT_EQ(visuals.size(), 1U) << what;
        EXPECT_FALSE(zone.prop(visuals[0], "is_destroyed").as_bool()) << what;
        zone.frame(message);
        zone.frames();
        ASSERT_EQ(zone.objects("OvStationVisual").size(), 1U) << what;
        h::Object* node = zone.objects("OvStationVisual")[0];
        EXPECT_TRUE(zone.prop(node, "is_destroyed").as_bool()) << what;
        // The wreck, not the station's own art, is what the player sees there.
        const std::string ruin = zone.host.path_of(node) + "/RuinedBase/BottomLabel";
        // The label is read only if it exists; otherwise "no wreck" is compared, and the failure
        // prints that with the node's tree instead of stumbling over a missing path.
        EXPECT_EQ(zone.host.has_node(ruin) ? zone.host.get(ruin, "text").text() : "no wreck", "(Ruined)")
            << what << '\n'
            << zone.host.tree_text(zone.host.path_of(node));
        EXPECT_EQ(zone.finish(), 0) << what;
    }
}

TEST(ZoneContent, ZoneDataBuildsGatesNavPointsFieldsAndTheirNodes) {
    Zone zone;
    // Six objects of different kinds, with the gates listed from high x to low so that sorting has
    // something to do. The starbase and the planet are stations to the world; the other four are
    // nav points.
    const std::vector<ZoneObject> objects = {
        {.id = {.seq = 1}, .name = "Home", .object_type = zone_object_type::Starbase{}, .x = 10, .y = 10, .team = 1},
        {.id = {.seq = 2}, .name = "Rock", .object_type = zone_object_type::Planet{}, .x = 20, .y = 20, .level = 2},
        nav(3, "East gate", nav_point::WarpGate{"zone300"}, 900, 50),
        nav(4, "West gate", nav_point::WarpGate{"zone200"}, 100, 700),
        nav(5, "Beacon", nav_point::Plain{}, 300, 300),
        nav(6, "Belt", nav_point::AsteroidField{450.0F}, 600, 600),
    };
    zone.frame(s::ZoneData{.zone_id = 100, .max_x = 8000, .max_y = 9000, .objects = objects});
    zone.frames();
    // The count covers the four nav points and leaves out the starbase and the planet, which is
    // also why asking for "Starbase" gives 0. Type names are matched with their case.
    EXPECT_EQ(zone.world("zone_object_count").as_int(), 4);
    EXPECT_EQ(zone.world("zone_object_type_count", {std::string("WarpGate")}).as_int(), 2);
    EXPECT_EQ(zone.world("zone_object_type_count", {std::string("warpgate")}).as_int(), 0);
    EXPECT_EQ(zone.world("zone_object_type_count", {std::string("Starbase")}).as_int(), 0);
    // The gates in the order of x, whatever order they came in.
    EXPECT_EQ(zone.world("zone_object_type_x", {std::string("WarpGate"), std::int64_t{0}}).num(), 100.0);
    EXPECT_EQ(zone.world("zone_object_type_y", {std::string("WarpGate"), std::int64_t{0}}).num(), 700.0);
    // Two gates have indexes 0 and 1, so index 2 is the first one out of range and answers 0.
    EXPECT_EQ(zone.world("zone_object_type_x", {std::string("WarpGate"), std::int64_t{2}}).num(), 0.0);
    // Index 0 is the Beacon although a gate comes earlier both in the message and by x. These
    // queries therefore number plain points on their own, just as the field queries number fields
    // on their own: Belt is field 0 and index 1 is already past the end.
    EXPECT_EQ(zone.world("nav_point_name", {std::int64_t{0}}).text(), "Beacon");
    EXPECT_EQ(zone.world("asteroid_field_radius", {std::int64_t{0}}).num(), 450.0);
    EXPECT_EQ(zone.world("asteroid_field_name", {std::int64_t{1}}).text(), "");
    // The zone is 8000 by 9000 and the map has a single size, which here is the larger side.
    EXPECT_EQ(zone.world("map_size").num(), 9000.0);

    // The nodes: four markers under "Objects" with what each kind hands on, and the two stations' visuals.
    const auto markers = zone.objects("OvZoneObject");
    ASSERT_EQ(markers.size(), 4U);
    std::vector<std::string> destinations;
    for (h::Object* m : markers) {
        const std::string type = zone.prop(m, "object_type").text();
        if (type == "WarpGate") destinations.push_back(zone.prop(m, "destination").text());
        if (type == "PlainNavPoint") {
            EXPECT_EQ(zone.prop(m, "destination").text(), "");
        }
    }
    // Sorted before comparing, because this check is about each gate handing on its destination
    // and not about the order of the nodes.
    std::sort(destinations.begin(), destinations.end());
    EXPECT_EQ(destinations, (std::vector<std::string>{"zone200", "zone300"}));
    EXPECT_EQ(zone.objects("OvStationVisual").size(), 2U);

    // A second ZoneData replaces the content: one nav point, no fields, the old nodes freed.
    zone.frame(s::ZoneData{.zone_id = 100, .objects = {nav(9, "Lone", nav_point::Plain{}, 1, 1)}});
    zone.frames(2);
    EXPECT_EQ(zone.world("zone_object_count").as_int(), 1);
    EXPECT_EQ(zone.world("asteroid_field_count").as_int(), 0);
    EXPECT_EQ(zone.objects("OvZoneObject").size(), 1U);
    EXPECT_EQ(zone.finish(), 0);
}

TEST(SquadBases, OnlyTheConnectedZonesNewsSpawnsABase) {
    Zone zone;
    // The connected zone is 100 from here on, and news of new bases is held against it.
    zone.frame(s::ZoneData{.zone_id = 100});
    // Both bases have sequence 3 and differ only in the squad that owns them, so anything that
    // matched by sequence alone would mix them up.
    const BaseId here{.owner = id_owner::Squad{5}, .seq = 3};
    const BaseId there{.owner = id_owner::Squad{6}, .seq = 3};
    zone.frame(s::NewsSquadBaseCreated{.base_id = there, .base_level = 1, .x = 1, .y = 1, .zone_id = 300});
    zone.frame(s::NewsSquadBaseCreated{.base_id = here, .base_level = 1, .x = 40, .y = 50, .zone_id = 100});
    // The base is already known, so the repeated news changes nothing and x stays at 40 instead of
    // becoming 99.
    zone.frame(s::NewsSquadBaseCreated{.base_id = here, .base_level = 1, .x = 99, .y = 99, .zone_id = 100});
    zone.frames();
    auto bases = zone.objects("OvSquadBase");
    ASSERT_EQ(bases.size(), 1U);
    // The id packs the same way as a station's, with 2 as the kind for a squad: 3145728 + 20 + 2 =
    // 3145750.
    EXPECT_EQ(zone.prop(bases[0], "base_id").text(), std::to_string((3 << 20) + 5 * 4 + 2));
    EXPECT_EQ(zone.prop(bases[0], "position").as_vector2().x, 40.0F);
    // An info message moves a known base, and the pointer taken earlier still shows the new place
    // because the node is updated and not rebuilt. The second message names the base in zone 300
    // and must not create it.
    zone.frame(s::SquadBaseInfo{.status = {.base_id = here, .x = 70, .y = 80, .level = 1}});
    zone.frame(s::SquadBaseInfo{.status = {.base_id = there, .x = 70, .y = 80, .level = 1}});
    zone.frames();
    EXPECT_EQ(zone.prop(bases[0], "position").as_vector2().x, 70.0F);
    EXPECT_EQ(zone.objects("OvSquadBase").size(), 1U);
    zone.frame(s::SquadBaseDestroyed{.base_id = here});
    zone.frames(2);
    EXPECT_EQ(zone.objects("OvSquadBase").size(), 0U);
    // The news of a base's end takes it away as well.
    zone.frame(s::NewsSquadBaseCreated{.base_id = here, .base_level = 1, .x = 40, .y = 50, .zone_id = 100});
    zone.frames();
    ASSERT_EQ(zone.objects("OvSquadBase").size(), 1U);
    zone.frame(s::NewsSquadBaseDestroyed{.base_id = here});
    zone.frames(2);
    EXPECT_EQ(zone.objects("OvSquadBase").size(), 0U);
    EXPECT_EQ(zone.finish(), 0);
}

}  // namespace
}  // namespace ov::world_test
