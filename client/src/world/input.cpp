// The player's keys and mouse, as the local ship's controls and a few one-shot actions. While a control holds the
// keyboard focus (the player is typing in the chat) the game keys do nothing.
#include <utility>

#include "world/world.h"

namespace ov {

namespace {

// Turns held keys and clicks into the local ship's `ShipInput`. A left click is only noted, as a
// target code in `input.pending_target`, and `read_local_controls` hands it over at its next call,
// once. The right-button aim reaches it the same way through `input.aim_angle`, set earlier in the
// physics step. Both readers of clicks and controls ask `is_text_input_focused` first.
constexpr std::int64_t kKeyOne = 49;  // engine key codes of 1 to 9 follow on
constexpr std::int64_t kLeftButton = 1;
constexpr std::uint32_t kStationTargetBit = 0x8000'0000U;

bool held(const engine::Input& input, std::string_view action) { return input.is_action_pressed(action); }

}  // namespace

namespace world {

bool is_text_input_focused() {
    auto tree = engine::cast<engine::SceneTree>(engine::Engine::singleton().get_main_loop());
    if (!tree) return false;
    auto root = tree.get_root();
    return root && static_cast<bool>(root.gui_get_focus_owner());
}

}  // namespace world

ShipInput OvWorld::read_local_controls() {
    if (world::is_text_input_focused()) {
        // A click or aim left from before the typing is dropped here, so it can't take effect when
        // the focus goes.
        input.pending_target = -1;
        input.aim_angle.reset();
        return {};
    }
    const auto keys = engine::Input::singleton();
    ShipInput out;
    // Opposite keys cancel: left and right together give -1 + 1 = 0.
    out.steer = (held(keys, "steer_left") ? -1.0F : 0.0F) + (held(keys, "steer_right") ? 1.0F : 0.0F);
    out.thrust = held(keys, "accelerate") ? 1.0F : held(keys, "deaccelerate") ? -1.0F : 0.0F;
    out.afterburners = held(keys, "afterburners");
    // Afterburners alone mean full forward thrust; with "deaccelerate" held the thrust is already
    // -1 and stays so.
    if (out.afterburners && out.thrust == 0.0F) out.thrust = 1.0F;
    out.fire_guns = held(keys, "fire_gun");
    out.fire_missile = held(keys, "fire_missile");
    out.cycle_target = keys.is_action_just_pressed("next_target")       ? std::int8_t{1}
                       : keys.is_action_just_pressed("previous_target") ? std::int8_t{-1}
                                                                        : std::int8_t{0};
    // The first number key that went down since the last reading wins; the keys after it wait for the next one.
    for (std::uint32_t k = 0; k < input.number_key_latch.size(); ++k) {
        if (!keys.is_key_pressed(kKeyOne + k)) {
            input.number_key_latch[k] = false;
            continue;
        }
        const bool was_down = std::exchange(input.number_key_latch[k], true);
        if (!was_down) {
            out.activate_special = k;
            break;
        }
    }
    if (input.pending_target >= 0) {
        out.select_target = static_cast<std::uint32_t>(input.pending_target);
        input.pending_target = -1;
    }
    // Taking the aim empties it, so one aim serves one reading unless the physics step sets it
    // again.
    out.turret_aim = std::exchange(input.aim_angle, std::nullopt);
    return out;
}

// Opposed keys are both listed here, not cancelled: shield up with both steering keys held gives
// "SLR". Nothing is consumed, so it can follow `read_local_controls` in the same step.
std::string OvWorld::read_local_movement(bool shield_up) const {
    const auto keys = engine::Input::singleton();
    std::string out;
    if (shield_up) out += 'S';
    if (held(keys, "accelerate")) out += 'U';
    if (held(keys, "deaccelerate")) out += 'D';
    if (held(keys, "steer_left")) out += 'L';
    if (held(keys, "steer_right")) out += 'R';
    if (held(keys, "afterburners")) out += 'A';
    return out;
}

void OvWorld::unhandled_input(const engine::Ref<engine::InputEvent>& event) {
    auto click = event.cast<engine::InputEventMouseButton>();
    if (!click || click->get_button_index() != kLeftButton || !click->is_pressed()) return;
    if (world::is_text_input_focused() || !local.local_player_id) return;
    const auto mouse = mouse_world_position();
    if (!mouse) return;

    std::optional<std::int64_t> best;
    float best_d2 = 0;
    // Keeps the nearest candidate whose 1.5-radius circle holds the click: radius 20 reaches 30,
    // so a click 25 away passes (625 against 900). The negated tests also reject NaN. On a tie the
    // earlier candidate stays, so ships go before stations.
    const auto consider = [&](std::int64_t value, float r, float x, float y) {
        if (!(r > 0)) return;
        const float dx = x - mouse->x;
        const float dy = y - mouse->y;
        const float d2 = dx * dx + dy * dy;
        const float reach = 1.5F * r;
        if (!(reach * reach >= d2)) return;
        if (!best || d2 < best_d2) {
            best = value;
            best_d2 = d2;
        }
    };
    for (const auto& ship : world.ships) {
        if (ship.id == *local.local_player_id) continue;
        if (const ShipDef* hull = registry.find_ship(ship.ship_def_id)) {
            consider(static_cast<std::int64_t>(ship.id), hull->collider_radius, ship.x, ship.y);
        }
    }
    for (const auto& station : world.stations) {
        if (!(station.structure_hp > 0)) continue;
        if (const StationDef* def = registry.find_station(station.def_id)) {
            // The high bit marks a station: seq 5 becomes 0x80000005, still positive as 64 bits,
            // so it passes the `>= 0` test.
            consider(static_cast<std::int64_t>(station.id.seq | kStationTargetBit), def->radius, station.x, station.y);
        }
    }
    // A click on nothing stores 0, not -1, so the next reading still sets `select_target`, to 0.
    input.pending_target = best.value_or(0);
}

}  // namespace ov
