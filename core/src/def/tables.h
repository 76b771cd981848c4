#pragma once
// The built-in content tables, row by row in the order the registry takes them. Each call builds a fresh list.
// The zone servers hold the same tables: ids, prices and numbers here must match theirs.
#include "def/hulls.h"
#include "def/modules.h"
#include "def/specials.h"
#include "def/stations.h"
#include "def/weapons.h"

#include <vector>

namespace ov {

std::vector<CapacitorDef> capacitor_table();
std::vector<GeneratorDef> generator_table();
std::vector<ShieldDef> shield_table();
std::vector<GunDef> gun_table();
std::vector<MissileDef> missile_table();
std::vector<ShipDef> ship_table();
std::vector<SpecialDef> special_table();
std::vector<StationDef> station_table();
std::vector<TradeGoodDef> trade_good_table();
std::vector<AsteroidDef> asteroid_table();

// Degrees to the radians the tables store, in single precision.
constexpr float degrees(float d) noexcept { return d * (3.14159265358979323846F / 180.0F); }

}  // namespace ov
