// The message layouts written out in full, one line per variant: index, name, shape, then each field's name and wire
// type in wire order. Round trips cannot see a field moved, renamed or retyped in the one shared description; this
// table does.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "protocol/client_msg.h"
#include "protocol/server_msg.h"

namespace ov {
namespace {

// Spells a field's C++ type as the word the tables below use. The primary template takes scalars,
// strings, enums and named types. The partial specialisations after it take the containers and
// call back into WireWord for their elements. A named struct such as ShipLoadout comes out as its
// name alone, so a change to its own fields does not show in these tables.
template <class T>
struct WireWord {
    // Matching is on the exact type once aliases are resolved. Two aliases of std::uint64_t both
    // read u64, so swapping one for the other leaves the line as it was, while an integer type
    // with no branch here falls through to shown_name.
    static std::string get() {
        // The untaken branches are discarded for each T, so type_name is asked only of types that
        // satisfy NamedEnum, and shown_name only of those that match nothing before it. A new
        // scalar needs a branch ahead of the final else, or a shown_name of its own. The words
        // name types, not byte counts: a u64 of 300 takes two bytes on the wire, AC 02, as the
        // PlayerLeft case in messages_test.cpp shows.
        if constexpr (std::is_same_v<T, bool>)
            return "bool";
        else if constexpr (std::is_same_v<T, std::uint8_t>)
            return "u8";
        else if constexpr (std::is_same_v<T, std::uint32_t>)
            return "u32";
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return "i32";
        else if constexpr (std::is_same_v<T, std::uint64_t>)
            return "u64";
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return "i64";
        else if constexpr (std::is_same_v<T, float>)
            return "f32";
        else if constexpr (std::is_same_v<T, std::string>)
            return "String";
        else if constexpr (NamedEnum<T>)
            return std::string(type_name<T>());
        else
            return std::string(shown_name<T>);
    }
};
// More specialised than the primary template, so it wins for a std::vector of whatever element.
// Without it a vector would reach the final else and be looked up by shown_name.
template <class T>
struct WireWord<std::vector<T>> {
    // Byte buffers get no word of their own: world_data in WorldSnapshot reads list<u8>, spelled
    // like a list of anything else.
    static std::string get() { return "list<" + WireWord<T>::get() + ">"; }
};
template <class T>
struct WireWord<std::optional<T>> {
    // The inner word is finished before it is wrapped, so the point of SetJumpPoint goes from f32
    // and f32 to (f32, f32) and then to option<(f32, f32)>.
    static std::string get() { return "option<" + WireWord<T>::get() + ">"; }
};
template <class A, class B>
struct WireWord<std::pair<A, B>> {
    // The comma and space here are the same as the separator layout_line puts between fields, so
    // the parentheses are what tells one pair from two fields, as in list<(u64, f32)>.
    static std::string get() { return "(" + WireWord<A>::get() + ", " + WireWord<B>::get() + ")"; }
};
// N is part of the type and so part of the line: an array that changes size changes its entry,
// whereas a list shows no length at all.
template <class T, std::size_t N>
struct WireWord<std::array<T, N>> {
    // The element is spelled first and this array's own extent goes after it, so with nested
    // arrays the inner extent stands first. The 7 by 7 local_field goes f32, f32[7], f32[7][7]; an
    // outer 2 over an inner 3 would read f32[3][2].
    static std::string get() { return WireWord<T>::get() + "[" + std::to_string(N) + "]"; }
};

// Builds the table line of one variant. The index is handed in because T does not know its own
// place in the variant; the rest comes from the traits and from for_each_field. PlayerLeft at
// index 3 gives "3 PlayerLeft Record", then ": pilot_id u64".
template <class T>
std::string layout_line(std::size_t index) {
    // Indexed by the numeric value of shape_of<T>, so the words must stand in the order of those
    // values, with Unit at 0 and Record at 3. operator[] makes no range check, so a fifth shape
    // needs its word added here at the same time.
    constexpr std::array<const char*, 4> shapes = {"Unit", "Newtype", "Tuple", "Record"};
    std::string line =
        std::to_string(index) + " " + std::string(shown_name<T>) + " " + shapes[static_cast<std::size_t>(shape_of<T>)];
    // for_each_field walks an object, so one is made just to be walked; the values in it never
    // reach the line. Each variant therefore has to be default-constructible to get a line.
    T value{};
    // Holds the colon for the first field and the comma for later ones. A variant without fields
    // never uses it, so its line ends at the shape, as in "64 SaveLoadoutOk Unit".
    const char* sep = ": ";
    // Called once per field in the order of the shared description, which is what makes a moved
    // field show up as moved words. The captures are by reference because line grows and sep
    // changes from one call to the next.
    for_each_field(value, [&](std::string_view name, const auto& field) {
        // decltype(field) is a const reference, which would match none of the exact comparisons
        // and none of the container specialisations, so it is stripped down to the plain type
        // first. The name becomes a std::string because a const char* cannot be added to a
        // std::string_view.
        line += sep + std::string(name) + " " + WireWord<std::remove_cvref_t<decltype(field)>>::get();
        sep = ", ";
    });
    return line;
}

// Makes the lines for a whole message type, ServerMsg or ClientMsg. std::variant_size_v and
// std::variant_alternative_t are defined for std::variant itself and not for a class built on one,
// hence the step through variant_base_t. The alternatives are read from the type, so a new one
// gets its line without being registered here.
template <class V>
std::vector<std::string> layout() {
    using Base = variant_base_t<V>;
    return []<std::size_t... I>(std::index_sequence<I...>) {
        return std::vector<std::string>{layout_line<std::variant_alternative_t<I, Base>>(I)...};
    }
    (std::make_index_sequence<std::variant_size_v<Base>>{});
}

// Compares by position, so two variants that trade places fail at both places. It returns void
// because ASSERT_EQ leaves the function with a bare return.
void expect_layout(const std::vector<std::string>& got, const std::vector<std::string>& want) {
    // Has to come before the loop, which indexes got by the length of want. When the counts differ
    // it stops here, so a variant added or removed on one side is reported as two numbers and no
    // line is compared.
    ASSERT_EQ(got.size(), want.size());
    // EXPECT_EQ goes on after a mismatch, so one run shows all the changed lines. The failure
    // points into this helper, and the index and name at the start of each string tell which entry
    // it was.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i], want[i]);
}

// The leading number is also the index that opens the frame: PlayerLeft is 3 here and starts with
// byte 0x03 in messages_test.cpp. A variant put anywhere but last renumbers all those after it.
// One added at the end takes a line numbered 104 here, and the count of 104 and the "index 104"
// bad frame in messages_test.cpp change with it.
TEST(MessageLayout, ServerVariants) {
    // An entry split over two lines relies on adjacent literals being joined, so the space at the
    // split is part of the text. A comma put at the split turns one entry into two, and a comma
    // left out between entries turns two into one; either slip alone changes the count and fails
    // the size check in expect_layout.
    expect_layout(layout<ServerMsg>(),
                  {
                      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long entries are split over two lines
                      "0 PlayerPosition Record: pilot_id u64, x f32, y f32, heading f32, velocity f32, keys String, "
                      "cloak String, timestamp u64",
                      "1 AiPosition Record: pilot_id u64, x f32, y f32, heading f32, velocity f32, keys String, cloak "
                      "String, ship_type u8, timestamp u64",
                      "2 PlayerJoined Record: player_id u64, name String, x f32, y f32, team u8, score i32, loadout "
                      "ShipLoadout, invuln_timer f32",
                      "3 PlayerLeft Record: pilot_id u64",
                      "4 LoginOk Record: player_id u64, timestamp u64",
                      "5 Clock Record: time_diff i64",
                      "6 Ping Record: timestamp u64, server_time u64",
                      "7 ErrorCheckAck Record: error_code u32",
                      "8 Error Newtype: code ErrorCode",
                      "9 PlayerList Record: players list<PlayerListEntry>",
                      "10 ZoneData Record: zone_id u64, max_x f32, max_y f32, sector_width f32, sector_height f32, "
                      "objects list<ZoneObject>, flags list<String>",
                      "11 GunFired Record: shooter EntityRef, x f32, y f32, velocity f32, rotation f32, gun_type "
                      "String, fire_id FireId, timestamp u64, is_turret bool",
                      "12 MissileFired Record: shooter EntityRef, x f32, y f32, velocity f32, rotation f32, "
                      "missile_type String, fire_id FireId, timestamp u64, target_id option<EntityRef>",
                      "13 MissilePosition Record: shooter EntityRef, x f32, y f32, velocity f32, rotation f32, "
                      "missile_type String, global_id FireId, keys String",
                      "14 GunHit Record: shooter EntityRef, fire_id FireId, target HitTarget",
                      "15 MissileHit Record: shooter EntityRef, fire_id FireId, target HitTarget",
                      "16 Special Record: shooter EntityRef, special_type String, fire_id FireId, x f32, y f32, "
                      "velocity f32, rotation f32",
                      "17 JumpDrive Record: shooter EntityRef, fire_id FireId, origin_x f32, origin_y f32, dest_x f32, "
                      "dest_y f32",
                      "18 JumpDriveRejected Record: reason JumpRejectReason",
                      "19 SpecialDeactivated Record: special_type String, reason DeactivateReason",
                      "20 SpecialRefired Record: special_type String",
                      "21 MineHit Record: shooter EntityRef, fire_id FireId, target HitTarget",
                      "22 ShipStatusEffect Record: ship EntityRef, kind StatusEffectKind, seconds f32",
                      "23 FlareSpawned Record: fire_id FireId, def_id String, x f32, y f32, owner EntityRef, "
                      "owner_team u8, max_hp f32, collider_radius f32, life_time f32",
                      "24 FlareDestroyed Record: fire_id FireId",
                      "25 HostCreatedAi Record: ai_id u64, name String, ship_def_id String, team u8, owner_id "
                      "option<u64>, x f32, y f32, rotation f32, invuln_timer f32",
                      "26 WorldSnapshot Record: world_data list<u8>",
                      "27 AiSpawnNear Record: ai_id u64, name String, ship_def_id String, team u8, owner_id "
                      "option<u64>, x f32, y f32, invuln_timer f32",
                      "28 StationAggro Record: station_id StationId, kill_on_sight list<u64>",
                      "29 TrackerDocked Record: player_id u64",
                      "30 TrackerUndocked Record: player_id u64, x f32, y f32, heading f32, velocity f32, name String, "
                      "team u8, loadout ShipLoadout, invuln_timer f32",
                      "31 TrackerShipChange Record: player_id u64, ship_def_id String, shield_hp f32, structure_hp "
                      "f32, energy f32",
                      "32 TrackerTeamChange Record: player_id u64, team_id u8",
                      "33 TrackerScore Record: player_id u64, score_change i32",
                      "34 TrackerShipDestroyed Record: player_id u64, killer_id u64, bounty i32",
                      "35 HangarSlotLost Record: player_id u64, slot u8, ship_def_id String",
                      "36 PlayerRespawnRefused Record: player_id u64, reason RespawnRefusedReason",
                      "37 TrackerBountyChange Record: player_id u64, total_bounty i32",
                      "38 StationCaptured Record: station_id StationId, name String, new_team u8, old_team u8, x f32, "
                      "y f32, shield_hp f32, structure_hp f32",
                      "39 StationDestroyed Record: station_id StationId, name String, destroyer_team u8, old_team u8, "
                      "x f32, y f32",
                      "40 HarassRetreatTriggered Record: player_id u64, engagement_secs f32, hp_pct f32",
                      "41 AsteroidSpawned Record: id u32, field_nav_seq u32, def_id String, x f32, y f32",
                      "42 AsteroidDestroyed Record: id u32, field_nav_seq u32, x f32, y f32, killer option<EntityRef>, "
                      "yield_good_id String, yield_quantity u32",
                      "43 TraderBought Record: player_id u64, station_id StationId, good_id String, qty u32, unit_cost "
                      "i64, total_cost i64",
                      "44 TradeCompleted Record: player_id u64, team u8, src_station StationId, dst_station StationId, "
                      "good_id String, qty u32, unit_price i64, total_value i64, route_length_units f32",
                      "45 MineralExtracted Record: player_id u64, team u8, station_id StationId, qty u32, total_value "
                      "i64, source_zone u64",
                      "46 ShipCargoChanged Record: player_id u64, items list<SlotData>, total_value i64",
                      "47 Chat Record: pilot_id u64, channel ChatChannel, message String",
                      "48 NewsBounty Record: affected_id u64, amount i32, buyer_id u64, affected_name String",
                      "49 NewsBroadcast Record: message String",
                      "50 NewsStationCaptured Record: name String, new_team u8, old_team u8, zone_id u64",
                      "51 NewsSquadBaseCreated Record: base_id BaseId, base_level u8, x f32, y f32, zone_id u64",
                      "52 NewsSquadBaseDestroyed Record: base_id BaseId, zone_id u64",
                      "53 NewsSquadBaseKill Record: base_id BaseId, killer_id u64, bounty_added i32, zone_id u64",
                      "54 NewsSquadBaseUpgrade Record: base_id BaseId, base_level u8, value i32",
                      "55 NewsTransfer Record: receiver_id u64, amount i64, sender_id u64",
                      "56 NewsNewbieBash Record: location String, attacker_id u64, victim_id u64, score_loss i32, "
                      "bounty_increase i32",
                      "57 TradePrices Record: station_id StationId, listings list<TradeListing>",
                      "58 TradeConfirm Record: trade_good_id String, quantity u32, new_funds i64",
                      "59 CargoState Record: hangar_slot u8, cargo list<SlotData>",
                      "60 ModuleInventoryState Record: module_type String, inventory list<String>, new_funds i64",
                      "61 HangarModulesState Record: hangar_slot u8, module_type String, entries list<String>",
                      "62 PriceChange Record: station_id StationId, trade_good_id String, station_selling bool, "
                      "percent_modifier u8, duration_minutes u8",
                      "63 PriceChangeExpired Record: station_id StationId, trade_good_id String",
                      "64 SaveLoadoutOk Unit",
                      "65 BuyShipOk Record: hangar_slot u8, loadout ShipLoadout, new_funds i64",
                      "66 SellShipOk Record: hangar_slot u8, refund i64, new_funds i64",
                      "67 SwapShipOk Record: new_active_slot u8, cost i64, new_funds i64",
                      "68 CargoDropped Record: fire_id FireId, def_id String, quantity u32, x f32, y f32",
                      "69 CargoPickedUp Record: fire_id FireId, picker_id u64",
                      "70 CargoLost Record: player_id u64, items list<SlotData>, total_value i64",
                      "71 SquadBaseInfo Newtype: status SquadBaseStatus",
                      "72 SquadBaseActionOk Record: base_id BaseId, action String, new_value f32",
                      "73 SquadBaseDestroyed Record: base_id BaseId",
                      "74 DeathmatchBaseHealth Record: base_no u8, damage f32",
                      "75 DeathmatchNewGame Record: base_healths list<f32>",
                      "76 DeathmatchEndGame Record: base_killed u8, killer_id u64",
                      "77 RaceNewGame Record: num_sectors u32, checkpoints list<String>",
                      "78 RaceFinished Record: player_location String, player_placed u8",
                      "79 RaceEnded Unit",
                      "80 SquadWarStarting Record: teams list<String>",
                      "81 SquadWarBegin Unit",
                      "82 SquadWarModeEnded Unit",
                      "83 SquadWarInProgress Unit",
                      "84 KingOfTheFlag Record: sub_command String, x f32, y f32, player_info String",
                      "85 MeteorCreated Record: meteor_id MeteorId, heading f32, target_name String, meteor_type u8, "
                      "life f32, time_elapsed f32",
                      "86 MeteorLifeUpdate Record: meteor_id MeteorId, life f32",
                      "87 MeteorDestroyed Record: meteor_id MeteorId, killer String",
                      "88 PlayerLoadout Record: loadout ShipLoadout",
                      "89 NeutralShip Record: raw String",
                      "90 StatsInfo Record: player_id u64, shield_hp f32, shield_max f32, structure_hp f32",
                      "91 AdminMute Record: player_id u64",
                      "92 AdminTransfer Record: player_id u64, amount i64",
                      "93 AdminActionOk Record: action String",
                      "94 AdminActionFailed Record: action String, reason String",
                      "95 ServerStats Record: tick_fps u32, ship_count u32, tick_counter u32",
                      "96 DebrisSpawned Record: id u64, owner_id u64, visual_id u8, ship_def_id String, x f32, y f32, "
                      "heading f32",
                      "97 DebrisRemoved Record: id u64",
                      "98 WarpGateSpinupStarted Record: player_id u64, gate_id u32, duration_secs f32",
                      "99 WarpGateSpinupCancelled Record: player_id u64, gate_id u32, reason String",
                      "100 WarpGateSpinupComplete Record: player_id u64, gate_id u32",
                      "101 ZoneTransfer Record: player_id u64, zone_id u64, ws_url String, token String",
                      "102 SecuritySnapshot Record: zone_id u64, local_field f32[7][7], galaxy list<(u64, f32)>",
                      "103 StationSync Record: stations list<StationSyncEntry>",
                  });
}

// Client variants are numbered on their own: TrackerScore is 16 here and 33 among the server's.
// The types are separate too, even under a shared name. The client's GunFired opens with player_id
// u64 and the server's with shooter EntityRef, and only the client's TrackerDocked has a
// station_name. An edit to one table therefore does not carry over to the other.
TEST(MessageLayout, ClientVariants) {
    // The number of fields does not settle the shape: Msg04 is a Newtype and PickupCargo a Record,
    // with one field each. The shape word is thus a check in its own right, and turning one into
    // the other has to be entered here even if the field stays the same. The last index is 56,
    // which matches the count of 57 in messages_test.cpp.
    expect_layout(layout<ClientMsg>(),
                  {
                      // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): long entries are split over two lines
                      "0 Position Record: player_id u64, x f32, y f32, heading f32, velocity f32, keys String, cloak "
                      "String, timestamp u64, old_sector_x f32, old_sector_y f32, error_check u32",
                      "1 PositionInactive Unit",
                      "2 Msg02 Unit",
                      "3 Msg03 Newtype: a String",
                      "4 Msg04 Newtype: a u32",
                      "5 Ping Record: timestamp u64",
                      "6 GunFired Record: player_id u64, x f32, y f32, velocity f32, rotation f32, gun_type String, "
                      "fire_id FireId, timestamp u64, is_turret bool",
                      "7 MissileFired Record: player_id u64, x f32, y f32, velocity f32, rotation f32, missile_type "
                      "String, fire_id FireId, timestamp u64, target option<EntityRef>",
                      "8 MissilePosition Record: player_id u64, x f32, y f32, velocity f32, rotation f32, missile_type "
                      "String, fire_id FireId, timestamp u64, keys String",
                      "9 ConfirmHit Record: fire_id FireId, target EntityRef",
                      "10 SpecialActivation Record: shooter EntityRef, special_type String, fire_id FireId, x f32, y "
                      "f32, velocity f32, rotation f32",
                      "11 Chat Record: channel ChatChannel, message String",
                      "12 TrackerDocked Record: player_id u64, station_name option<String>",
                      "13 TrackerUndocked Record: player_id u64, x f32, y f32, heading f32, velocity f32",
                      "14 TrackerShipChange Record: player_id u64, ship_def_id String, error_check u32",
                      "15 TrackerTeamChange Record: player_id u64, team_number u8",
                      "16 TrackerScore Record: player_id u64, score_award i32",
                      "17 TrackerShipDestroyed Record: player_id u64, killer_id u64, veteran_level u8, total_bounty "
                      "i32, veteran_bounty i32",
                      "18 Msg18 Tuple: a u64, b i32",
                      "19 TradeRequestPrices Record: station_id StationId",
                      "20 TradeBuy Record: station_id StationId, trade_good_id String, quantity u32",
                      "21 TradeSell Record: station_id StationId, trade_good_id String, quantity u32",
                      "22 PriceChange Record: station_id StationId, trade_good_id String, station_selling bool, "
                      "percent_modifier u8, duration_minutes u8",
                      "23 SaveLoadout Newtype: loadout ShipLoadout",
                      "24 BuyShip Record: ship_def_id String, slot u8",
                      "25 SellShip Record: slot u8",
                      "26 SwapShip Record: slot u8",
                      "27 BuyModule Record: module_type String, def_id String",
                      "28 SellModule Record: module_type String, def_id String",
                      "29 EquipModule Record: hangar_slot u8, module_type String, module_slot u32, def_id String",
                      "30 UnequipModule Record: hangar_slot u8, module_type String, module_slot u32",
                      "31 PickupCargo Record: fire_id FireId",
                      "32 SetJumpPoint Record: point option<(f32, f32)>",
                      "33 Msg33 Newtype: a u64",
                      "34 Msg34 Tuple: a u64, b f32, c f32, d f32",
                      "35 Msg35 Tuple: a FireId, b u8, c f32, d f32",
                      "36 SquadBaseRequestInfo Record: base_id BaseId",
                      "37 Msg37 Tuple: a BaseId, b list<String>",
                      "38 Msg38 Tuple: a BaseId, b u8",
                      "39 Msg39 Tuple: a BaseId, b f32",
                      "40 Msg40 Tuple: a BaseId, b i32",
                      "41 SquadBaseDamage Record: base_id BaseId, damage f32",
                      "42 Msg42 Tuple: a BaseId, b u8",
                      "43 Msg43 Newtype: a u64",
                      "44 Msg44 Newtype: a u64",
                      "45 Msg45 Tuple: a u64, b String",
                      "46 Msg46 Tuple: a u64, b i64",
                      "47 Msg47 Tuple: a u64, b i32",
                      "48 Msg48 Tuple: a u64, b i32",
                      "49 MeteorDamage Record: meteor_id MeteorId, player_id u64, error_check u32",
                      "50 MeteorCreated Record: meteor_id MeteorId, heading f32, target_name String, meteor_type u8, "
                      "life f32, time_elapsed f32, error_check u32",
                      "51 Msg51 Tuple: a u64, b u64, c i32, d i32",
                      "52 Msg52 Newtype: a list<u8>",
                      "53 Msg53 Tuple: a u64, b u32",
                      "54 Msg54 Tuple: a f32, b f32",
                      "55 UseWarpGate Record: gate_id u32",
                      "56 CancelWarpGateSpinup Unit",
                  });
}

}  // namespace
}  // namespace ov
