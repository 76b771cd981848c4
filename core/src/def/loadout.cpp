/*
 * Turns a hull id and a pick mode into a filled loadout, and adds up what a loadout or a ship
 * costs. build_loadout finds the hull, gathers the candidates of one module kind at a time, lets
 * pick choose an id from them and copies that id into the slots of that kind. Both loadout_value
 * overloads flatten their record into lists of ids and hand them to loadout_cost_sum, which does
 * the pricing. Ids travel as views into the registry or the record, so these must stay alive while
 * the work runs.
 */
#include "def/loadout.h"

#include "common/num.h"
#include "state/world.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>
#include <variant>

namespace ov {

namespace {

// The id is a view of the table's own key, not of a copy, so a candidate is valid only as long as
// that table. A max_tier of 2 lets tiers 0, 1 and 2 through.
template <class Def>
std::vector<LoadoutCandidate> module_candidates(const DefMap<Def>& table, std::uint8_t max_tier) {
    std::vector<LoadoutCandidate> out;
    for (const auto& [id, def] : table)
        if (def.tier <= max_tier) out.push_back({.def_id = id, .key = def.tier, .cost = def.cost});
    return out;
}

// Chooses in two steps: first a key by its rank, then a price among the candidates with that key.
// So Cheapest still puts tier before price: a tier 0 module at 500 beats a tier 1 module at 100.
std::optional<std::string_view> pick(const std::vector<LoadoutCandidate>& candidates, LoadoutPick mode) {
    if (candidates.empty()) return std::nullopt;
    std::vector<std::int64_t> keys;
    keys.reserve(candidates.size());
    for (const auto& c : candidates) keys.push_back(c.key);
    // Sorting has to come first, since std::unique drops only neighbouring duplicates. Tiers 3, 1,
    // 0, 1 become the keys 0, 1, 3, so SecondBest lands on tier 1: it ranks tiers, not modules.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    // At least 1 after the early return above, so n - 1 cannot wrap around.
    const std::size_t n = keys.size();
    std::int64_t target = 0;
    switch (mode) {
        case LoadoutPick::Best:
            target = keys[n - 1];
            break;
        case LoadoutPick::SecondBest:
            target = n >= 2 ? keys[n - 2] : keys[0];
            break;
        case LoadoutPick::Middle:
            // An even count takes the upper of the two middle keys: index 1 of 2, index 2 of 4.
            target = keys[n / 2];
            break;
        case LoadoutPick::Cheapest:
            target = keys[0];
            break;
    }

    const LoadoutCandidate* chosen = nullptr;
    for (const auto& c : candidates) {
        if (c.key != target) continue;
        if (chosen == nullptr || (mode == LoadoutPick::Cheapest ? c.cost < chosen->cost : c.cost >= chosen->cost))
            chosen = &c;
    }
    // The target was copied from a candidate's key, so the loop has matched at least once and
    // chosen is not null.
    return chosen->def_id;
}

// The first argument serves as the noun and as part of the field name: "gun" with tier 2 for hull
// 'x' reads "no gun fits ship 'x' (max_gun_tier=2)".
[[noreturn]] void no_fit(std::string_view what, std::string_view hull_id, std::uint8_t tier) {
    throw std::logic_error(fmt::format("no {} fits ship '{}' (max_{}_tier={})", what, hull_id, what, tier));
}

// Reads the null of a failed find_ lookup as a price of 0, so loadout_cost_sum can add ids without
// checking them first.
template <class Def>
std::uint64_t price(const Def* def) {
    return def == nullptr ? 0 : def->cost;
}

}  // namespace

std::vector<LoadoutCandidate> gun_candidates(const Registry& registry, const ShipDef& hull) {
    return module_candidates(registry.guns(), hull.max_gun_tier);
}
std::vector<LoadoutCandidate> shield_candidates(const Registry& registry, const ShipDef& hull) {
    return module_candidates(registry.shields(), hull.max_shield_tier);
}
std::vector<LoadoutCandidate> capacitor_candidates(const Registry& registry, const ShipDef& hull) {
    return module_candidates(registry.capacitors(), hull.max_capacitor_tier);
}
std::vector<LoadoutCandidate> generator_candidates(const Registry& registry, const ShipDef& hull) {
    return module_candidates(registry.generators(), hull.max_generator_tier);
}

std::vector<LoadoutCandidate> damage_missile_candidates(const Registry& registry) {
    std::vector<LoadoutCandidate> out;
    for (const auto& [id, def] : registry.missiles()) {
        const auto* damage = std::get_if<effect::Damage>(&def.effect);
        if (damage == nullptr) continue;
        // Truncation can merge ranks: damages of 10.2 and 10.9 both get key 10 and count as one
        // key in pick.
        out.push_back({.def_id = id, .key = saturating_cast<std::int64_t>(damage->overflow_damage), .cost = 0});
    }
    return out;
}

std::optional<std::string_view> pick_loadout_def(const std::vector<LoadoutCandidate>& candidates, LoadoutPick mode) {
    return pick(candidates, mode);
}

// Missiles all cost 0 as candidates, so Cheapest takes the first with the target damage and the others the last.
std::optional<std::string_view> pick_missile_def(const std::vector<LoadoutCandidate>& candidates, LoadoutPick mode) {
    return pick(candidates, mode);
}

std::optional<ShipLoadout> build_loadout(const Registry& registry, std::string_view hull_id, LoadoutPick mode) {
    const ShipDef* hull = registry.find_ship(hull_id);
    if (hull == nullptr) return std::nullopt;

    // The candidate list is a temporary that is gone after this statement, but the chosen id views
    // the registry's key and stays valid. A fitting gun is required even when the hull has no gun
    // or turret slots.
    const auto gun = pick_loadout_def(gun_candidates(registry, *hull), mode);
    if (!gun) no_fit("gun", hull_id, hull->max_gun_tier);
    const auto shield = pick_loadout_def(shield_candidates(registry, *hull), mode);
    if (!shield) no_fit("shield", hull_id, hull->max_shield_tier);
    const auto capacitor = pick_loadout_def(capacitor_candidates(registry, *hull), mode);
    if (!capacitor) no_fit("capacitor", hull_id, hull->max_capacitor_tier);
    const auto generator = pick_loadout_def(generator_candidates(registry, *hull), mode);
    if (!generator) no_fit("generator", hull_id, hull->max_generator_tier);
    // No hull limit applies to missiles, so a miss here concerns the registry as a whole and the
    // error names no hull.
    const auto missile = pick_missile_def(damage_missile_candidates(registry), mode);
    if (!missile) throw std::logic_error("no damage missile exists in registry");

    ShipLoadout out;
    // The ids are copied into strings here, so the finished loadout does not depend on the
    // registry's lifetime.
    out.ship_def_id = std::string(hull_id);
    out.shield_id = std::string(*shield);
    out.capacitor_id = std::string(*capacitor);
    out.generator_id = std::string(*generator);
    // Turrets carry the forward guns' type.
    out.guns.assign(hull->gun_slots, std::string(*gun));
    out.turrets.assign(hull->turret_slots, std::string(*gun));
    out.missiles.assign(hull->missile_banks,
                        SlotData{.def_id = std::string(*missile), .quantity = hull->missiles_per_bank()});
    return out;
}

std::optional<ShipLoadout> build_loadout_best(const Registry& registry, std::string_view hull_id) {
    return build_loadout(registry, hull_id, LoadoutPick::Best);
}

std::optional<ShipLoadout> build_loadout_cheapest(const Registry& registry, std::string_view hull_id) {
    return build_loadout(registry, hull_id, LoadoutPick::Cheapest);
}

std::uint64_t loadout_cost_sum(std::string_view hull_id, std::string_view shield_id, std::string_view capacitor_id,
                               std::string_view generator_id, const std::vector<std::string_view>& guns,
                               const std::vector<std::string_view>& turrets,
                               const std::vector<std::string_view>& missiles,
                               const std::vector<std::string_view>& specials, const Registry& registry) {
    // Ids here come from loadouts and ships the server sent: a missing one is worth nothing rather than an error.
    std::uint64_t total = 0;
    // Saturating, so an enormous sum stays at the top of the 64-bit range instead of wrapping to a
    // small price.
    auto add = [&total](std::uint64_t cost) { total = saturating_add(total, cost); };
    add(price(registry.find_ship(hull_id)));
    add(price(registry.find_shield(shield_id)));
    add(price(registry.find_capacitor(capacitor_id)));
    add(price(registry.find_generator(generator_id)));
    for (std::string_view id : guns) add(price(registry.find_gun(id)));
    // Turret ids are looked up in the gun table. Repeats count each time: three turrets of a gun
    // costing 200 add 600.
    for (std::string_view id : turrets) add(price(registry.find_gun(id)));
    // This is the missile's own price from its record, not the 0 it carries as a loadout
    // candidate.
    for (std::string_view id : missiles) add(price(registry.find_missile(id)));
    for (std::string_view id : specials) add(price(registry.find_special(id)));
    return total;
}

std::uint64_t loadout_value(const ShipLoadout& loadout, const Registry& registry) {
    auto ids = [](const auto& list) {
        std::vector<std::string_view> out;
        out.reserve(list.size());
        for (const auto& item : list) {
            // Guns and turrets are plain strings here, while missiles and specials are records
            // with a def_id. The choice must be made at compile time, because a string has no
            // def_id member to name.
            if constexpr (std::is_same_v<std::decay_t<decltype(item)>, std::string>) {
                out.emplace_back(item);
            } else {
                out.emplace_back(item.def_id);
            }
        }
        return out;
    };
    return loadout_cost_sum(loadout.ship_def_id, loadout.shield_id, loadout.capacitor_id, loadout.generator_id,
                            ids(loadout.guns), ids(loadout.turrets), ids(loadout.missiles), ids(loadout.specials),
                            registry);
}

// Can differ from the value of the loadout the ship was built from: ship_from_loadout puts the
// default gun where an id is empty or absent, and drops gun ids beyond the hull's mounts.
std::uint64_t loadout_value(const Ship& ship, const Registry& registry) {
    auto ids = [](const auto& slots) {
        std::vector<std::string_view> out;
        out.reserve(slots.size());
        for (const auto& slot : slots) out.emplace_back(slot.def_id);
        return out;
    };
    return loadout_cost_sum(ship.ship_def_id, ship.shield_id, ship.capacitor_id, ship.generator_id, ids(ship.guns),
                            ids(ship.turrets), ids(ship.missiles), ids(ship.specials), registry);
}

}  // namespace ov
