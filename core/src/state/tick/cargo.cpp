// Cargo floating in space and the ships that collect it. In client mode a ship in reach is only reported; the drop
// goes when the server says so.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/num.h"
#include "state/missing_defs.h"
#include "state/tick/passes.h"

namespace ov {

namespace {

// In seconds, as a drop's age grows by dt.
constexpr float kDropLifetime = 60.0F;
constexpr float kAiMinReach = 250.0F;

// Adds the drop to the collector's active hangar loadout when everything needed is there and it fits.
bool credit_drop(World& world, const Registry& registry, std::uint64_t ship_id, const CargoDropRecord& drop) {
    // All checks come before the first write, so a false return leaves the loadout untouched. The
    // selected slot may lie past the hangar's end or be empty; both refuse the drop.
    Player* player = world.player(ship_id);
    if (player == nullptr || player->selected_slot >= player->hangar.size()) return false;
    auto& slot = player->hangar[player->selected_slot];
    if (!slot) return false;
    const ShipDef* hull = registry.find_ship(slot->ship_def_id);
    if (hull == nullptr) return false;
    std::uint32_t held = 0;
    for (const SlotData& c : slot->cargo) held = saturating_add(held, c.quantity);
    // A drop is taken whole or not at all: with a capacity of 100, holding 80 accepts 20 more and
    // holding 90 refuses them. The sum saturates because a wrapped one would look small and pass.
    if (saturating_add(held, drop.quantity) > hull->cargo_capacity) return false;
    auto it = std::find_if(slot->cargo.begin(), slot->cargo.end(),
                           [&](const SlotData& c) { return c.def_id == drop.def_id; });
    // Stacks merge by definition id alone; an existing stack keeps its own source station.
    if (it != slot->cargo.end()) {
        it->quantity = saturating_add(it->quantity, drop.quantity);
    } else {
        slot->cargo.push_back(
            SlotData{.def_id = drop.def_id, .quantity = drop.quantity, .source_station = std::nullopt});
    }
    return true;
}

}  // namespace

void pickup_cargo_drops(World& world, const Registry& registry, bool client, float dt,
                        std::vector<WorldEvent>& events) {
    // Ageing comes before collection, so a drop that reaches its lifetime in this tick can no
    // longer be picked up. The client leaves ages alone.
    if (!client) {
        for (CargoDropRecord& d : world.cargo_drops) d.age += dt;
        std::erase_if(world.cargo_drops, [](const CargoDropRecord& d) { return d.age >= kDropLifetime; });
    }
    if (world.ships.empty() || world.cargo_drops.empty()) return;

    // Every ship is a candidate, alive or not; a hull the registry lacks has no reach.
    std::vector<float> hull_reach(world.ships.size(), std::numeric_limits<float>::quiet_NaN());
    for (std::size_t i = 0; i < world.ships.size(); ++i) {
        const Ship& s = world.ships[i];
        const ShipDef* hull = require_def(registry.find_ship(s.ship_def_id), "ships", s.ship_def_id);
        // The reach stays NaN rather than 0, because the drop's own pickup radius would still be
        // added to a 0.
        if (hull == nullptr) continue;
        // Computer-controlled ships collect from at least 250 away: a hull radius of 40 counts as
        // 250, one of 300 stays 300.
        hull_reach[i] =
            s.owner_kind == OwnerKind::Ai ? fmax(hull->collider_radius, kAiMinReach) : hull->collider_radius;
    }
    std::vector<std::pair<std::size_t, std::uint64_t>> records;
    for (std::size_t di = 0; di < world.cargo_drops.size(); ++di) {
        const CargoDropRecord& d = world.cargo_drops[di];
        std::optional<std::size_t> best;
        float best_d = 0;
        for (std::size_t i = 0; i < world.ships.size(); ++i) {
            if (std::isnan(hull_reach[i])) continue;
            const Ship& s = world.ships[i];
            const float reach = hull_reach[i] + d.pickup_radius;
            const float dx = s.x - d.x, dy = s.y - d.y;
            const float d2 = dx * dx + dy * dy;
            // Negated so that a NaN distance is rejected too.
            if (!(d2 <= reach * reach)) continue;
            // The strict comparison gives a tie to the ship earlier in the list.
            if (!best || d2 < best_d) {
                best = i;
                best_d = d2;
            }
        }
        if (best) records.emplace_back(di, world.ships[*best].id);
    }
    // Highest index first, because removal moves the last drop into the gap. With five drops and
    // records for 1 and 4, removing 1 first would move drop 4 to index 1 and leave its record
    // pointing past the end.
    std::stable_sort(records.begin(), records.end(), [](const auto& a, const auto& b) { return a.first > b.first; });

    for (const auto& [di, ship_id] : records) {
        if (di >= world.cargo_drops.size()) continue;
        if (client) {
            const CargoDropRecord& d = world.cargo_drops[di];
            events.emplace_back(event::CargoPickedUp{
                .fire_id = d.fire_id, .def_id = d.def_id, .picker_id = ship_id, .quantity = d.quantity});
            continue;
        }
        CargoDropRecord drop = std::move(world.cargo_drops[di]);
        // The test avoids moving the last drop onto itself.
        if (di + 1 != world.cargo_drops.size()) world.cargo_drops[di] = std::move(world.cargo_drops.back());
        world.cargo_drops.pop_back();
        if (credit_drop(world, registry, ship_id, drop)) {
            events.emplace_back(event::CargoPickedUp{
                .fire_id = drop.fire_id, .def_id = drop.def_id, .picker_id = ship_id, .quantity = drop.quantity});
        } else {
            // A refused drop returns with its age intact, at the end of the list, where it cannot
            // disturb the lower indices still to come. The next nearest ship is not tried in this
            // call.
            world.cargo_drops.push_back(std::move(drop));
        }
    }
}

}  // namespace ov
