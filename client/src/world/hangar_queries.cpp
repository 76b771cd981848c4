// What the docked screens and scripted runs read of the content on sale, the hangar and the spare modules.
// Read-only: nothing here changes, logs or sends anything.
#include "world/world.h"

namespace ov {

// Turns the definition registry and the hangar cache into plain numbers, strings and tab-separated
// records for callers that know no game types. Catalogue dumps read the registry alone; slot and
// inventory queries build a HangarView over the cache and the registry for the one call, so each
// answer reflects the cache at that moment and lags behind any order the server has not answered
// yet. ship_missile_def_at is the exception, reading a ship in the zone. Absent things come back
// as 0 or "" and not as errors, so a caller that must tell an empty slot from a real zero needs a
// second query.
OV_METHODS(OvWorld, hangar_queries) {
    c.method<&OvWorld::gun_defs_dump>("gun_defs_dump").doc("Every gun: id, name, tier, cost, tab-separated, by id.");
    c.method<&OvWorld::shield_defs_dump>("shield_defs_dump")
        .doc("Every shield: id, name, tier, cost, tab-separated, by id.");
    c.method<&OvWorld::capacitor_defs_dump>("capacitor_defs_dump")
        .doc("Every capacitor: id, name, tier, cost, tab-separated, by id.");
    c.method<&OvWorld::generator_defs_dump>("generator_defs_dump")
        .doc("Every generator: id, name, tier, cost, tab-separated, by id.");
    // Missiles and specials put 0 where the other modules have their tier, so one reader can split
    // all six module dumps into the same four columns. Trade goods have three.
    c.method<&OvWorld::missile_defs_dump>("missile_defs_dump")
        .doc("Every missile: id, name, 0, cost, tab-separated, by id.");
    c.method<&OvWorld::special_defs_dump>("special_defs_dump")
        .doc("Every special on sale: id, name, 0, cost, tab-separated, by id.");
    c.method<&OvWorld::hangar_special_count>("hangar_special_count", "hangar_slot")
        .doc("Special slots of the slot's hull; 0 for no hull.");
    c.method<&OvWorld::hangar_ship_max_shield_tier>("hangar_ship_max_shield_tier", "hangar_slot")
        .doc("Highest shield tier the slot's hull takes; 0 for no hull.");
    c.method<&OvWorld::hangar_ship_max_capacitor_tier>("hangar_ship_max_capacitor_tier", "hangar_slot")
        .doc("Highest capacitor tier the slot's hull takes; 0 for no hull.");
    c.method<&OvWorld::hangar_ship_max_generator_tier>("hangar_ship_max_generator_tier", "hangar_slot")
        .doc("Highest generator tier the slot's hull takes; 0 for no hull.");
    c.method<&OvWorld::trade_good_defs_dump>("trade_good_defs_dump")
        .doc("Every trade good: id, name, base cost, tab-separated, by id.");
    c.method<&OvWorld::gun_inventory_dump_detailed>("gun_inventory_dump_detailed")
        .doc("Each spare gun: id, name, tier; unknown ids show ? for both.");
    c.method<&OvWorld::hangar_ship_max_gun_tier>("hangar_ship_max_gun_tier", "hangar_slot")
        .doc("Highest gun tier the slot's hull takes; 0 for no hull.");
    c.method<&OvWorld::hangar_ship_cargo_slots>("hangar_ship_cargo_slots", "hangar_slot")
        .doc("Cargo capacity of the slot's hull; 0 for no hull.");
    c.method<&OvWorld::hangar_shield_at>("hangar_shield_at", "hangar_slot").doc("The slot's shield id, or \"\".");
    c.method<&OvWorld::hangar_capacitor_at>("hangar_capacitor_at", "hangar_slot")
        .doc("The slot's capacitor id, or \"\".");
    c.method<&OvWorld::hangar_generator_at>("hangar_generator_at", "hangar_slot")
        .doc("The slot's generator id, or \"\".");
    c.method<&OvWorld::hangar_turret_at>("hangar_turret_at", "hangar_slot", "turret_slot")
        .doc("The slot's turret at that position, or \"\".");
    c.method<&OvWorld::hangar_turret_slot_count>("hangar_turret_slot_count", "hangar_slot")
        .doc("How many turrets the slot lists.");
    c.method<&OvWorld::hangar_missile_bank_count>("hangar_missile_bank_count", "hangar_slot")
        .doc("How many missile banks the slot lists.");
    c.method<&OvWorld::hangar_missile_bank_at>("hangar_missile_bank_at", "hangar_slot", "bank_slot")
        .doc("The bank's missile id and count, tab-separated, or \"\".");
    c.method<&OvWorld::missile_inventory_count_of>("missile_inventory_count_of", "def_id")
        .doc("Spare missiles of that id.");
    // Takes a player id where its neighbours take a hangar slot.
    c.method<&OvWorld::ship_missile_def_at>("ship_missile_def_at", "player_id", "bank_slot")
        .doc("Missile id of a bank of a ship in the zone, or \"\".");
    c.method<&OvWorld::special_inventory_count_of>("special_inventory_count_of", "def_id")
        .doc("Spare specials of that id.");
    c.method<&OvWorld::hangar_special_at>("hangar_special_at", "hangar_slot", "special_slot")
        .doc("The slot's special at that position, or \"\".");
    c.method<&OvWorld::def_name>("def_name", "def_id")
        .doc("Display name of a module id; the id itself when no module table has it.");
    c.method<&OvWorld::hangar_ship_name_at>("hangar_ship_name_at", "hangar_slot")
        .doc("Name of the slot's hull; the hull id when it is unknown; \"\" for none.");
    c.method<&OvWorld::hangar_cargo_dump>("hangar_cargo_dump", "hangar_slot")
        .doc("The slot's cargo: id, name, quantity, tab-separated.");
    c.method<&OvWorld::hangar_cargo_qty>("hangar_cargo_qty", "slot", "def_id")
        .doc("Quantity of the slot's first stack of that good.");
    c.method<&OvWorld::hangar_cargo_stack_count>("hangar_cargo_stack_count", "slot")
        .doc("How many cargo stacks the slot holds.");
    c.method<&OvWorld::hangar_cargo_total>("hangar_cargo_total", "slot").doc("All the slot's cargo, added up.");
    c.method<&OvWorld::gun_inventory_count>("gun_inventory_count").doc("How many spare guns there are.");
    c.method<&OvWorld::gun_inventory_dump>("gun_inventory_dump").doc("The spare guns' ids, comma-separated.");
    c.method<&OvWorld::module_inventory_count>("module_inventory_count", "module_type")
        .doc("How many spare modules of that type there are.");
    c.method<&OvWorld::gun_inventory_count_of>("gun_inventory_count_of", "def_id").doc("Spare guns of that id.");
    c.method<&OvWorld::hangar_gun_at>("hangar_gun_at", "hangar_slot", "gun_slot")
        .doc("The slot's gun at that position, or \"\".");
    c.method<&OvWorld::hangar_gun_slot_count>("hangar_gun_slot_count", "hangar_slot")
        .doc("How many guns the slot lists.");
}

namespace {

// The records may be a temporary that dies with the caller's return statement, so the span is good
// for this call and must not be kept beyond it.
engine::PackedStringArray packed(const std::vector<std::string>& records) {
    return engine::PackedStringArray(std::span<const std::string>(records));
}

}  // namespace

// These catalogue dumps depend on the registry alone: neither the selected slot nor the account's
// funds change what they list.
engine::PackedStringArray OvWorld::gun_defs_dump() const { return packed(world::gun_defs_dump(registry)); }
engine::PackedStringArray OvWorld::shield_defs_dump() const { return packed(world::shield_defs_dump(registry)); }
engine::PackedStringArray OvWorld::capacitor_defs_dump() const { return packed(world::capacitor_defs_dump(registry)); }
engine::PackedStringArray OvWorld::generator_defs_dump() const { return packed(world::generator_defs_dump(registry)); }
engine::PackedStringArray OvWorld::missile_defs_dump() const { return packed(world::missile_defs_dump(registry)); }
engine::PackedStringArray OvWorld::special_defs_dump() const { return packed(world::special_defs_dump(registry)); }
engine::PackedStringArray OvWorld::trade_good_defs_dump() const {
    return packed(world::trade_good_defs_dump(registry));
}

// Comes from the hull's definition, not from what is fitted. 0 stands both for a hull without
// special slots and for no hull; hangar_ship_name_at, which gives "" for no ship, tells the two
// apart.
std::int64_t OvWorld::hangar_special_count(std::int64_t hangar_slot) const {
    const ShipDef* hull = world::HangarView{hangar, registry}.hull(hangar_slot);
    return hull ? hull->special_slots : 0;
}
// The tier getters here report the hull's limit and enforce nothing: install_module queues its
// messages without comparing tiers, so a screen that wants to hold back an unsuitable module has
// to ask first. Without a hull the limit is 0, which any module of tier 1 or more exceeds.
std::int64_t OvWorld::hangar_ship_max_shield_tier(std::int64_t hangar_slot) const {
    const ShipDef* hull = world::HangarView{hangar, registry}.hull(hangar_slot);
    return hull ? hull->max_shield_tier : 0;
}
std::int64_t OvWorld::hangar_ship_max_capacitor_tier(std::int64_t hangar_slot) const {
    const ShipDef* hull = world::HangarView{hangar, registry}.hull(hangar_slot);
    return hull ? hull->max_capacitor_tier : 0;
}
std::int64_t OvWorld::hangar_ship_max_generator_tier(std::int64_t hangar_slot) const {
    const ShipDef* hull = world::HangarView{hangar, registry}.hull(hangar_slot);
    return hull ? hull->max_generator_tier : 0;
}
std::int64_t OvWorld::hangar_ship_max_gun_tier(std::int64_t hangar_slot) const {
    const ShipDef* hull = world::HangarView{hangar, registry}.hull(hangar_slot);
    return hull ? hull->max_gun_tier : 0;
}
// This is the hull's cargo_capacity, whatever is loaded at the moment. The stacks in the hold are
// counted by hangar_cargo_stack_count.
std::int64_t OvWorld::hangar_ship_cargo_slots(std::int64_t hangar_slot) const {
    const ShipDef* hull = world::HangarView{hangar, registry}.hull(hangar_slot);
    return hull ? hull->cargo_capacity : 0;
}

// One record per spare gun, so two copies of an id give two records. gun_inventory_dump covers the
// same guns as bare ids in a single string.
engine::PackedStringArray OvWorld::gun_inventory_dump_detailed() const {
    return packed(world::HangarView{hangar, registry}.gun_inventory_dump_detailed());
}
// The shield, capacitor and generator decide whether the ship can launch: request_undock looks all
// three up in the registry and refuses if one is not found, so an id shown here is not enough when
// this client has no definition for it.
std::string OvWorld::hangar_shield_at(std::int64_t hangar_slot) const {
    return world::HangarView{hangar, registry}.shield(hangar_slot);
}
std::string OvWorld::hangar_capacitor_at(std::int64_t hangar_slot) const {
    return world::HangarView{hangar, registry}.capacitor(hangar_slot);
}
std::string OvWorld::hangar_generator_at(std::int64_t hangar_slot) const {
    return world::HangarView{hangar, registry}.generator(hangar_slot);
}
// "" does not say whether the position is empty or past the end of the list; compare the position
// with hangar_turret_slot_count for that.
std::string OvWorld::hangar_turret_at(std::int64_t hangar_slot, std::int64_t turret_slot) const {
    return world::HangarView{hangar, registry}.turret(hangar_slot, turret_slot);
}
// The length of the list the server last sent for the slot. The hull's definition plays no part,
// unlike in hangar_special_count.
std::int64_t OvWorld::hangar_turret_slot_count(std::int64_t hangar_slot) const {
    return world::HangarView{hangar, registry}.turret_count(hangar_slot);
}
std::int64_t OvWorld::hangar_missile_bank_count(std::int64_t hangar_slot) const {
    return world::HangarView{hangar, registry}.missile_bank_count(hangar_slot);
}
// Id and load share one string: a bank of 12 missiles m reads as m, a tab, then 12. A caller that
// wants the id alone must split it, or use installed_module_at with type "missile".
std::string OvWorld::hangar_missile_bank_at(std::int64_t hangar_slot, std::int64_t bank_slot) const {
    return world::HangarView{hangar, registry}.missile_bank(hangar_slot, bank_slot);
}
// The literal has to match a module type name exactly, since apply_inventory stores the lists
// under those names. Missiles loaded in the banks are not spares and do not count.
std::int64_t OvWorld::missile_inventory_count_of(const std::string& def_id) const {
    return world::HangarView{hangar, registry}.inventory_count_of("missile", def_id);
}
// Reads the ship in play, which can be any pilot's, so its banks need not match those of a hangar
// slot.
std::string OvWorld::ship_missile_def_at(std::int64_t player_id, std::int64_t bank_slot) const {
    // A docked pilot or a removed ship has no record in the zone.
    const Ship* ship = world.ship(static_cast<std::uint64_t>(player_id));
    // A negative position becomes a huge unsigned one, so the single comparison below covers both
    // ends of the list.
    const auto bank = static_cast<std::uint64_t>(bank_slot);
    // The ship is tested first, so a null one is not dereferenced. With two banks, position 1
    // gives the second missile and position 2 gives "".
    return ship && bank < ship->missiles.size() ? ship->missiles[bank].def_id : std::string{};
}
std::int64_t OvWorld::special_inventory_count_of(const std::string& def_id) const {
    return world::HangarView{hangar, registry}.inventory_count_of("special", def_id);
}
// The login reply fills no specials, so after a fresh login this gives "" until the server sends
// them, even where hangar_special_count already reports slots from the hull.
std::string OvWorld::hangar_special_at(std::int64_t hangar_slot, std::int64_t special_slot) const {
    return world::HangarView{hangar, registry}.special(hangar_slot, special_slot);
}
// Meant for modules: the id of a hull or a trade good comes back unchanged unless a module shares
// it. For hulls use hangar_ship_name_at.
std::string OvWorld::def_name(const std::string& def_id) const { return world::def_name(registry, def_id); }
std::string OvWorld::hangar_ship_name_at(std::int64_t hangar_slot) const {
    return world::HangarView{hangar, registry}.ship_name(hangar_slot);
}
// The quantity is the third column, where the module dumps have the tier, so the two kinds of
// record need different readers.
engine::PackedStringArray OvWorld::hangar_cargo_dump(std::int64_t hangar_slot) const {
    return packed(world::HangarView{hangar, registry}.cargo_dump(hangar_slot));
}
// Stops at the first stack of the good. With stacks of 5 and 3 of one good this gives 5, while
// hangar_cargo_stack_count gives 2 and hangar_cargo_total gives 8.
std::int64_t OvWorld::hangar_cargo_qty(std::int64_t slot, const std::string& def_id) const {
    return world::HangarView{hangar, registry}.cargo_qty(slot, def_id);
}
std::int64_t OvWorld::hangar_cargo_stack_count(std::int64_t slot) const {
    return world::HangarView{hangar, registry}.cargo_stack_count(slot);
}
std::int64_t OvWorld::hangar_cargo_total(std::int64_t slot) const {
    return world::HangarView{hangar, registry}.cargo_total(slot);
}
// Counts copies, not kinds: spares a, a, b make 3, and gun_inventory_count_of gives 2 for a.
// Fitted guns are listed per slot and are not part of it.
std::int64_t OvWorld::gun_inventory_count() const { return world::HangarView{hangar, registry}.inventory_count("gun"); }
// Splitting the string at its commas gives the ids back only as long as no id contains a comma.
std::string OvWorld::gun_inventory_dump() const { return world::HangarView{hangar, registry}.gun_inventory_dump(); }
// The type must be spelled as the server's messages spell it, such as "gun" or "special". A type
// outside the seven has no inventory to count, because apply_inventory does not store one.
std::int64_t OvWorld::module_inventory_count(const std::string& module_type) const {
    return world::HangarView{hangar, registry}.inventory_count(module_type);
}
std::int64_t OvWorld::gun_inventory_count_of(const std::string& def_id) const {
    return world::HangarView{hangar, registry}.inventory_count_of("gun", def_id);
}
// The view reads the fitted list, which changes when a modules reply arrives; a gun just ordered
// through install_module does not show before that.
std::string OvWorld::hangar_gun_at(std::int64_t hangar_slot, std::int64_t gun_slot) const {
    return world::HangarView{hangar, registry}.gun(hangar_slot, gun_slot);
}
// Gives the bound for walking hangar_gun_at from position 0. It is the length of the fitted list,
// not a limit taken from the hull.
std::int64_t OvWorld::hangar_gun_slot_count(std::int64_t hangar_slot) const {
    return world::HangarView{hangar, registry}.gun_count(hangar_slot);
}

}  // namespace ov
