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
#include <utility>
#include <vector>

#include "e2e/scenario.h"
#include "engine/engine.h"
#include "world/queues.h"

namespace ov::e2e {

// ---- input, seen by the client world exactly as the player's own ----
void press_fire_gun();
void release_fire_gun();
void press_fire_missile();
void release_fire_missile();
void press_thrust();
void release_thrust();
// The digit key n + 1 (n from 0 to 8); larger n does nothing.
void press_number_key(unsigned n);
void release_number_key(unsigned n);
// A key pressed and let go, by its key code: M opens and closes the sector map, G the galaxy map.
void tap_key(std::int64_t keycode);
inline constexpr std::int64_t kKeyM = 77;
inline constexpr std::int64_t kKeyG = 71;

// ---- the interface's screens ----
// The docked screen's tab named `name` ("ShipsTab", "EquipmentTab", "CargoTab", "TeamTab") pressed, as a click on
// it presses it; false when no such tab is shown.
bool press_docked_tab(const ScenarioCtx& ctx, std::string_view name);
// Whether the main scene's sector map and galaxy map are open; false without them.
bool sector_map_open(const ScenarioCtx& ctx);
bool galaxy_map_open(const ScenarioCtx& ctx);
// Empties the flight display's chat log, as its clear_messages does; false when the interface has none. Its labels go
// at the end of the frame.
bool clear_chat_log(const ScenarioCtx& ctx);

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

// The chat lines that came in since the interface last took them: this frame's, as a step sees them.
std::vector<world::ChatEntry> incoming_chat(const ScenarioCtx& ctx);
// The process's resident memory in bytes, once the allocator has handed back what it holds free; 0 where it
// cannot be read.
std::uint64_t resident_bytes();
// The bytes that the allocator has handed out and not had back, over all its arenas: what the process holds, less
// the free pages the allocator keeps and the gaps between what it holds (under a sanitizer, its own allocator's
// count, which leaves out the freed memory that it holds back).
std::uint64_t allocated_bytes();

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

