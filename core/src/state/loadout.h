#pragma once
// A ship's fitted equipment, as the hangar keeps it and the zone link carries it.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/fields.h"
#include "state/ids.h"

namespace ov {

// One fitted or carried item: a missile bank, a special, a cargo lot.
struct SlotData {
    std::string def_id;
    std::uint32_t quantity = 0;
    std::optional<StationId> source_station;  // where the item came from
    OV_FIELDS(def_id, quantity, source_station)
    OV_JSON_DEFAULTS(source_station)  // the JSON form may leave it off
    friend bool operator==(const SlotData&, const SlotData&) = default;
};

struct ShipLoadout {
    std::string ship_def_id;
    std::string shield_id;
    std::string capacitor_id;
    std::string generator_id;
    std::vector<std::string> guns;
    std::vector<std::string> turrets;
    std::vector<SlotData> missiles;
    std::vector<SlotData> specials;
    std::vector<SlotData> cargo;
    OV_FIELDS(ship_def_id, shield_id, capacitor_id, generator_id, guns, turrets, missiles, specials, cargo)
    friend bool operator==(const ShipLoadout&, const ShipLoadout&) = default;
};

}  // namespace ov
