/*
 * Carries out the scenarios' input, world queries and world actions, plus the memory readings.
 * Queries go through read and actions through act, which fetch the world anew from the context's
 * handle and fall back to an empty value or to nothing when it is gone. Input goes to the engine's
 * global Input object, where a held action outlasts the call. Module requests go to the socket
 * node by method name, after the stored server error has been cleared, and their results show up
 * only in later queries.
 */
#include "e2e/helpers.h"

#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <limits>
#include <utility>
#include <variant>

#include "state/ids.h"
#include "ui/chat_log.h"
#include "ui/galaxy_map/galaxy_map_layer.h"
#include "ui/sector_map/sector_map_layer.h"
#include "world/world.h"

// A sanitizer's runtime (the address or the thread sanitizer's) brings its own allocator, of which the C library's
// counts know nothing. Where one runs, its allocator counts what it has handed out, and it holds freed memory back
// on purpose, so it is asked to let go before the resident memory is read.
extern "C" __attribute__((weak)) void __sanitizer_purge_allocator();
// Weak, so without a sanitizer's runtime these two link as null addresses. The functions below
// compare the address with null before they call.
extern "C" __attribute__((weak)) std::size_t __sanitizer_get_current_allocated_bytes();

namespace ov::e2e {

namespace {

constexpr std::int64_t kDigitOne = 49;  // the key code of the digit key 1

// Runs `query` on the world for this one call; `none` when the world is gone.
template <class R, class F>
R read(const ScenarioCtx& ctx, R none, F&& query) {
    // The query sees a const world and its result is returned by value, so what a scenario keeps
    // does not point into the world's records.
    const OvWorld* w = ctx.world.get();
    return w != nullptr ? std::forward<F>(query)(*w) : none;
}

// The counterpart of read for calls that change the world. A missing world drops the action
// without a sign, so a caller that reports a result sets its default before calling.
template <class F>
void act(const ScenarioCtx& ctx, F&& action) {
    if (OvWorld* w = ctx.world.get()) std::forward<F>(action)(*w);
}

void number_key(unsigned n, bool pressed) {
    // Nine digit keys follow one another from 49: n = 0 gives 49 (key 1) and n = 8 gives 57 (key
    // 9). A larger n would run into codes that are not digits.
    if (n > 8) return;
    auto event = engine::make<engine::InputEventKey>();
    event->set_keycode(kDigitOne + static_cast<std::int64_t>(n));
    event->set_pressed(pressed);
    engine::Input::singleton().parse_input_event(event);
}

// The first node named `name` at or under `node`, depth first; empty when there is none.
engine::Node named(const engine::Node& node, std::string_view name) {
    if (node.get_name() == name) return node;
    for (std::int64_t i = 0, n = node.get_child_count(); i < n; ++i)
        if (auto found = named(node.get_child(i), name)) return found;
    // An empty node tests false, which lets the caller's loop one level up go on to the next
    // child.
    return {};
}

// The node named `name` in the scene tree that holds the world, as a T; empty without it.
template <class T>
auto scene_node(const ScenarioCtx& ctx, std::string_view name) {
    const OvWorld* w = ctx.world.get();
    engine::Node found;
    // get_tree is asked for only while the world is in a tree. The search starts at the root on
    // every call and nothing is cached, so a screen that was rebuilt is found again.
    if (w != nullptr && w->is_inside_tree()) found = named(w->get_tree().get_root(), name);
    // The return type is auto because cast gives a node value for an engine class such as
    // BaseButton and a pointer for a class such as OvSectorMap.
    return engine::cast<T>(found);
}

// The pointer leads into the world's own ship record, so it may be used only inside the read call
// that supplied `w`.
const SpecialSlot* special_slot(const OvWorld& w, std::int64_t player_id, std::int64_t slot) {
    if (slot < 0) return nullptr;
    const Ship* ship = w.world.ship(static_cast<std::uint64_t>(player_id));
    // A slot equal to the size is already out of range: a ship with two specials has slots 0 and
    // 1.
    if (ship == nullptr || static_cast<std::uint64_t>(slot) >= ship->specials.size()) return nullptr;
    return &ship->specials[static_cast<std::size_t>(slot)];
}

}  // namespace

// An action stays pressed in the engine across frames until its release is called, so each press
// needs a matching release on every way out of a scenario's state.
void press_fire_gun() { engine::Input::singleton().action_press("fire_gun"); }
void release_fire_gun() { engine::Input::singleton().action_release("fire_gun"); }
void press_fire_missile() { engine::Input::singleton().action_press("fire_missile"); }
void release_fire_missile() { engine::Input::singleton().action_release("fire_missile"); }
void press_thrust() { engine::Input::singleton().action_press("accelerate"); }
void release_thrust() { engine::Input::singleton().action_release("accelerate"); }
void press_number_key(unsigned n) { number_key(n, true); }
void release_number_key(unsigned n) { number_key(n, false); }

void tap_key(std::int64_t keycode) {
    // Both halves go out in one call, the press first. Each has an event object of its own, so
    // filling in the release does not alter the press already handed over.
    for (const bool pressed : {true, false}) {
        auto event = engine::make<engine::InputEventKey>();
        event->set_keycode(keycode);
        event->set_pressed(pressed);
        engine::Input::singleton().parse_input_event(event);
    }
}

bool press_docked_tab(const ScenarioCtx& ctx, std::string_view name) {
    auto tab = scene_node<engine::BaseButton>(ctx, name);
    if (!tab || !tab.is_visible()) return false;
    // Changes the button's state directly, without a mouse event, so neither the tab's position
    // nor the pointer matters.
    tab.set_pressed(true);
    return true;
}

bool sector_map_open(const ScenarioCtx& ctx) {
    const OvSectorMap* map = scene_node<OvSectorMap>(ctx, "SectorMap");
    return map != nullptr && map->is_open();
}

bool galaxy_map_open(const ScenarioCtx& ctx) {
    const OvGalaxyMap* map = scene_node<OvGalaxyMap>(ctx, "GalaxyMap");
    return map != nullptr && map->is_open();
}

bool clear_chat_log(const ScenarioCtx& ctx) {
    OvChatLog* log = scene_node<OvChatLog>(ctx, "ChatLog");
    if (log == nullptr) return false;
    log->clear_messages();
    return true;
}

// Generates a helper that calls the OvWorld method of the same name: OV_QUERY(bool, is_docked,
// false) gives is_docked(ctx), which returns w.is_docked(), or false without a world. Converting
// both results with type(...) makes them agree, so that "" becomes a std::string before read
// deduces its R from it. The two macros further down do the same for one and two arguments.
#define OV_QUERY(type, name, none, ...)                                                 \
    type name(const ScenarioCtx& ctx) {                                                 \
        return read(ctx, type(none), [&](const OvWorld& w) { return type(w.name()); }); \
    }
// The third column is the answer without a world. Values such as 0 or false can also come from a
// live world, so a waiting step cannot tell the two apart and needs its own time limit.
OV_QUERY(std::int64_t, get_local_player_id, -1)
OV_QUERY(bool, is_docked, false)
OV_QUERY(std::int64_t, docked_at, -1)
OV_QUERY(float, local_ship_x, 0.0F)
OV_QUERY(float, local_ship_y, 0.0F)
OV_QUERY(std::int64_t, local_ship_team, 0)
OV_QUERY(std::string, local_ship_def_id, "")
OV_QUERY(bool, local_ship_cloak_active, false)
OV_QUERY(std::int64_t, local_ship_current_target, -1)
OV_QUERY(float, local_ship_render_alpha, 1.0F)
OV_QUERY(std::int64_t, local_refire_fx_count, 0)
OV_QUERY(std::int64_t, projectile_count, 0)
OV_QUERY(std::int64_t, local_player_missile_count, 0)
OV_QUERY(bool, last_local_player_missile_has_target, false)
OV_QUERY(std::int64_t, station_count, 0)
OV_QUERY(std::int64_t, cargo_count, 0)
OV_QUERY(std::int64_t, asteroid_count, 0)
OV_QUERY(std::int64_t, account_funds, 0)
OV_QUERY(std::int64_t, account_selected_slot, 0)
#undef OV_QUERY

#define OV_QUERY_1(type, name, none, arg_type)                                           \
    type name(const ScenarioCtx& ctx, arg_type a) {                                      \
        return read(ctx, type(none), [&](const OvWorld& w) { return type(w.name(a)); }); \
    }
OV_QUERY_1(bool, local_special_active, false, std::int64_t)
OV_QUERY_1(float, local_special_cooldown_remaining, 0.0F, std::int64_t)
OV_QUERY_1(bool, ship_exists, false, std::int64_t)
OV_QUERY_1(std::int64_t, ship_gun_count, 0, std::int64_t)
OV_QUERY_1(std::int64_t, ship_special_count, 0, std::int64_t)
OV_QUERY_1(std::string, ship_shield_id, "", std::int64_t)
OV_QUERY_1(std::string, ship_capacitor_id, "", std::int64_t)
OV_QUERY_1(std::string, ship_generator_id, "", std::int64_t)
OV_QUERY_1(float, ship_max_energy, 0.0F, std::int64_t)
OV_QUERY_1(float, ship_max_shield, 0.0F, std::int64_t)
OV_QUERY_1(std::int64_t, station_id_at, -1, std::int64_t)
OV_QUERY_1(std::int64_t, station_target_encoding_at, -1, std::int64_t)
OV_QUERY_1(float, station_shield_hp_at, 0.0F, std::int64_t)
OV_QUERY_1(std::string, hangar_ship_def_at, "", std::int64_t)
OV_QUERY_1(std::int64_t, hangar_gun_slot_count, 0, std::int64_t)
OV_QUERY_1(std::int64_t, gun_inventory_count_of, 0, const std::string&)
OV_QUERY_1(std::int64_t, missile_inventory_count_of, 0, const std::string&)
OV_QUERY_1(std::int64_t, special_inventory_count_of, 0, const std::string&)
#undef OV_QUERY_1

#define OV_QUERY_2(type, name, none, a_type, b_type)                                        \
    type name(const ScenarioCtx& ctx, a_type a, b_type b) {                                 \
        return read(ctx, type(none), [&](const OvWorld& w) { return type(w.name(a, b)); }); \
    }
OV_QUERY_2(std::string, ship_gun_def_at, "", std::int64_t, std::int64_t)
OV_QUERY_2(std::string, ship_missile_def_at, "", std::int64_t, std::int64_t)
OV_QUERY_2(float, ship_special_cooldown_remaining, 0.0F, std::int64_t, std::int64_t)
OV_QUERY_2(engine::Vector2, find_nearest_cargo_pos, engine::Vector2{}, float, float)
OV_QUERY_2(engine::Vector2, find_nearest_asteroid_pos, engine::Vector2{}, float, float)
OV_QUERY_2(std::string, hangar_gun_at, "", std::int64_t, std::int64_t)
OV_QUERY_2(std::string, hangar_special_at, "", std::int64_t, std::int64_t)
OV_QUERY_2(std::string, hangar_missile_bank_at, "", std::int64_t, std::int64_t)
OV_QUERY_2(std::int64_t, hangar_cargo_qty, 0, std::int64_t, const std::string&)
#undef OV_QUERY_2

void set_local_ship_position(const ScenarioCtx& ctx, float x, float y, float heading) {
    // Capturing by reference is fine here and in the actions below, because act runs the lambda
    // before it returns and does not keep it.
    act(ctx, [&](OvWorld& w) { w.set_local_ship_position(x, y, heading); });
}
void buy_ship_into(const ScenarioCtx& ctx, const std::string& ship_def_id, std::int64_t slot) {
    // Nothing comes back from the request. A scenario learns the result by polling, as
    // buy_dev_hull_and_swap does with hangar_ship_def_at.
    act(ctx, [&](OvWorld& w) { w.buy_ship_into(ship_def_id, slot); });
}
void sell_hangar_ship(const ScenarioCtx& ctx, std::int64_t slot) {
    act(ctx, [&](OvWorld& w) { w.sell_hangar_ship(slot); });
}
void swap_to_hangar_slot(const ScenarioCtx& ctx, std::int64_t slot) {
    act(ctx, [&](OvWorld& w) { w.swap_to_hangar_slot(slot); });
}
void dock_at(const ScenarioCtx& ctx, std::int64_t station_id) {
    act(ctx, [&](OvWorld& w) { w.dock_at(station_id); });
}
std::vector<world::ChatEntry> incoming_chat(const ScenarioCtx& ctx) {
    // Copies the queue and leaves it filled, so the interface still receives these lines
    // afterwards.
    return read(ctx, std::vector<world::ChatEntry>{}, [](const OvWorld& w) { return w.queues.chat_queue; });
}

std::uint64_t resident_bytes() {
    // Freed memory is given back first, by the sanitizer's allocator and then by the C library's,
    // so that the reading below does not count memory held only for reuse.
    if (&__sanitizer_purge_allocator != nullptr) __sanitizer_purge_allocator();
    (void)malloc_trim(0);
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    unsigned long long pages = 0, resident = 0;
    // The first two fields of statm are the total and the resident size, both in pages. Only the
    // second is used, but the first has to be read to get to it.
    const int read_fields = std::fscanf(statm, "%llu %llu", &pages, &resident);
    std::fclose(statm);
    if (read_fields != 2) return 0;
    // The page size is asked of the system, not assumed: 25000 pages of 4096 bytes make 102400000
    // bytes.
    return static_cast<std::uint64_t>(resident) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

std::uint64_t allocated_bytes() {
    // The sanitizer's count leaves out the freed memory that it holds back.
    if (&__sanitizer_get_current_allocated_bytes != nullptr) return __sanitizer_get_current_allocated_bytes();
    // mallinfo2 has size_t fields, where the older mallinfo has int fields that wrap on large
    // heaps.
    const struct mallinfo2 info = mallinfo2();
    // uordblks counts the bytes in use within the arenas; large blocks that malloc maps on their
    // own appear only in hblkhd, so both are needed.
    return static_cast<std::uint64_t>(info.uordblks) + static_cast<std::uint64_t>(info.hblkhd);
}

void undock(const ScenarioCtx& ctx) {
    act(ctx, [](OvWorld& w) { w.undock(); });
}
void set_pending_target(const ScenarioCtx& ctx, std::int64_t target) {
    act(ctx, [&](OvWorld& w) { w.set_pending_target(target); });
}

// An error can sit in two places: in the world, if it came after the step began, or in the
// runner's store, if it was caught at the start of a step. Both are emptied here.
std::string take_last_server_error(const ScenarioCtx& ctx) {
    std::string fresh;
    act(ctx, [&](OvWorld& w) { fresh = w.take_last_server_error(); });
    if (ctx.server_error == nullptr) return fresh;
    // The newer error wins: with "A" stored and "B" in the world this returns "B", "A" is dropped,
    // and the next take is empty.
    if (!fresh.empty()) *ctx.server_error = std::move(fresh);
    return std::exchange(*ctx.server_error, std::string());
}

bool local_player_present(const ScenarioCtx& ctx) {
    return read(ctx, false, [](const OvWorld& w) {
        const std::optional<std::uint64_t> id = w.local.local_player_id;
        // An id of 0 counts as not logged in, the same as no id at all.
        if (!id || *id == 0) return false;
        // A docked pilot counts as present without a ship in the world, so this test comes before
        // the ship lookup.
        if (w.docked_at() >= 0) return true;
        return w.world.ship(*id) != nullptr;
    });
}

std::int64_t nearest_station_id(const ScenarioCtx& ctx) {
    return read(ctx, std::int64_t{-1}, [](const OvWorld& w) -> std::int64_t {
        const Ship* ship = w.local_ship();
        if (ship == nullptr) return -1;
        const Station* best = nullptr;
        // Starting from the largest float lets the first station at an ordinary distance win.
        float best_d2 = std::numeric_limits<float>::max();
        for (const Station& s : w.world.stations) {
            const float dx = s.x - ship->x;
            const float dy = s.y - ship->y;
            const float d2 = dx * dx + dy * dy;
            // Squared distances order the stations just as true ones would, without a root. The
            // strict < keeps the earlier on a tie: from (0, 0), stations at (3, 4) and (0, 5) both
            // give 25 and the first stays.
            if (d2 < best_d2) {
                best_d2 = d2;
                best = &s;
            }
        }
        return best != nullptr ? static_cast<std::int64_t>(pack_id(best->id)) : -1;
    });
}

std::uint32_t ship_special_charges(const ScenarioCtx& ctx, std::int64_t player_id, std::int64_t slot) {
    return read(ctx, std::uint32_t{0}, [&](const OvWorld& w) {
        const SpecialSlot* s = special_slot(w, player_id, slot);
        // 0 stands for a used-up special as well as for a missing ship or slot; a scenario that
        // must tell them apart can ask ship_special_count.
        return s != nullptr ? s->count : 0U;
    });
}

std::uint8_t ship_special_max_charges(const ScenarioCtx& ctx, std::int64_t player_id, std::int64_t slot) {
    return read(ctx, std::uint8_t{0}, [&](const OvWorld& w) -> std::uint8_t {
        const SpecialSlot* s = special_slot(w, player_id, slot);
        if (s == nullptr) return 0;
        const SpecialDef* def = w.registry.find_special(s->def_id);
        if (def == nullptr) return 0;
        // A definition with 0 charges is reported as 1, so 0 is left to mean that something was
        // not found.
        return def->charges == 0 ? std::uint8_t{1} : def->charges;
    });
}

std::vector<std::uint64_t> owned_drone_ids(const ScenarioCtx& ctx, std::uint64_t owner_id) {
    return read(ctx, std::vector<std::uint64_t>{}, [&](const OvWorld& w) {
        std::vector<std::uint64_t> ids;
        for (const Ship& ship : w.world.ships) {
            const auto* drone = std::get_if<controller::Drone>(&ship.controller);
            // Three conditions: the ship is steered by a drone controller, it belongs to this
            // owner, and it is alive. A dead drone still in the world's list is not counted.
            if (drone != nullptr && drone->owner_id == owner_id && ship.alive()) ids.push_back(ship.id);
        }
        return ids;
    });
}

std::size_t owned_drone_count(const ScenarioCtx& ctx, std::uint64_t owner_id) {
    return owned_drone_ids(ctx, owner_id).size();
}

std::string hangar_module_at(const ScenarioCtx& ctx, std::string_view kind, std::int64_t slot) {
    return read(ctx, std::string(), [&](const OvWorld& w) -> std::string {
        if (kind == "shield") return w.hangar_shield_at(slot);
        if (kind == "capacitor") return w.hangar_capacitor_at(slot);
        if (kind == "generator") return w.hangar_generator_at(slot);
        // A misspelt kind ends here with the same empty text as a missing world, not with an
        // error.
        return {};
    });
}

}  // namespace ov::e2e

namespace ov::e2e {

void buy_module(const ScenarioCtx& ctx, const std::string& module_type, const std::string& def_id) {
    (void)take_last_server_error(ctx);
    // The method is found by its name at run time, so the compiler checks neither the spelling nor
    // the order of the arguments. Without a socket node nothing is sent, and the scenario notices
    // only when its wait runs out.
    call_socket(ctx, "send_buy_module", module_type, def_id);
}

void sell_module(const ScenarioCtx& ctx, const std::string& module_type, const std::string& def_id) {
    (void)take_last_server_error(ctx);
    call_socket(ctx, "send_sell_module", module_type, def_id);
}

void equip_module(const ScenarioCtx& ctx, std::int64_t hangar_slot, const std::string& module_type,
                  std::int64_t module_slot, const std::string& def_id) {
    (void)take_last_server_error(ctx);
    call_socket(ctx, "send_equip_module", hangar_slot, module_type, module_slot, def_id);
}

engine::Vector2 nearest_warp_gate_pos(const ScenarioCtx& ctx) {
    return read(ctx, engine::Vector2{}, [](const OvWorld& w) { return w.nearest_warp_gate_pos(); });
}
bool is_warp_gate_spinning_up(const ScenarioCtx& ctx) {
    return read(ctx, false, [](const OvWorld& w) { return w.is_warp_gate_spinning_up(); });
}
std::int64_t connected_zone_id(const ScenarioCtx& ctx) {
    return read(ctx, std::int64_t{0}, [](const OvWorld& w) { return w.connected_zone_id(); });
}
std::int64_t warp_gate_count(const ScenarioCtx& ctx) {
    return read(ctx, std::int64_t{0}, [](const OvWorld& w) { return w.warp_gate_count(); });
}
bool try_use_nearest_warp_gate(const ScenarioCtx& ctx) {
    // Stays false when there is no world, so the caller sees that as a refused gate.
    bool used = false;
    act(ctx, [&](OvWorld& w) { used = w.try_use_nearest_warp_gate(); });
    return used;
}

bool fly_to_nearest_gate(const ScenarioCtx& ctx) {
    const engine::Vector2 gate = nearest_warp_gate_pos(ctx);
    // The zero vector is the mark for "no gate", so both coordinates must be 0 to count as none: a
    // gate at (0, 500) is still flown to.
    if (gate.x == 0.0F && gate.y == 0.0F) return false;
    set_local_ship_position(ctx, gate.x, gate.y, 0.0F);
    return true;
}

// Shares the zero-vector mark with fly_to_nearest_gate, but gives no value in that case, so a
// missing gate cannot pass for a distance of 0. A ship at (100, 200) and a gate at (400, 600) give
// 500.
std::optional<float> distance_to_nearest_gate(const ScenarioCtx& ctx) {
    const engine::Vector2 gate = nearest_warp_gate_pos(ctx);
    if (gate.x == 0.0F && gate.y == 0.0F) return std::nullopt;
    const float dx = local_ship_x(ctx) - gate.x;
    const float dy = local_ship_y(ctx) - gate.y;
    return std::sqrt(dx * dx + dy * dy);
}

bool aim_at_nearest_asteroid(const ScenarioCtx& ctx, float offset) {
    // Measured from where the ship is now. Repeated calls, as in the AwaitCargo state, therefore
    // choose again after each move and turn to another rock once the first is gone.
    const engine::Vector2 rock = find_nearest_asteroid_pos(ctx, local_ship_x(ctx), local_ship_y(ctx));
    if (rock.x == 0.0F && rock.y == 0.0F) return false;
    // With the rock at (1000, 500) and an offset of 100 the ship is put at (900, 500).
    set_local_ship_position(ctx, rock.x - offset, rock.y, 0.0F);
    return true;
}

std::int64_t raw_minerals_in_bay(const ScenarioCtx& ctx) {
    // Reads the bay of the slot selected at this moment, so after a swap of ships the count is
    // that of the new hull.
    return hangar_cargo_qty(ctx, account_selected_slot(ctx), kRawMinerals);
}

// Can be called any number of times: the flag lets only the first call after a press reach the
// engine. It also leaves alone a fire key that the scenario pressed itself, outside the run.
void MiningRun::release_fire() {
    if (!fire_held) return;
    release_fire_gun();
    fire_held = false;
}

bool fly_to_nearest_cargo(const ScenarioCtx& ctx) {
    // The cargo drop follows the same zero-vector rule as gates and asteroids. MiningRun ignores a
    // false here and lets its wait for the bay decide.
    const engine::Vector2 drop = find_nearest_cargo_pos(ctx, local_ship_x(ctx), local_ship_y(ctx));
    if (drop.x == 0.0F && drop.y == 0.0F) return false;
    set_local_ship_position(ctx, drop.x, drop.y, 0.0F);
    return true;
}

}  // namespace ov::e2e

namespace ov::e2e {

void set_local_ship_team(const ScenarioCtx& ctx, std::int64_t team) {
    act(ctx, [&](OvWorld& w) { w.set_local_ship_team(team); });
}

std::int64_t station_team_at(const ScenarioCtx& ctx, std::int64_t index) {
    return read(ctx, std::int64_t{-1}, [&](const OvWorld& w) { return w.station_team_at(index); });
}

std::int64_t first_hostile_station(const ScenarioCtx& ctx) {
    // The own team is read once, before the loop. With own team 1 and station teams 1, 1, 0, 2 the
    // result is 2. That is an index for calls such as station_shield_hp_at; dock_at wants an id,
    // which station_id_at gives for it.
    const std::int64_t own = local_ship_team(ctx);
    const std::int64_t stations = station_count(ctx);
    for (std::int64_t i = 0; i < stations; ++i)
        if (station_team_at(ctx, i) != own) return i;
    return -1;
}

}  // namespace ov::e2e
