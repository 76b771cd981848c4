#pragma once
// Default loadouts and what a loadout is worth.
//
// build_loadout equips a hull from the module tables by a pick mode: one gun type for every forward gun and
// turret, one shield, capacitor and generator, one damage missile in every bank. Modules are ranked by tier within
// the hull's limits, missiles by their overflow damage.
#include "common/fields.h"
#include "def/registry.h"
#include "state/loadout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ov {

struct Ship;

// Which candidate a default loadout takes: among the distinct keys, the highest, the second highest (the only
// one when there is one), the one at index count / 2 in ascending order, or the lowest. Within the chosen key the
// dearest candidate wins, the last of equals, except with Cheapest: the cheapest, the first of equals.
OV_ENUM(LoadoutPick, Best, SecondBest, Middle, Cheapest)

struct LoadoutCandidate {
    std::string_view def_id;  // points into the registry
    std::int64_t key = 0;     // a module's tier; a missile's overflow damage, truncated
    std::uint64_t cost = 0;   // a module's price; 0 for every missile
};

// The qualifying rows of one table, in the registry's iteration order: modules whose tier is within the hull's
// limit, and missiles whose effect is damage.
std::vector<LoadoutCandidate> gun_candidates(const Registry& registry, const ShipDef& hull);
std::vector<LoadoutCandidate> shield_candidates(const Registry& registry, const ShipDef& hull);
std::vector<LoadoutCandidate> capacitor_candidates(const Registry& registry, const ShipDef& hull);
std::vector<LoadoutCandidate> generator_candidates(const Registry& registry, const ShipDef& hull);
std::vector<LoadoutCandidate> damage_missile_candidates(const Registry& registry);

// The chosen def id, or nothing from an empty list.
std::optional<std::string_view> pick_loadout_def(const std::vector<LoadoutCandidate>& candidates, LoadoutPick pick);
std::optional<std::string_view> pick_missile_def(const std::vector<LoadoutCandidate>& candidates, LoadoutPick pick);

// The hull's default loadout: guns and turrets, shield, capacitor, generator and missile banks filled, no specials
// and no cargo. Nothing for a hull the registry lacks: hull ids reach here from the zone server. Tables without a
// tier-0 module of some kind or without damage missiles break an invariant and throw std::logic_error.
std::optional<ShipLoadout> build_loadout(const Registry& registry, std::string_view hull_id, LoadoutPick pick);
std::optional<ShipLoadout> build_loadout_best(const Registry& registry, std::string_view hull_id);
std::optional<ShipLoadout> build_loadout_cheapest(const Registry& registry, std::string_view hull_id);

// The price of everything fitted: hull, shield, capacitor, generator, each gun and turret, each missile bank and
// each special once whatever its quantity. Cargo is not counted. An empty id, or one its table lacks, adds nothing.
std::uint64_t loadout_cost_sum(std::string_view hull_id, std::string_view shield_id, std::string_view capacitor_id,
                               std::string_view generator_id, const std::vector<std::string_view>& guns,
                               const std::vector<std::string_view>& turrets,
                               const std::vector<std::string_view>& missiles,
                               const std::vector<std::string_view>& specials, const Registry& registry);

// What a loadout record, or a ship in play, is worth by loadout_cost_sum.
std::uint64_t loadout_value(const ShipLoadout& loadout, const Registry& registry);
std::uint64_t loadout_value(const Ship& ship, const Registry& registry);

}  // namespace ov