    // How a step begins: this frame's time goes to the state, and once the scenario is older than `limit` seconds
    // the step fails with the text `timeout()` gives. Empty when the step goes on.
    template <class Text>
    std::optional<StepOutcome> tick(const ScenarioCtx& ctx, float limit, Text&& timeout) {
        phase_timer += ctx.dt;
        if (ctx.elapsed > limit) return Fail{std::forward<Text>(timeout)()};
        return std::nullopt;
    }
    // tick, then a wait while the local pilot is absent: before the login, and while the link moves to another
    // zone (the state's timer keeps running meanwhile).
    template <class Text>
    std::optional<StepOutcome> open(const ScenarioCtx& ctx, float limit, Text&& timeout) {
        if (auto ended = tick(ctx, limit, std::forward<Text>(timeout))) return ended;
        if (!local_player_present(ctx)) return Running{};
        return std::nullopt;
    }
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

// The wait after an undock: out of the station with the pilot's ship (`pid`) in the world goes on to `next`; more
// than `limit` seconds fails with `failure`.
template <class Phase>
StepOutcome await_flying(const ScenarioCtx& ctx, PhaseClock<Phase>& clock, std::int64_t pid, Phase next, float limit,
                         std::string_view failure) {
    if (!is_docked(ctx) && ship_exists(ctx, pid)) return clock.go(next);
    if (clock.over(limit)) return fail(std::string(failure));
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

// The zone that the gate of the starting zone leads to.
inline constexpr std::int64_t kNextZone = 300;

// Warp to the next zone, through the states FlyToGate, UseGate, AwaitSpinupStart, AwaitSpinupComplete and
// AwaitDestZone of `Phase`. The ship is put on the nearest gate (without one the step fails with `no_gate`) and uses
// it after half a second there; a refusal fails at once with the text `refused(x, y)` gives, (x, y) the ship's
// position just before the request. The spin-up must begin within 3 s and end within 8 s, and the link must report
// the next zone within 15 s; on arrival `arrive()` gives the outcome, most often the clock's move to the next state.
template <class Phase, class Refused, class Arrive>
StepOutcome warp_to_next_zone(const ScenarioCtx& ctx, PhaseClock<Phase>& clock, std::string_view no_gate,
                              Refused&& refused, Arrive&& arrive) {
    switch (clock.phase) {
        case Phase::FlyToGate:
            if (!fly_to_nearest_gate(ctx)) return fail(std::string(no_gate));
            return clock.go(Phase::UseGate);
        case Phase::UseGate: {
            if (clock.phase_timer < 0.5F) return Running{};
            const float x = local_ship_x(ctx), y = local_ship_y(ctx);
            if (try_use_nearest_warp_gate(ctx)) return clock.go(Phase::AwaitSpinupStart);
            return fail(std::forward<Refused>(refused)(x, y));
        }
        case Phase::AwaitSpinupStart:
            if (is_warp_gate_spinning_up(ctx)) return clock.go(Phase::AwaitSpinupComplete);
            if (clock.over(3.0F)) return fail("WarpGateSpinupStarted never observed");
            return Running{};
        case Phase::AwaitSpinupComplete:
            // A cancelled spin-up clears the flag too; the wait for the zone below then tells it apart.
            if (!is_warp_gate_spinning_up(ctx)) return clock.go(Phase::AwaitDestZone);
            if (clock.over(8.0F)) return fail("spinup did not complete within window");
            return Running{};
        case Phase::AwaitDestZone:
            if (connected_zone_id(ctx) == kNextZone) return std::forward<Arrive>(arrive)();
            if (clock.over(15.0F))
                return fail(
                    fmt::format("expected reconnect to zone 300; connected_zone_id={}", connected_zone_id(ctx)));
            return Running{};
        default:
            return Running{};
    }
}

// Dock in the next zone, through the states FlyToDstStation, Dock and AwaitDocked of `Phase`: once the zone's
// stations are known the ship is put at (3500, 3500), a point of the zone rather than a station, and docks at the
// station nearest to it; `next` follows the dock.
template <class Phase>
StepOutcome dock_in_next_zone(const ScenarioCtx& ctx, PhaseClock<Phase>& clock, Phase next) {
    switch (clock.phase) {
        case Phase::FlyToDstStation:
            if (nearest_station_id(ctx) >= 0) {
                set_local_ship_position(ctx, 3500.0F, 3500.0F, 0.0F);
                return clock.go(Phase::Dock);
            }
            if (clock.over(15.0F)) return fail("no station near spawn in z300");
            return Running{};
        case Phase::Dock: {
            const std::int64_t station = nearest_station_id(ctx);
            if (station >= 0) {
                dock_at(ctx, station);
                return clock.go(Phase::AwaitDocked);
            }
            if (clock.over(15.0F)) return fail("no station near spawn in z300");
            return Running{};
        }
        case Phase::AwaitDocked:
            if (is_docked(ctx)) return clock.go(next);
            if (clock.over(5.0F)) return fail("dock did not settle at z300 station");
            return Running{};
        default:
            return Running{};
    }
}

// The wait for a sale at the station of the next zone: once the active hull's bay holds none of `good`, funds above
// `baseline` pass and any other balance fails with `no_gain` (the baseline, then the balance); goods still held
// after 6 s fail.
template <class Phase>
StepOutcome await_sold_in_next_zone(const ScenarioCtx& ctx, const PhaseClock<Phase>& clock, const std::string& good,
                                    std::int64_t baseline, std::string_view no_gain) {
    const std::int64_t left = hangar_cargo_qty(ctx, account_selected_slot(ctx), good);
    if (left == 0) {
        const std::int64_t after = account_funds(ctx);
        if (after > baseline) return Pass{};
        return fail(fmt::format(fmt::runtime(no_gain), baseline, after));
    }
    if (clock.over(6.0F))
        return fail(fmt::format("cross-zone sell did not complete: qty_remaining={} err='{}'", left,
                                take_last_server_error(ctx)));
    return Running{};
}

// What mining yields, and how much of it the active hull's cargo bay holds.
inline constexpr const char* kRawMinerals = "raw_minerals";
std::int64_t raw_minerals_in_bay(const ScenarioCtx& ctx);

// Mine: out of the home station to the nearest asteroid, shot with the guns until its minerals are in the cargo bay,
// through the states Undock, AwaitUndocked, AwaitAsteroid, AlignAndFire, AwaitCargo, PickupCargo and AwaitCargoBay
// of `Phase`; `next` follows with the quantity held in `mined`.
struct MiningRun {
    std::int64_t mined = 0;
    bool fire_held = false;

    template <class Phase>
    StepOutcome step(const ScenarioCtx& ctx, PhaseClock<Phase>& clock, Phase next) {
        switch (clock.phase) {
            case Phase::Undock:
                if (!is_docked(ctx)) return clock.go(Phase::AwaitAsteroid);
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                if (!is_docked(ctx)) return clock.go(Phase::AwaitAsteroid);
                if (clock.over(5.0F)) return fail("undock did not settle");
                return Running{};
            case Phase::AwaitAsteroid:
                if (asteroid_count(ctx) >= 1) return clock.go(Phase::AlignAndFire);
                if (clock.over(30.0F)) return fail("no asteroid spawned within 30s");
                return Running{};
            case Phase::AlignAndFire:
                if (aim_at_nearest_asteroid(ctx, 100.0F)) {
                    if (!fire_held) {
                        press_fire_gun();
                        fire_held = true;
                    }
                    return clock.go(Phase::AwaitCargo);
                }
                if (clock.over(5.0F)) return fail("asteroid disappeared before fire");
                return Running{};
            case Phase::AwaitCargo:
                if (cargo_count(ctx) >= 1) {
                    release_fire();
                    return clock.go(Phase::PickupCargo);
                }
                // The drop and its pickup can both arrive within one frame: the yield is then in the bay already.
                if (raw_minerals_in_bay(ctx) >= 1) {
                    release_fire();
                    return clock.go(Phase::AwaitCargoBay);
                }
                if (clock.over(30.0F)) {
                    release_fire();
                    return fail(fmt::format("no cargo dropped within 30s; asteroid_count={}", asteroid_count(ctx)));
                }
                // Keep facing a live rock: the first may have broken without a drop in reach.
                (void)aim_at_nearest_asteroid(ctx, 80.0F);
                return Running{};
            case Phase::PickupCargo:
                (void)fly_to_nearest_cargo(ctx);
                return clock.go(Phase::AwaitCargoBay);
            case Phase::AwaitCargoBay: {
                const std::int64_t held = raw_minerals_in_bay(ctx);
                if (held >= 1) {
                    mined = held;
                    return clock.go(next);
                }
                if (clock.over(8.0F))
                    return fail(fmt::format("raw_minerals not credited within 8s; cargo_count={}", cargo_count(ctx)));
                return Running{};
            }
            default:
                return Running{};
        }
    }

    // Lets go of the fire key if the run holds it.
    void release_fire();
};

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

// The team check after the link has moved: the team asked for goes on to `next`; another team of 1 or more fails at
// once with `other` (the wanted team, then the one found); team 0, not told yet, waits 3 s and then fails with
// `unset` (the team, then the state's seconds).
template <class Phase>
StepOutcome await_team(const ScenarioCtx& ctx, PhaseClock<Phase>& clock, std::int64_t wanted, Phase next,
                       std::string_view other, std::string_view unset) {
    const std::int64_t team = local_ship_team(ctx);
    if (team == wanted) return clock.go(next);
    if (team >= 1) return fail(fmt::format(fmt::runtime(other), wanted, team));
    if (clock.over(3.0F)) return fail(fmt::format(fmt::runtime(unset), team, clock.phase_timer));
    return Running{};
}

// The hangar slot that the dev hull is bought into.
inline constexpr std::int64_t kDevHullSlot = 1;

// The dev hull bought into hangar slot 1 and made the active ship, through the states BuyHull, AwaitHull, SwapHull
// and AwaitSwap of `Phase`; `next` follows.
template <class Phase>
StepOutcome buy_dev_hull_and_swap(const ScenarioCtx& ctx, PhaseClock<Phase>& clock, Phase next) {
    switch (clock.phase) {
        case Phase::BuyHull:
            (void)take_last_server_error(ctx);
            buy_ship_into(ctx, "dev_ship", kDevHullSlot);
            return clock.go(Phase::AwaitHull);
        case Phase::AwaitHull: {
            const std::string hull = hangar_ship_def_at(ctx, kDevHullSlot);
            if (contains_dev_ship(hull)) return clock.go(Phase::SwapHull);
            if (clock.over(8.0F))
                return fail(fmt::format("buy dev_ship failed: slot1='{}' err='{}'", hull, take_last_server_error(ctx)));
            return Running{};
        }
        case Phase::SwapHull:
            swap_to_hangar_slot(ctx, kDevHullSlot);
            return clock.go(Phase::AwaitSwap);
        case Phase::AwaitSwap:
            if (account_selected_slot(ctx) == kDevHullSlot) return clock.go(next);
            if (clock.over(8.0F))
                return fail(fmt::format("swap to slot 1 timed out: selected_slot={}", account_selected_slot(ctx)));
            return Running{};
        default:
            return Running{};
    }
}

// The wait for a missile's hit on the station at `index` of the world's list: a shield below `before` passes; more
// than 30 s fails.
template <class Phase>
StepOutcome await_shield_drop(const ScenarioCtx& ctx, const PhaseClock<Phase>& clock, std::int64_t index,
                              float before) {
    const float now = station_shield_hp_at(ctx, index);
    if (before > now) return Pass{};
    if (clock.over(30.0F))
        return fail(fmt::format("station shield did not decrease: before={:.0f} now={:.0f} elapsed={:.1f}s", before,
                                now, clock.phase_timer));
    return Running{};
}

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
            return await_flying(ctx, clock, pid, next, 8.0F, "undock did not complete");
        default:
            return Running{};
    }
}

}  // namespace ov::e2e
