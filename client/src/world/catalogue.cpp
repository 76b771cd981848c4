/*
 * Turns registry definitions and the cached hangar into strings, numbers and summaries. The sale
 * lists share one path: sorted() orders pointers into a table, dump() skips what is not
 * purchasable, and a record function formats each line. The HangarView methods check the slot
 * before they index a per-slot array, and go to the registry only for a name or a definition.
 * Nothing is kept between calls, so each one walks the tables or lists again. A failed lookup
 * mostly gives an empty value or the bare id, but ship_def_summary throws.
 */
#include "world/catalogue.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>

#include "def/loadout.h"

namespace ov::world {

namespace {

// The table's ids in byte order: std::string compares its chars as unsigned, which is what the screens rely on
// ("capacitor10" before "capacitor2", "seek3" before "seek_st").
template <class Def>
std::vector<const Def*> sorted(const DefMap<Def>& table) {
    // Pointers into the table, not copies: they hold only while the registry's table stays
    // unchanged, so dump() uses them up before it returns.
    std::vector<const Def*> defs;
    defs.reserve(table.size());
    for (const auto& [id, def] : table) defs.push_back(&def);
    std::sort(defs.begin(), defs.end(), [](const Def* a, const Def* b) { return a->id < b->id; });
    return defs;
}

// Formats the definitions one by one in id order; `record` decides the columns, so the filter and
// the order are the same for every list.
template <class Def, class Record>
std::vector<std::string> dump(const DefMap<Def>& table, Record record) {
    std::vector<std::string> out;
    for (const Def* def : sorted(table)) {
        // Checked at compile time for each Def: a type without a `purchasable` member skips the
        // filter and is listed whole, instead of failing to compile.
        if constexpr (requires { def->purchasable; }) {
            if (!def->purchasable) continue;
        }
        out.push_back(record(*def));
    }
    return out;
}

template <class Def>
std::string tiered(const Def& def) {
    return fmt::format("{}\t{}\t{}\t{}", def.id, def.name, def.tier, def.cost);
}

// The literal 0 stands in the tier column, so that cost stays the fourth field, just as in
// tiered().
template <class Def>
std::string untiered(const Def& def) {
    return fmt::format("{}\t{}\t0\t{}", def.id, def.name, def.cost);
}

// A negative value wraps to a huge one (-1 becomes 18446744073709551615), so a single `<` against
// the size rejects both ends of the range.
std::uint64_t index_of(std::int64_t value) { return static_cast<std::uint64_t>(value); }

// Points into the list itself, so the result is good only until the list changes; null means out
// of range.
template <class T>
const T* at(const std::vector<T>& list, std::int64_t index) {
    return index_of(index) < list.size() ? &list[index_of(index)] : nullptr;
}

// Null when the cache has no entry for the type. The callers answer that just as they answer an
// empty list.
const std::vector<std::string>* inventory(const HangarCache& hangar, std::string_view module_type) {
    auto it = hangar.module_inventory.find(std::string(module_type));
    return it == hangar.module_inventory.end() ? nullptr : &it->second;
}

}  // namespace

std::vector<std::string> gun_defs_dump(const Registry& registry) { return dump(registry.guns(), tiered<GunDef>); }
std::vector<std::string> shield_defs_dump(const Registry& registry) {
    return dump(registry.shields(), tiered<ShieldDef>);
}
std::vector<std::string> capacitor_defs_dump(const Registry& registry) {
    return dump(registry.capacitors(), tiered<CapacitorDef>);
}
std::vector<std::string> generator_defs_dump(const Registry& registry) {
    return dump(registry.generators(), tiered<GeneratorDef>);
}
std::vector<std::string> missile_defs_dump(const Registry& registry) {
    return dump(registry.missiles(), untiered<MissileDef>);
}
std::vector<std::string> special_defs_dump(const Registry& registry) {
    return dump(registry.specials(), untiered<SpecialDef>);
}
std::vector<std::string> trade_good_defs_dump(const Registry& registry) {
    return dump(registry.trade_goods(),
                [](const TradeGoodDef& def) { return fmt::format("{}\t{}\t{}", def.id, def.name, def.base_cost); });
}

// The first table that holds the id wins. Trade goods are not searched, so the id of one comes
// back unchanged unless a module shares it.
std::string def_name(const Registry& registry, std::string_view def_id) {
    if (def_id.empty()) return {};
    if (const auto* def = registry.find_gun(def_id)) return def->name;
    if (const auto* def = registry.find_shield(def_id)) return def->name;
    if (const auto* def = registry.find_capacitor(def_id)) return def->name;
    if (const auto* def = registry.find_generator(def_id)) return def->name;
    if (const auto* def = registry.find_missile(def_id)) return def->name;
    if (const auto* def = registry.find_special(def_id)) return def->name;
    return std::string(def_id);
}

// Two different fits feed one summary: the cost belongs to the cheapest, while the weapon, shield,
// energy and charge rate belong to the best. The cost is therefore not the price of the stats
// beside it.
ShipDefSummary ship_def_summary(const Registry& registry, const std::string& hull_id, const ShipDef& hull) {
    // Both loadouts are built from a hull the registry holds, out of the registry's own modules: the strict
    // lookups below cannot miss unless the content tables are broken.
    const std::optional<ShipLoadout> best = build_loadout_best(registry, hull_id);
    const std::optional<ShipLoadout> cheapest = build_loadout_cheapest(registry, hull_id);
    if (!best || !cheapest) throw InvalidDefinitionId(DefKind::Ship, hull_id, lookup_place(DefKind::Ship));
    ShipDefSummary out;
    out.ship_def_id = hull_id;
    out.name = hull.name;
    // front() on an empty vector is undefined, so a fit without guns is caught first and gets an
    // empty name.
    out.top_weapon = best->guns.empty() ? std::string{} : registry.gun(best->guns.front()).name;
    out.cost = static_cast<std::int64_t>(loadout_value(*cheapest, registry));
    out.rotation = hull.turn_rate;
    out.max_speed = hull.max_velocity;
    out.aft_speed = hull.afterburner_speed;
    out.acceleration = hull.acceleration;
    out.max_structure = hull.max_structure;
    out.max_shield = registry.shield(best->shield_id).max_hp;
    out.max_energy = registry.capacitor(best->capacitor_id).max_energy;
    out.max_charge_rate = registry.generator(best->generator_id).recharge_rate;
    out.max_cargo = hull.cargo_capacity;
    out.is_capital = hull.is_capital ? 1 : 0;
    out.hard_points = hull.gun_slots;
    out.turrets = hull.turret_slots;
    return out;
}

// Unlike the dumps, this list is not sorted by id. An exception from one hull's summary ends the
// whole call, with no partial list.
std::vector<ShipDefSummary> ship_def_list(const Registry& registry) {
    std::vector<ShipDefSummary> out;
    for (const auto& [id, hull] : registry.ships()) {
        if (hull.purchasable) out.push_back(ship_def_summary(registry, id, hull));
    }
    return out;
}

const ShipDef* HangarView::hull(std::int64_t slot) const {
    if (index_of(slot) >= kHangarSlots) return nullptr;
    const auto& id = hangar.hangar_ships[index_of(slot)];
    return id ? registry.find_ship(*id) : nullptr;
}

// A hull the registry lacks still shows, under its bare id; an empty result means an empty slot or
// one out of range.
std::string HangarView::ship_name(std::int64_t slot) const {
    if (index_of(slot) >= kHangarSlots) return {};
    const auto& id = hangar.hangar_ships[index_of(slot)];
    if (!id) return {};
    const ShipDef* def = registry.find_ship(*id);
    return def ? def->name : *id;
}

std::string HangarView::ship_def(std::int64_t slot) const {
    if (index_of(slot) >= kHangarSlots) return {};
    return hangar.hangar_ships[index_of(slot)].value_or(std::string{});
}

// Gives the stored id as it stands, without asking whether the slot holds a hull or the registry
// knows the id. The capacitor and generator readers do the same.
std::string HangarView::shield(std::int64_t slot) const {
    return index_of(slot) < kHangarSlots ? hangar.hangar_shields[index_of(slot)] : std::string{};
}
std::string HangarView::capacitor(std::int64_t slot) const {
    return index_of(slot) < kHangarSlots ? hangar.hangar_capacitors[index_of(slot)] : std::string{};
}
std::string HangarView::generator(std::int64_t slot) const {
    return index_of(slot) < kHangarSlots ? hangar.hangar_generators[index_of(slot)] : std::string{};
}

namespace {
// The slot is checked before per_slot is indexed, then at() checks the index against that slot's
// own list. With two guns in slot 0, index 1 gives the second, while 2 and -1 give "".
template <class List>
std::string entry_of(const List& per_slot, std::int64_t slot, std::int64_t index) {
    if (index_of(slot) >= kHangarSlots) return {};
    const std::string* id = at(per_slot[index_of(slot)], index);
    return id ? *id : std::string{};
}
template <class List>
std::int64_t count_of(const List& per_slot, std::int64_t slot) {
    return index_of(slot) < kHangarSlots ? static_cast<std::int64_t>(per_slot[index_of(slot)].size()) : 0;
}
}  // namespace

std::string HangarView::gun(std::int64_t slot, std::int64_t gun_slot) const {
    return entry_of(hangar.hangar_guns, slot, gun_slot);
}
std::string HangarView::turret(std::int64_t slot, std::int64_t turret_slot) const {
    return entry_of(hangar.hangar_turrets, slot, turret_slot);
}
std::string HangarView::special(std::int64_t slot, std::int64_t special_slot) const {
    return entry_of(hangar.hangar_specials, slot, special_slot);
}
// Banks are structs rather than plain ids, so entry_of() cannot serve them; the same two range
// checks are made here.
std::string HangarView::missile_bank(std::int64_t slot, std::int64_t bank_slot) const {
    if (index_of(slot) >= kHangarSlots) return {};
    const MissileBank* bank = at(hangar.hangar_missile_banks[index_of(slot)], bank_slot);
    return bank ? fmt::format("{}\t{}", bank->def_id, bank->qty) : std::string{};
}
std::int64_t HangarView::gun_count(std::int64_t slot) const { return count_of(hangar.hangar_guns, slot); }
std::int64_t HangarView::turret_count(std::int64_t slot) const { return count_of(hangar.hangar_turrets, slot); }
std::int64_t HangarView::missile_bank_count(std::int64_t slot) const {
    return count_of(hangar.hangar_missile_banks, slot);
}
std::int64_t HangarView::cargo_stack_count(std::int64_t slot) const { return count_of(hangar.hangar_cargo, slot); }

// One line per stack in the cache's order, without merging. A good the registry lacks repeats its
// id in the name column, so the line keeps three fields.
std::vector<std::string> HangarView::cargo_dump(std::int64_t slot) const {
    std::vector<std::string> out;
    if (index_of(slot) >= kHangarSlots) return out;
    for (const CargoStack& stack : hangar.hangar_cargo[index_of(slot)]) {
        const TradeGoodDef* good = registry.find_trade_good(stack.def_id);
        out.push_back(fmt::format("{}\t{}\t{}", stack.def_id, good ? good->name : stack.def_id, stack.qty));
    }
    return out;
}

// The first stack with this id gives the answer and later ones are not added. Zero also stands for
// a slot out of range or a good not carried.
std::int64_t HangarView::cargo_qty(std::int64_t slot, std::string_view def_id) const {
    if (index_of(slot) >= kHangarSlots) return 0;
    for (const CargoStack& stack : hangar.hangar_cargo[index_of(slot)]) {
        if (stack.def_id == def_id) return stack.qty;
    }
    return 0;
}

// Adds units, where cargo_stack_count() counts stacks: stacks of 30 and 5 give 35 here and 2
// there.
std::int64_t HangarView::cargo_total(std::int64_t slot) const {
    if (index_of(slot) >= kHangarSlots) return 0;
    std::int64_t total = 0;  // four billion per stack at most: no 64-bit sum of a real list overflows
    for (const CargoStack& stack : hangar.hangar_cargo[index_of(slot)]) total += stack.qty;
    return total;
}

std::int64_t HangarView::inventory_count(std::string_view module_type) const {
    const auto* list = inventory(hangar, module_type);
    return list ? static_cast<std::int64_t>(list->size()) : 0;
}

// Repeated ids each count: for a list of "a", "b", "a", asking for "a" gives 2, while
// inventory_count() gives 3.
std::int64_t HangarView::inventory_count_of(std::string_view module_type, std::string_view def_id) const {
    const auto* list = inventory(hangar, module_type);
    return list ? static_cast<std::int64_t>(std::count(list->begin(), list->end(), def_id)) : 0;
}

std::string HangarView::gun_inventory_dump() const {
    const auto* list = inventory(hangar, "gun");
    return list ? fmt::format("{}", fmt::join(*list, ",")) : std::string{};
}

// Keeps the order and the repeats of the cached list, so line n describes the nth id of
// gun_inventory_dump(). A gun the registry lacks still gets its line, which keeps the two in step.
std::vector<std::string> HangarView::gun_inventory_dump_detailed() const {
    std::vector<std::string> out;
    const auto* list = inventory(hangar, "gun");
    if (!list) return out;
    for (const std::string& id : *list) {
        const GunDef* gun = registry.find_gun(id);
        out.push_back(gun ? fmt::format("{}\t{}\t{}", id, gun->name, gun->tier) : fmt::format("{}\t?\t?", id));
    }
    return out;
}

}  // namespace ov::world
