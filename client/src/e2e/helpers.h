#pragma once
// The steps that scenarios share: the player's input, and reading and driving the client world.
//
// Each world helper takes the world for that one call only and hands back a copy, so a scenario may call the
// World and NetworkSocket nodes between helpers. Without a world (it was freed) a query gives its empty value and
// an action does nothing.
#include <fmt/format.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/scenario.h"
#include "engine/engine.h"

namespace ov::e2e {

// ---- input, seen by the client world exactly as the player's own ----
void press_fire_gun();
void release_fire_gun();
void press_fire_missile();
void release_fire_missile();
// The digit key n + 1 (n from 0 to 8); larger n does nothing.
void press_number_key(unsigned n);
void release_number_key(unsigned n);

// ---- world queries ----
std::int64_t get_local_player_id(const ScenarioCtx& ctx);
bool is_docked(const ScenarioCtx& ctx);
std::int64_t docked_at(const ScenarioCtx& ctx);
float local_ship_x(const ScenarioCtx& ctx);
float local_ship_y(const ScenarioCtx& ctx);
std::int64_t local_ship_team(const ScenarioCtx& ctx);
std::string local_ship_def_id(const ScenarioCtx& ctx);
bool local_ship_cloak_active(const ScenarioCtx& ctx);
std::int64_t local_ship_current_target(const ScenarioCtx& ctx);
float local_ship_render_alpha(const ScenarioCtx& ctx);
bool local_special_active(const ScenarioCtx& ctx, std::int64_t slot);
float local_special_cooldown_remaining(const ScenarioCtx& ctx, std::int64_t slot);
std::int64_t local_refire_fx_count(const ScenarioCtx& ctx);
bool ship_exists(const ScenarioCtx& ctx, std::int64_t player_id);
std::int64_t ship_gun_count(const ScenarioCtx& ctx, std::int64_t player_id);
std::int64_t ship_special_count(const ScenarioCtx& ctx, std::int64_t player_id);
std::string ship_gun_def_at(const ScenarioCtx& ctx, std::int64_t player_id, std::int64_t slot);
std::string ship_missile_def_at(const ScenarioCtx& ctx, std::int64_t player_id, std::int64_t bank);
std::string ship_shield_id(const ScenarioCtx& ctx, std::int64_t player_id);
std::string ship_capacitor_id(const ScenarioCtx& ctx, std::int64_t player_id);
std::string ship_generator_id(const ScenarioCtx& ctx, std::int64_t player_id);
float ship_max_energy(const ScenarioCtx& ctx, std::int64_t player_id);
float ship_max_shield(const ScenarioCtx& ctx, std::int64_t player_id);
float ship_special_cooldown_remaining(const ScenarioCtx& ctx, std::int64_t player_id, std::int64_t slot);
std::int64_t projectile_count(const ScenarioCtx& ctx);
std::int64_t local_player_missile_count(const ScenarioCtx& ctx);
bool last_local_player_missile_has_target(const ScenarioCtx& ctx);
std::int64_t station_count(const ScenarioCtx& ctx);
std::int64_t station_id_at(const ScenarioCtx& ctx, std::int64_t index);
std::int64_t station_target_encoding_at(const ScenarioCtx& ctx, std::int64_t index);
float station_shield_hp_at(const ScenarioCtx& ctx, std::int64_t index);
std::int64_t cargo_count(const ScenarioCtx& ctx);
std::int64_t asteroid_count(const ScenarioCtx& ctx);
engine::Vector2 find_nearest_cargo_pos(const ScenarioCtx& ctx, float x, float y);
engine::Vector2 find_nearest_asteroid_pos(const ScenarioCtx& ctx, float x, float y);
std::int64_t account_funds(const ScenarioCtx& ctx);
std::int64_t account_selected_slot(const ScenarioCtx& ctx);
std::string hangar_ship_def_at(const ScenarioCtx& ctx, std::int64_t slot);
std::string hangar_gun_at(const ScenarioCtx& ctx, std::int64_t slot, std::int64_t gun_slot);
std::int64_t hangar_gun_slot_count(const ScenarioCtx& ctx, std::int64_t slot);
std::string hangar_special_at(const ScenarioCtx& ctx, std::int64_t slot, std::int64_t special_slot);
std::string hangar_missile_bank_at(const ScenarioCtx& ctx, std::int64_t slot, std::int64_t bank);
std::int64_t hangar_cargo_qty(const ScenarioCtx& ctx, std::int64_t slot, const std::string& def_id);
std::int64_t gun_inventory_count_of(const ScenarioCtx& ctx, const std::string& def_id);
std::int64_t missile_inventory_count_of(const ScenarioCtx& ctx, const std::string& def_id);
std::int64_t special_inventory_count_of(const ScenarioCtx& ctx, const std::string& def_id);

// ---- world actions ----
void set_local_ship_position(const ScenarioCtx& ctx, float x, float y, float heading);
void buy_ship_into(const ScenarioCtx& ctx, const std::string& ship_def_id, std::int64_t slot);
void sell_hangar_ship(const ScenarioCtx& ctx, std::int64_t slot);
void swap_to_hangar_slot(const ScenarioCtx& ctx, std::int64_t slot);
void dock_at(const ScenarioCtx& ctx, std::int64_t station_id);
void undock(const ScenarioCtx& ctx);
// 0 clears the selection.
void set_pending_target(const ScenarioCtx& ctx, std::int64_t target);
// The last server error's name (empty when none came) since the last take; taking clears it.
std::string take_last_server_error(const ScenarioCtx& ctx);

// ---- computed over the world's records ----
// Logged in, and docked or flying.
bool local_player_present(const ScenarioCtx& ctx);
// The packed id of the station nearest the local ship, the earlier one on a tie; -1 without a ship or station.
std::int64_t nearest_station_id(const ScenarioCtx& ctx);
std::uint32_t ship_special_charges(const ScenarioCtx& ctx, std::int64_t player_id, std::int64_t slot);
// The special's definition count, at least 1; 0 without the ship, slot or definition.
std::uint8_t ship_special_max_charges(const ScenarioCtx& ctx, std::int64_t player_id, std::int64_t slot);
// The live drones launched by that pilot, in the world's order.
std::vector<std::uint64_t> owned_drone_ids(const ScenarioCtx& ctx, std::uint64_t owner_id);
std::size_t owned_drone_count(const ScenarioCtx& ctx, std::uint64_t owner_id);
// "shield", "capacitor" or "generator" of a hangar slot; empty for any other kind.
std::string hangar_module_at(const ScenarioCtx& ctx, std::string_view kind, std::int64_t slot);

// ---- the network socket node, called by name as a script would ----
template <class... A>
void call_socket(const ScenarioCtx& ctx, std::string_view method, const A&... args);

// ---- shared texts ----
// An f32 in its shortest decimal form (200.0 is "200").
std::string shortest(float value);

}  // namespace ov::e2e

