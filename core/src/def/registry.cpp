/*
 * Loads ten tables of definitions into hash maps keyed by id and answers lookups that must
 * succeed. Rows pass from Tables through fill into the maps once, in the constructor, and the
 * members here do not change them afterwards. Each map hashes with its own seed from next_seed,
 * whose base and counter are the state shared across the process. When a must-succeed lookup
 * misses, the table's DefKind supplies both the place and the kind carried by the exception.
 */
#include "def/registry.h"

#include "common/random.h"
#include "def/tables.h"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <random>

namespace ov {

namespace {

// A random base per process, then a different seed for every map built.
std::uint64_t next_seed() noexcept {
    // A local static is initialised once even when several threads arrive together, so the process
    // keeps a single base.
    static const std::uint64_t base = [] {
        std::uint64_t s = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        // The function is noexcept, so an exception let out of here would end the process. Both
        // draws happen before the assignment, so a throw leaves s at the clock value.
        try {
            std::random_device rd;
            s ^= (static_cast<std::uint64_t>(rd()) << 32) ^ rd();
        } catch (...) {  // no entropy source: the clock alone will do, nothing depends on it
        }
        return mix64(s);
    }();
    // Relaxed order is enough: fetch_add still gives each caller a different number, and no other
    // data is published through the counter.
    static std::atomic<std::uint64_t> counter{0};
    return mix64(base + counter.fetch_add(1, std::memory_order_relaxed));
}

template <class Def>
void fill(DefMap<Def>& map, std::vector<Def> rows) {
    map.reserve(rows.size());
    for (Def& row : rows) {
        // The key is copied before the row is moved from, because the record must keep its own id
        // as well. Moving the id out instead would leave the stored record without it.
        std::string key = row.id;
        map.insert_or_assign(std::move(key), std::move(row));
    }
}

}  // namespace

// With no default case, a compiler that checks switches can point out a new kind that lacks a
// name. The final return serves values outside the enumerators.
std::string_view to_string(DefKind kind) noexcept {
    switch (kind) {
        case DefKind::Capacitor:
            return "capacitor";
        case DefKind::Generator:
            return "generator";
        case DefKind::Gun:
            return "gun";
        case DefKind::Missile:
            return "missile";
        case DefKind::Shield:
            return "shield";
        case DefKind::Ship:
            return "hull";
        case DefKind::Special:
            return "special";
        case DefKind::Station:
            return "station";
        case DefKind::TradeGood:
            return "trade good";
        case DefKind::Asteroid:
            return "asteroid";
    }
    return "definition";
}

SourcePlace lookup_place(DefKind kind) noexcept {
    constexpr std::string_view file = "core/src/def/registry";
    constexpr std::uint32_t column = 5;
    std::uint32_t line = 0;  // asteroid kinds have no must-succeed lookup
    switch (kind) {
        case DefKind::Capacitor:
            line = 92;
            break;
        case DefKind::Generator:
            line = 100;
            break;
        case DefKind::Gun:
            line = 108;
            break;
        case DefKind::Missile:
            line = 109;
            break;
        case DefKind::Shield:
            line = 117;
            break;
        case DefKind::Ship:
            line = 125;
            break;
        case DefKind::Special:
            line = 126;
            break;
        case DefKind::Station:
            line = 134;
            break;
        case DefKind::TradeGood:
            line = 142;
            break;
        case DefKind::Asteroid:
            break;
    }
    return {.file = file, .line = line, .column = column};
}

// Keeps its own copy of the id, since the caller's view may refer to a string destroyed while the
// exception unwinds the stack.
InvalidDefinitionId::InvalidDefinitionId(DefKind kind, std::string_view id, SourcePlace where)
    : PlacedFailure("Invalid definition ID.", where), kind_(kind), id_(id) {}

std::string UnknownDefinition::message() const { return fmt::format("unknown {} '{}'", to_string(kind), id); }

// A copied hasher keeps its seed, which a copied map needs in order to find its entries again.
DefIdHash::DefIdHash() : seed_(next_seed()) {}

// Stored strings and looked-up views both arrive as a string_view, so equal text hashes alike and
// a lookup needs no temporary string.
std::size_t DefIdHash::operator()(std::string_view id) const noexcept {
    return static_cast<std::size_t>(mix64(std::hash<std::string_view>{}(id) ^ seed_));
}

// Designated initialisers must follow the order in which Tables declares its members, so a new
// table goes in the same position in both.
Registry::Tables Registry::Tables::builtin() {
    return {
        .capacitors = capacitor_table(),
        .generators = generator_table(),
        .guns = gun_table(),
        .missiles = missile_table(),
        .shields = shield_table(),
        .ships = ship_table(),
        .specials = special_table(),
        .stations = station_table(),
        .trade_goods = trade_good_table(),
        .asteroids = asteroid_table(),
    };
}

Registry::Registry() : Registry(Tables::builtin()) {}

// The tables are filled independently, so an id has to be unique only within its own: a gun and a
// shield may share one.
Registry::Registry(Tables tables) {
    fill(capacitors_, std::move(tables.capacitors));
    fill(generators_, std::move(tables.generators));
    fill(guns_, std::move(tables.guns));
    fill(missiles_, std::move(tables.missiles));
    fill(shields_, std::move(tables.shields));
    fill(ships_, std::move(tables.ships));
    fill(specials_, std::move(tables.specials));
    fill(stations_, std::move(tables.stations));
    fill(trade_goods_, std::move(tables.trade_goods));
    fill(asteroids_, std::move(tables.asteroids));
}

// Map and DefKind are paired by hand in these accessors. The compiler would accept a wrong kind,
// and a miss would then report another table and place.
const CapacitorDef& Registry::capacitor(std::string_view id) const { return must(capacitors_, DefKind::Capacitor, id); }
const GeneratorDef& Registry::generator(std::string_view id) const { return must(generators_, DefKind::Generator, id); }
const GunDef& Registry::gun(std::string_view id) const { return must(guns_, DefKind::Gun, id); }
const MissileDef& Registry::missile(std::string_view id) const { return must(missiles_, DefKind::Missile, id); }
const ShieldDef& Registry::shield(std::string_view id) const { return must(shields_, DefKind::Shield, id); }
const ShipDef& Registry::ship(std::string_view id) const { return must(ships_, DefKind::Ship, id); }
const SpecialDef& Registry::special(std::string_view id) const { return must(specials_, DefKind::Special, id); }
const StationDef& Registry::station(std::string_view id) const { return must(stations_, DefKind::Station, id); }
const TradeGoodDef& Registry::trade_good(std::string_view id) const {
    return must(trade_goods_, DefKind::TradeGood, id);
}

}  // namespace ov
