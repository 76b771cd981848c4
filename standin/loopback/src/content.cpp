/*
 * Describes a small galaxy of two zones, 200 and 300, and turns it into what the rest of the
 * service needs. The layouts are built once, with stations and gates taken from the galaxy table
 * where it has the zone, and are only read afterwards. From a layout come the list of objects in a
 * zone, the starting World and the trade prices, which are percentages applied to the registry's
 * base costs. The ships and module prices at the end depend on the registry alone.
 */
#include "content.h"

#include <algorithm>

#include "def/loadout.h"
#include "zones/zones.h"

namespace ov::loopback {

namespace {

// Figures are percentages of a good's base cost, seen from the station: sells_at is what it asks
// and buys_at what it pays. An empty sells_at means the station takes the good but does not offer
// it.
std::vector<GoodPrices> home_prices() {
    return {
        {.good_id = "food", .sells_at = 100, .buys_at = 100},
        {.good_id = "iron", .sells_at = 100, .buys_at = 100},
        {.good_id = "wood", .sells_at = 100, .buys_at = 100},
        {.good_id = "tools", .sells_at = 100, .buys_at = 100},
        {.good_id = "raw_minerals", .sells_at = std::nullopt, .buys_at = 100},
    };
}

// The hub pays well for what the home zone produces.
std::vector<GoodPrices> hub_prices() {
    // With a base cost of 200, raw minerals bring 200 in the home zone and 260 here, which makes
    // the haul worth flying.
    return {
        {.good_id = "food", .sells_at = 150, .buys_at = 150},
        {.good_id = "machinery", .sells_at = 100, .buys_at = 100},
        {.good_id = "spare_parts", .sells_at = 100, .buys_at = 100},
        {.good_id = "liquor", .sells_at = 100, .buys_at = 100},
        {.good_id = "raw_minerals", .sells_at = std::nullopt, .buys_at = 130},
    };
}

std::vector<ZoneLayout> build_layouts() {
    std::vector<ZoneLayout> zones;
    // Gate 201 here and gate 301 in the next zone name each other as pair and each other's zone as
    // destination, so a change to one needs the matching change to the other.
    zones.push_back(ZoneLayout{
        .id = 200,
        .stations = {{.name = "Home Base", .number = 1, .x = 3500, .y = 3500, .team = 1},
                     {.name = "Outpost", .number = 2, .x = 4000, .y = 3500, .team = 2}},
        .gates = {{.gate_id = 201, .destination = 300, .paired_gate_id = 301, .x = 13000, .y = 7000}},
        .fields = {{.name = "Belt",
                    .nav_seq = 10,
                    .x = 5000,
                    .y = 3800,
                    .radius = 150,
                    .max_asteroids = 1,
                    .respawn_ticks = 20,
                    .pool = {"asteroid_small"}}},
        .navs = {{.name = "Beacon", .nav_seq = 11, .x = 5400, .y = 3200}},
        .prices = home_prices(),
    });
    zones.push_back(ZoneLayout{
        .id = 300,
        // Its stations and gates are the table's, below, save one: the table's gate to zone 100, which this galaxy
        // lacks, is the road home to 200 and pairs with 200's gate, from the table's place.
        .gates = {{.gate_id = 301, .destination = 200, .paired_gate_id = 201}},
        .fields = {{.name = "Deep Belt",
                    .nav_seq = 10,
                    .x = 9000,
                    .y = 11000,
                    .radius = 300,
                    .max_asteroids = 2,
                    .respawn_ticks = 100,
                    .pool = {"asteroid_small", "asteroid_medium"}}},
        .navs = {{.name = "Marker", .nav_seq = 11, .x = 3000, .y = 2500}},
        .prices = hub_prices(),
    });
    // Where the galaxy table has a zone of the same id, its stations and gates are the table's: names, numbers,
    // places, teams, destinations and pairings. A gate this galaxy lists under a table gate's id keeps its own
    // destination and pairing at the table's place. Fields and nav points stay this galaxy's own, which the
    // warp-transit scenario expects in zone 300.
    const std::vector<ZoneDef> table = zone_table();
    for (ZoneLayout& zone : zones) {
        auto def = std::find_if(table.begin(), table.end(), [&](const ZoneDef& d) { return d.id == zone.id; });
        // Without a table entry the zone keeps the stations and gates listed above.
        if (def == table.end()) continue;
        zone.stations.clear();
        for (const ZoneStation& s : def->stations)
            zone.stations.push_back({.name = s.name, .number = s.number, .x = s.x, .y = s.y, .team = s.team});
        // Collected apart because zone.gate() still has to search the zone's own list during the
        // loop.
        std::vector<GateSite> gates;
        for (const GateDef& g : def->gates) {
            GateSite site{.gate_id = g.gate_id,
                          .destination = g.destination,
                          .paired_gate_id = g.paired_gate_id,
                          .x = g.x,
                          .y = g.y};
            // Destination and pairing are taken over together, since a gate's pair has to lie in
            // the zone it leads to.
            if (const GateSite* own = zone.gate(g.gate_id)) {
                site.destination = own->destination;
                site.paired_gate_id = own->paired_gate_id;
            }
            gates.push_back(site);
        }
        // A gate listed above whose id the table's zone does not have is dropped here.
        zone.gates = std::move(gates);
    }
    return zones;
}

// Null means the zone does not trade the good at all. The pointer leads into zone.prices, so it is
// good only as long as the layout is.
const GoodPrices* prices_of(const ZoneLayout& zone, const std::string& good) {
    auto it =
        std::find_if(zone.prices.begin(), zone.prices.end(), [&](const GoodPrices& p) { return p.good_id == good; });
    return it == zone.prices.end() ? nullptr : &*it;
}

// None when the registry does not know the good or when the zone sets no percentage for this
// direction.
std::optional<std::int64_t> scaled(const Registry& registry, const std::string& good,
                                   std::optional<std::uint32_t> pct) {
    const TradeGoodDef* def = registry.find_trade_good(good);
    if (def == nullptr || !pct) return std::nullopt;
    // Multiplied before dividing, and the fraction is cut off: a base cost of 25 at 130 percent
    // gives 32.
    return static_cast<std::int64_t>(def->base_cost * *pct / 100);
}

}  // namespace

// The pointer leads into gates and does not survive a change to that list.
const GateSite* ZoneLayout::gate(std::uint32_t gate_id) const {
    auto it = std::find_if(gates.begin(), gates.end(), [&](const GateSite& g) { return g.gate_id == gate_id; });
    return it == gates.end() ? nullptr : &*it;
}

// Built on the first call and the same list from then on, so pointers from find_layout stay good
// while the service runs.
const std::vector<ZoneLayout>& zone_layouts() {
    static const std::vector<ZoneLayout> zones = build_layouts();
    return zones;
}

const ZoneLayout* find_layout(std::uint64_t zone_id) {
    for (const ZoneLayout& z : zone_layouts())
        if (z.id == zone_id) return &z;
    return nullptr;
}

// The sequence is the station's own number, not its index: in zone 200 as listed above, index 0
// gives sequence 1. An index past the end throws, through at().
StationId station_id(const ZoneLayout& zone, std::size_t index) {
    return StationId{.owner = id_owner::Zone{zone.id}, .seq = zone.stations.at(index).number};
}

// Stations, gates, fields and nav points all get ids owned by the zone, told apart only by their
// sequence. Station numbers, gate ids and nav_seq values must therefore differ within a zone, as
// 1, 2, 201, 10 and 11 do in zone 200 above, or two objects would share one id.
std::vector<ZoneObject> zone_objects(const ZoneLayout& zone) {
    std::vector<ZoneObject> out;
    for (std::size_t i = 0; i < zone.stations.size(); ++i) {
        const StationSite& s = zone.stations[i];
        out.push_back(ZoneObject{.id = station_id(zone, i),
                                 .name = s.name,
                                 .object_type = zone_object_type::Starbase{},
                                 .x = s.x,
                                 .y = s.y,
                                 .level = 1,
                                 .team = s.team});
    }
    const IdOwner owner = id_owner::Zone{zone.id};
    for (const GateSite& g : zone.gates) {
        // The destination travels as text, both in the name shown and in the gate's kind.
        out.push_back(ZoneObject{
            .id = StationId{.owner = owner, .seq = g.gate_id},
            .name = "Gate to Zone " + std::to_string(g.destination),
            .object_type = zone_object_type::NavPoint{.kind = nav_point::WarpGate{std::to_string(g.destination)}},
            .x = g.x,
            .y = g.y,
            .level = 0,
            .team = 0});
    }
    for (const FieldSite& f : zone.fields) {
        out.push_back(ZoneObject{.id = StationId{.owner = owner, .seq = f.nav_seq},
                                 .name = f.name,
                                 .object_type = zone_object_type::NavPoint{.kind = nav_point::AsteroidField{f.radius}},
                                 .x = f.x,
                                 .y = f.y,
                                 .level = 0,
                                 .team = 0});
    }
    for (const NavSite& n : zone.navs) {
        out.push_back(ZoneObject{.id = StationId{.owner = owner, .seq = n.nav_seq},
                                 .name = n.name,
                                 .object_type = zone_object_type::NavPoint{.kind = nav_point::Plain{}},
                                 .x = n.x,
                                 .y = n.y,
                                 .level = 0,
                                 .team = 0});
    }
    return out;
}

// Builds the starting state from the layout: stations at full strength and fields with their
// limits. Gates and nav points are not entered, and no asteroid is placed here. Station ids come
// from station_id as in zone_objects, so an object in the list and its station in the world carry
// the same id.
World zone_world(const ZoneLayout& zone, const Registry& registry) {
    World world;
    // Every station uses this one definition, so the registry must have "starbase" and the shield
    // it names.
    const StationDef& def = registry.station("starbase");
    const ShieldDef& shield = registry.shield(def.shield_id);
    for (std::size_t i = 0; i < zone.stations.size(); ++i) {
        const StationSite& s = zone.stations[i];
        // No turrets and no missile banks: the fixture's stations never shoot.
        world.stations.push_back(Station{.id = station_id(zone, i),
                                         .def_id = def.id,
                                         .shield_id = def.shield_id,
                                         .label = s.name,
                                         .team = s.team,
                                         .x = s.x,
                                         .y = s.y,
                                         .shield_hp = shield.max_hp * def.shield_capacity_factor,
                                         .structure_hp = def.max_structure});
    }
    // The key pairs the zone with nav_seq, the same sequence that zone_objects puts in the field's
    // id.
    for (const FieldSite& f : zone.fields) {
        world.asteroid_fields[{zone.id, f.nav_seq}] = AsteroidFieldState{.field_seq = f.nav_seq,
                                                                         .zone_key = zone.id,
                                                                         .center_x = f.x,
                                                                         .center_y = f.y,
                                                                         .radius = f.radius,
                                                                         .max_asteroids = f.max_asteroids,
                                                                         .respawn_ticks = f.respawn_ticks,
                                                                         .last_spawn_tick = 0,
                                                                         .pool = f.pool};
    }
    return world;
}

// The viewpoint turns round here: a listing's buy_price comes from the station's sells_at and its
// sell_price from buys_at. Raw minerals thus have a sell price but no buy price.
std::vector<TradeListing> price_list(const ZoneLayout& zone, const Registry& registry) {
    std::vector<TradeListing> out;
    for (const GoodPrices& p : zone.prices) {
        out.push_back(TradeListing{.def_id = p.good_id,
                                   .buy_price = scaled(registry, p.good_id, p.sells_at),
                                   .sell_price = scaled(registry, p.good_id, p.buys_at)});
    }
    return out;
}

// Named from the station's side, so this is the figure that price_list gives as buy_price. None
// covers a good the zone does not list, one it does not offer and one the registry lacks.
std::optional<std::int64_t> unit_sell_price(const ZoneLayout& zone, const Registry& registry, const std::string& good) {
    const GoodPrices* p = prices_of(zone, good);
    return p ? scaled(registry, good, p->sells_at) : std::nullopt;
}

// The counterpart for goods the station takes in, equal to sell_price in price_list.
std::optional<std::int64_t> unit_buy_price(const ZoneLayout& zone, const Registry& registry, const std::string& good) {
    const GoodPrices* p = prices_of(zone, good);
    return p ? scaled(registry, good, p->buys_at) : std::nullopt;
}

// An unknown hull and one that is not for sale give the same empty result, so the caller cannot
// tell them apart.
std::optional<ShipLoadout> shipyard_loadout(const Registry& registry, const std::string& hull_id) {
    const ShipDef* hull = registry.find_ship(hull_id);
    if (hull == nullptr || !hull->purchasable) return std::nullopt;
    return build_loadout_cheapest(registry, hull_id);
}

// The registry must hold "human_scout" and be able to build it, since the result is used without a
// test. The cheapest build decides how many missile banks there are; each is then filled with
// torpedoes up to the hull's count per bank.
ShipLoadout starter_loadout(const Registry& registry) {
    ShipLoadout loadout = *build_loadout_cheapest(registry, "human_scout");
    const std::uint32_t per_bank = registry.ship("human_scout").missiles_per_bank();
    for (SlotData& bank : loadout.missiles) bank = SlotData{.def_id = "torp1", .quantity = per_bank};
    return loadout;
}

// A type name that is not listed and an id its table does not hold both give no price, never a
// price of zero.
std::optional<std::int64_t> module_price(const Registry& registry, const std::string& module_type,
                                         const std::string& def_id) {
    // Takes any definition type with a cost, so the lookups below share one null test.
    auto cost = [](const auto* def) -> std::optional<std::int64_t> {
        if (def == nullptr) return std::nullopt;
        return static_cast<std::int64_t>(def->cost);
    };
    // Turrets are priced from the same table as guns, so a gun's id has one price under either
    // type.
    if (module_type == "gun" || module_type == "turret") return cost(registry.find_gun(def_id));
    if (module_type == "missile") return cost(registry.find_missile(def_id));
    if (module_type == "special") return cost(registry.find_special(def_id));
    if (module_type == "shield") return cost(registry.find_shield(def_id));
    if (module_type == "capacitor") return cost(registry.find_capacitor(def_id));
    if (module_type == "generator") return cost(registry.find_generator(def_id));
    return std::nullopt;
}

}  // namespace ov::loopback