#include "net/socket/network_socket.h"

template <class... A>
void ov::e2e::call_socket(const ScenarioCtx& ctx, std::string_view method, const A&... args) {
    if (OvNetworkSocket* socket = ctx.socket.get()) (void)socket->call(method, args...);
}

namespace ov::e2e {

// The state and the seconds spent in it, which most scenarios keep as `phase` and `phase_timer`.
template <class Phase>
struct PhaseClock {
    Phase phase{};
    float phase_timer = 0.0F;

    // A transition: the new state runs from the next step.
    StepOutcome go(Phase next) {
        phase = next;
        phase_timer = 0.0F;
        return Running{};
    }
    // A wait of `limit` seconds has run out once the state is strictly older than that.
    bool over(float limit) const { return phase_timer > limit; }
};

inline StepOutcome fail(std::string message) { return Fail{std::move(message)}; }

}  // namespace ov::e2e

namespace ov::e2e {

// ---- steps that several scenarios take in the same words ----

// Dock at home: a docked pilot goes straight on to `next`; otherwise docks at the first station of the zone and
// waits in `awaiting`. No station fails at once with "no station".
template <class Phase>
StepOutcome dock_home(const ScenarioCtx& ctx, PhaseClock<Phase>& clock, Phase next, Phase awaiting) {
    if (is_docked(ctx)) return clock.go(next);
    const std::int64_t station = station_id_at(ctx, 0);
    if (station < 0) return fail("no station");
    dock_at(ctx, station);
    return clock.go(awaiting);
}

// The wait after dock_home: docked goes on to `next`; more than 5 s fails with "dock did not settle".
template <class Phase>
StepOutcome await_docked(const ScenarioCtx& ctx, PhaseClock<Phase>& clock, Phase next) {
    if (is_docked(ctx)) return clock.go(next);
    if (clock.over(5.0F)) return fail("dock did not settle");
    return Running{};
}

// Buy and fit: each clears the stored server error first, so that a later failure text shows the error of its
// own request, then sends the module request.
void buy_module(const ScenarioCtx& ctx, const std::string& module_type, const std::string& def_id);
void sell_module(const ScenarioCtx& ctx, const std::string& module_type, const std::string& def_id);
void equip_module(const ScenarioCtx& ctx, std::int64_t hangar_slot, const std::string& module_type,
                  std::int64_t module_slot, const std::string& def_id);

// Warp: puts the local ship on the nearest warp gate of the zone, heading 0; false (and no move) without a gate.
bool fly_to_nearest_gate(const ScenarioCtx& ctx);
// The distance from the local ship to the nearest warp gate; none without a gate.
std::optional<float> distance_to_nearest_gate(const ScenarioCtx& ctx);
// The world's nearest warp gate, the zero vector without one.
engine::Vector2 nearest_warp_gate_pos(const ScenarioCtx& ctx);
bool try_use_nearest_warp_gate(const ScenarioCtx& ctx);
bool is_warp_gate_spinning_up(const ScenarioCtx& ctx);
std::int64_t connected_zone_id(const ScenarioCtx& ctx);
std::int64_t warp_gate_count(const ScenarioCtx& ctx);

// Mine: puts the local ship `offset` units short (in -x) of the asteroid nearest to it, heading 0 so that its
// guns face the rock; false (and no move) without an asteroid.
bool aim_at_nearest_asteroid(const ScenarioCtx& ctx, float offset);
// Puts the local ship on the cargo drop nearest to it; false (and no move) without one.
bool fly_to_nearest_cargo(const ScenarioCtx& ctx);

}  // namespace ov::e2e

