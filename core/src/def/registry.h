#pragma once
// The registry: every hull, module, special, station kind, trade good and asteroid kind the game knows, looked up by
// its string id. Built once from the tables in def/tables.h and only read afterwards, so any number of threads may
// read it at once. Records live as long as the registry; lookups neither allocate nor copy.
//
// Two kinds of lookup, and which one a caller uses is part of its contract:
//   - capacitor(id), gun(id), ...: the id is one the game itself guarantees (a fitted module of a ship built here,
//     a station's own def). A miss is a broken invariant and throws InvalidDefinitionId.
//   - find_capacitor(id), ...: the id came from a user, a script or the server. A miss returns nullptr and the
//     caller picks its neutral answer.
// Ids are exact byte strings: case-sensitive, never trimmed.
#include "common/failure.h"
#include "def/hulls.h"
#include "def/modules.h"
#include "def/specials.h"
#include "def/stations.h"
#include "def/weapons.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ov {

// The tables of the registry, in the order it holds and fills them.
enum class DefKind : std::uint8_t {
    Capacitor,
    Generator,
    Gun,
    Missile,
    Shield,
    Ship,
    Special,
    Station,
    TradeGood,
    Asteroid,
};

std::string_view to_string(DefKind kind) noexcept;

// A must-succeed lookup missed. what() is the game's own text, "Invalid definition ID."; the table and the id are
// there for the report, and the place of the lookup that failed goes with it to the engine.
class InvalidDefinitionId : public PlacedFailure {
public:
    InvalidDefinitionId(DefKind kind, std::string_view id, SourcePlace where);
    DefKind kind() const noexcept { return kind_; }
    const std::string& id() const noexcept { return id_; }

private:
    DefKind kind_;
    std::string id_{};
};

// Where each must-succeed lookup reports its miss. Fixed numbers, not the lines this file happens to have, so a
// failure report names the same place in every build: capacitor 92, generator 100, gun 108, missile 109, shield
// 117, ship 125, special 126, station 134, trade good 142, all in column 5 of the registry's source.
SourcePlace lookup_place(DefKind kind) noexcept;

// A definition that ids from outside (the zone server, a stored loadout) named and the registry lacks, as a value.
struct UnknownDefinition {
    DefKind kind = DefKind::Ship;
    std::string id{};
    std::string message() const;  // "unknown hull 'x'"
    friend bool operator==(const UnknownDefinition&, const UnknownDefinition&) = default;
};

// Hashes def ids with a seed drawn once per map, so nothing can come to rely on the iteration order.
class DefIdHash {
public:
    using is_transparent = void;
    DefIdHash();
    std::size_t operator()(std::string_view id) const noexcept;

private:
    std::uint64_t seed_;
};

// One table of the registry: id to record, keyed by a copy of the record's own id. Iteration order is unspecified.
template <class Def>
using DefMap = std::unordered_map<std::string, Def, DefIdHash, std::equal_to<>>;

class Registry {
public:
    // Fills every table from the built-in content. Cannot fail.
    Registry();

    const CapacitorDef& capacitor(std::string_view id) const;
    const GeneratorDef& generator(std::string_view id) const;
    const GunDef& gun(std::string_view id) const;
    const MissileDef& missile(std::string_view id) const;
    const ShieldDef& shield(std::string_view id) const;
    const ShipDef& ship(std::string_view id) const;
    const SpecialDef& special(std::string_view id) const;
    const StationDef& station(std::string_view id) const;
    const TradeGoodDef& trade_good(std::string_view id) const;
    // Asteroid kinds have no must-succeed lookup: a kind the table lacks simply spawns and yields nothing.

    const CapacitorDef* find_capacitor(std::string_view id) const noexcept { return find(capacitors_, id); }
    const GeneratorDef* find_generator(std::string_view id) const noexcept { return find(generators_, id); }
    const GunDef* find_gun(std::string_view id) const noexcept { return find(guns_, id); }
    const MissileDef* find_missile(std::string_view id) const noexcept { return find(missiles_, id); }
    const ShieldDef* find_shield(std::string_view id) const noexcept { return find(shields_, id); }
    const ShipDef* find_ship(std::string_view id) const noexcept { return find(ships_, id); }
    const SpecialDef* find_special(std::string_view id) const noexcept { return find(specials_, id); }
    const StationDef* find_station(std::string_view id) const noexcept { return find(stations_, id); }
    const TradeGoodDef* find_trade_good(std::string_view id) const noexcept { return find(trade_goods_, id); }
    const AsteroidDef* find_asteroid(std::string_view id) const noexcept { return find(asteroids_, id); }

    // Whole tables, in unspecified order. Lists for display collect and sort the ids first.
    const DefMap<CapacitorDef>& capacitors() const noexcept { return capacitors_; }
    const DefMap<GeneratorDef>& generators() const noexcept { return generators_; }
    const DefMap<GunDef>& guns() const noexcept { return guns_; }
    const DefMap<MissileDef>& missiles() const noexcept { return missiles_; }
    const DefMap<ShieldDef>& shields() const noexcept { return shields_; }
    const DefMap<ShipDef>& ships() const noexcept { return ships_; }
    const DefMap<SpecialDef>& specials() const noexcept { return specials_; }
    const DefMap<StationDef>& stations() const noexcept { return stations_; }
    const DefMap<TradeGoodDef>& trade_goods() const noexcept { return trade_goods_; }
    const DefMap<AsteroidDef>& asteroids() const noexcept { return asteroids_; }

    // A registry whose tables hold exactly these rows; a later row replaces an earlier one of the same id.
    // For checking the rules over content other than the built-in kind.
    struct Tables;
    explicit Registry(Tables tables);

private:
    template <class Def>
    static const Def* find(const DefMap<Def>& map, std::string_view id) noexcept {
        if (map.empty()) return nullptr;
        auto it = map.find(id);
        return it == map.end() ? nullptr : &it->second;
    }

    template <class Def>
    static const Def& must(const DefMap<Def>& map, DefKind kind, std::string_view id) {
        if (const Def* def = find(map, id)) return *def;
        throw InvalidDefinitionId(kind, id, lookup_place(kind));
    }

    DefMap<CapacitorDef> capacitors_;
    DefMap<GeneratorDef> generators_;
    DefMap<GunDef> guns_;
    DefMap<MissileDef> missiles_;
    DefMap<ShieldDef> shields_;
    DefMap<ShipDef> ships_;
    DefMap<SpecialDef> specials_;
    DefMap<StationDef> stations_;
    DefMap<TradeGoodDef> trade_goods_;
    DefMap<AsteroidDef> asteroids_;
};

struct Registry::Tables {
    std::vector<CapacitorDef> capacitors{};
    std::vector<GeneratorDef> generators{};
    std::vector<GunDef> guns{};
    std::vector<MissileDef> missiles{};
    std::vector<ShieldDef> shields{};
    std::vector<ShipDef> ships{};
    std::vector<SpecialDef> specials{};
    std::vector<StationDef> stations{};
    std::vector<TradeGoodDef> trade_goods{};
    std::vector<AsteroidDef> asteroids{};

    // The built-in content.
    static Tables builtin();
};

}  // namespace ov
