#pragma once
// What the stand-in galaxy holds: its two zones, what their stations pay, and what a new pilot starts with.
// Everything else (hulls, modules, goods, their prices) comes from the shared registry. A zone that the galaxy table
// also has (zone 300) has the table's stations and gates, so that it holds what the galaxy map shows.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "def/registry.h"
#include "protocol/records.h"
#include "state/loadout.h"
#include "state/world.h"

namespace ov::loopback {

inline constexpr float kZoneExtent = 14000.0F;
inline constexpr float kSectorSize = 2000.0F;
inline constexpr std::uint8_t kStartTeam = 1;
inline constexpr std::int64_t kStartFunds = 300'000'000;
inline constexpr std::uint64_t kStartZone = 200;
inline constexpr std::size_t kHangarSlots = 4;
inline constexpr float kGateRange = 500.0F;
inline constexpr float kSpinupSeconds = 3.0F;

struct StationSite {
    std::string name;
    std::uint32_t number = 0;  // within the zone, from 1: the sequence of its station id
    float x = 0, y = 0;
    std::uint8_t team = 0;
};

struct GateSite {
    std::uint32_t gate_id = 0;
    std::uint64_t destination = 0;
    std::uint32_t paired_gate_id = 0;
    float x = 0, y = 0;
};

struct FieldSite {
    std::string name;
    std::uint32_t nav_seq = 0;
    float x = 0, y = 0;
    float radius = 0;
    std::uint32_t max_asteroids = 0;
    std::uint32_t respawn_ticks = 0;
    std::vector<std::string> pool;
};

struct NavSite {
    std::string name;
    std::uint32_t nav_seq = 0;
    float x = 0, y = 0;
};

// What a zone's stations charge and pay for a good, in percent of its base cost; a side left out is not traded.
struct GoodPrices {
    std::string good_id;
    std::optional<std::uint32_t> sells_at;  // the station sells to pilots
    std::optional<std::uint32_t> buys_at;   // the station buys from pilots
};

struct ZoneLayout {
    std::uint64_t id = 0;
    std::vector<StationSite> stations;
    std::vector<GateSite> gates;
    std::vector<FieldSite> fields;
    std::vector<NavSite> navs;
    std::vector<GoodPrices> prices;

    const GateSite* gate(std::uint32_t gate_id) const;
};

// The zones this galaxy serves, by id.
const std::vector<ZoneLayout>& zone_layouts();
const ZoneLayout* find_layout(std::uint64_t zone_id);

// The zone's fixed objects as ZoneData lists them: stations, then gates, fields and nav points.
std::vector<ZoneObject> zone_objects(const ZoneLayout& zone);
// A fresh world for the zone: its stations (unarmed) and its asteroid fields, nothing else.
World zone_world(const ZoneLayout& zone, const Registry& registry);
// The id of the zone's station at that index of its list.
StationId station_id(const ZoneLayout& zone, std::size_t index);

// One line of the station's price list, as a listing.
std::vector<TradeListing> price_list(const ZoneLayout& zone, const Registry& registry);
// What one unit costs a pilot, or fetches, at this zone's stations; none when that side is not traded.
std::optional<std::int64_t> unit_sell_price(const ZoneLayout& zone, const Registry& registry, const std::string& good);
std::optional<std::int64_t> unit_buy_price(const ZoneLayout& zone, const Registry& registry, const std::string& good);

// The new pilot's ship: "human_scout" with its cheapest loadout and a full bank of "torp1".
ShipLoadout starter_loadout(const Registry& registry);
// A hull as the shipyard sells it: the cheapest default loadout.
std::optional<ShipLoadout> shipyard_loadout(const Registry& registry, const std::string& hull_id);

// The module shop: the price of a module of one of the seven module types, none when the type or id is unknown.
std::optional<std::int64_t> module_price(const Registry& registry, const std::string& module_type,
                                         const std::string& def_id);

}  // namespace ov::loopback