namespace ov::e2e {

// ---- teams, hostile stations and the dev hull, shared by the warp, seeker and drone scenarios ----
void set_local_ship_team(const ScenarioCtx& ctx, std::int64_t team);
// The team (0 to 255) of the station at that index of the world's list; -1 out of range.
std::int64_t station_team_at(const ScenarioCtx& ctx, std::int64_t index);
// The index of the first station of another team than the local ship's, the neutral team included; -1 when none.
std::int64_t first_hostile_station(const ScenarioCtx& ctx);
// The hull id names the dev ship, alone or inside a longer id.
inline bool contains_dev_ship(std::string_view hull) { return hull.find("dev_ship") != std::string_view::npos; }

// The fitting both seeker-missile scenarios begin with: "seek1" bought and fitted into missile bank 0 of the active
// hull, then the undock; `next` follows. `Phase` has the six states BuyMissile to AwaitUndocked.
template <class Phase>
StepOutcome fit_seeker_and_undock(const ScenarioCtx& ctx, PhaseClock<Phase>& clock, std::int64_t pid, Phase next) {
    static const std::string kSeeker = "seek1";
    switch (clock.phase) {
        case Phase::BuyMissile:
            buy_module(ctx, "missile", kSeeker);
            return clock.go(Phase::AwaitBuy);
        case Phase::AwaitBuy:
            if (missile_inventory_count_of(ctx, kSeeker) > 0) return clock.go(Phase::EquipMissile);
            if (clock.over(8.0F)) return fail(fmt::format("buy seek1 failed: err='{}'", take_last_server_error(ctx)));
            return Running{};
        case Phase::EquipMissile:
            equip_module(ctx, account_selected_slot(ctx), "missile", 0, kSeeker);
            return clock.go(Phase::AwaitEquip);
        case Phase::AwaitEquip: {
            // The bank reads "seek1", a tab and the quantity.
            const std::string bank = hangar_missile_bank_at(ctx, account_selected_slot(ctx), 0);
            if (bank.size() >= 5 && bank.starts_with(kSeeker)) return clock.go(Phase::Undock);
            if (clock.over(8.0F))
                return fail(fmt::format("equip seek1 failed: bank='{}' err='{}'", bank, take_last_server_error(ctx)));
            return Running{};
        }
        case Phase::Undock:
            undock(ctx);
            return clock.go(Phase::AwaitUndocked);
        case Phase::AwaitUndocked:
            if (!is_docked(ctx) && ship_exists(ctx, pid)) return clock.go(next);
            if (clock.over(8.0F)) return fail("undock did not complete");
            return Running{};
        default:
            return Running{};
    }
}

}  // namespace ov::e2e
