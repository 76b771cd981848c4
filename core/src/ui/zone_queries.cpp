/*
 * Answers the interface's questions about a World and writes station news from the server back
 * into it. Targets travel as one integer: target_code builds it, and decode splits it again for
 * is_hostile_target and target_info. Stations also have a packed id, whose upper bits hold the
 * sequence number by which the apply functions find the station to change. The queries return
 * copies or pointers into the caller's lists and leave the world alone, so a later query sees
 * whatever the last apply call wrote, above all kill_on_sight and ruin_timer.
 */
#include "ui/zone_queries.h"

#include <algorithm>
#include <stdexcept>

#include "common/num.h"
#include "def/loadout.h"
#include "state/rules.h"

namespace ov {

namespace {

constexpr std::uint32_t kLow31 = 0x7FFF'FFFFU;

bool on_list(const std::vector<std::uint64_t>& ids, std::uint64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Only an equal pair of real teams is friendly; team 0 is an enemy of everyone.
constexpr bool ship_teams_hostile(std::uint8_t local, std::uint8_t other) noexcept {
    // The two zero tests matter when both ships have team 0: the numbers are equal, yet the ships
    // are hostile. Teams 3 and 3 are friendly, 3 and 4 are not.
    return local == 0 || other == 0 || local != other;
}

// The target behind a code: a station (bit 31) by its sequence number, else a ship by the low 31 bits.
struct Decoded {
    bool station = false;
    std::uint32_t number = 0;
};
// Zero and negative codes mean no target. Code 7 gives ship 7, while 0x80000005 has bit 31 set and
// gives station 5. A result says only what the code names; callers must still look it up and
// handle a miss.
std::optional<Decoded> decode(std::int64_t code) noexcept {
    if (code <= 0) return std::nullopt;
    const auto low = static_cast<std::uint32_t>(code);
    return Decoded{.station = (low & kStationCombatBit) != 0, .number = low & kLow31};
}

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
std::int64_t target_code(const EntityRef& ref) noexcept {
    const std::uint32_t code = std::visit(
        [](const auto& r) -> std::uint32_t {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, entity::Player> || std::is_same_v<R, entity::Ai>) {
                // Players and AI ships share one number range here, as both are looked up as
                // ships. An id comes back from decode unchanged only below 2^31, because bit 31
                // marks a station.
                return static_cast<std::uint32_t>(r.id);
            } else if constexpr (std::is_same_v<R, entity::Station>) {
                return r.id.seq | kStationCombatBit;
            } else if constexpr (std::is_same_v<R, entity::Asteroid>) {
                return r.id | kAsteroidTargetBit;
            } else {
                // Any other kind of entity gets 0, which decode reads as no target.
                return 0;
            }
        },
        static_cast<const EntityRef::variant&>(ref));
    // Widening from unsigned keeps a station's code positive although bit 31 is set; through a
    // signed 32-bit value it would turn negative and decode would reject it.
    return static_cast<std::int64_t>(code);
}

bool is_hostile_target(const World& world, std::optional<std::uint64_t> local_id, std::int64_t code) {
    const Ship* local = local_id ? world.ship(*local_id) : nullptr;
    // Without a ship of their own, nobody has a hostile target here, not even a station that lists
    // them. target_info differs: for stations it needs only the id.
    if (local == nullptr) return false;
    const auto target = decode(code);
    if (!target) return false;
    if (target->station) {
        const Station* station = world.station(target->number);
        // A station's hostility comes from its kill_on_sight list alone; its team plays no part.
        return station != nullptr && on_list(station->kill_on_sight, *local_id);
    }
    const Ship* ship = world.ship(target->number);
    return ship != nullptr && ship_teams_hostile(local->team, ship->team);
}

// The returned view points at string literals in a static table, so it stays valid after the call.
// Ids outside the table give none, and target_info then leaves the art unset.
std::optional<std::string_view> station_art_key(std::string_view def_id) noexcept {
    static constexpr std::pair<std::string_view, std::string_view> kArt[] = {
        {"starbase", "starbase1"},           {"team_base", "starbase2"},          {"squad_base1", "player_starbase1"},
        {"squad_base2", "player_starbase2"}, {"squad_base3", "player_starbase3"},
    };
    for (const auto& [id, key] : kArt)
        if (id == def_id) return key;
    return std::nullopt;
}

// Builds the summary for one target from the station branch or the ship branch. The result is none
// when the code names nothing or its entity is no longer in the world, so a caller can hold on to
// a code and ask again.
std::optional<TargetSummary> target_info(const World& world, const Registry& registry,
                                         std::optional<std::uint64_t> local_id, std::int64_t code) {
    const auto target = decode(code);
    if (!target) return std::nullopt;
    TargetSummary out;
    if (target->station) {
        const Station* station = world.station(target->number);
        if (station == nullptr) return std::nullopt;
        const StationDef* def = registry.find_station(station->def_id);
        // A station missing from the registry still gets a name, its raw definition id.
        out.name = def != nullptr ? def->name : station->def_id;
        if (auto key = station_art_key(station->def_id))
            out.art = ArtRef{"res://resources/art/bases/", std::string(*key), ".svg"};
        out.team = station->team;
        out.x = station->x;
        out.y = station->y;
        out.shield_hp = station->shield_hp;
        out.structure_hp = station->structure_hp;
        // A station that shoots the player on sight stays an enemy while the player is docked or dead.
        out.hostile = local_id && on_list(station->kill_on_sight, *local_id);
        return out;
    }
    const Ship* ship = world.ship(target->number);
    if (ship == nullptr) return std::nullopt;
    out.name = ship->name;
    out.art = ArtRef{"res://resources/art/icons/", ship->ship_def_id, ".png"};
    out.team = ship->team;
    // Only a ship whose id also belongs to a player has a bounty to copy; for others the field
    // keeps its default.
    if (const Player* player = world.player(ship->id)) out.bounty = player->bounty;
    out.x = ship->x;
    out.y = ship->y;
    out.shield_hp = ship->shield_hp;
    out.structure_hp = ship->structure_hp;
    out.heading = ship->heading;
    const Ship* local = local_id ? world.ship(*local_id) : nullptr;
    // With no local ship there is no team to compare, so the target counts as not hostile.
    out.hostile = local != nullptr && ship_teams_hostile(local->team, ship->team);
    return out;
}

// Lists what the local ship's radar shows, ships first and then stations, each with a class: 0
// same team, 1 another team, 2 a ship where either side has team 0, 3 a station, 4 a station that
// has the player on its kill_on_sight list. None when the player has no ship, which differs from a
// snapshot without contacts.
std::optional<RadarSnapshot> radar_contacts(const World& world, std::optional<std::uint64_t> local_id) {
    const Ship* local = local_id ? world.ship(*local_id) : nullptr;
    if (local == nullptr) return std::nullopt;
    RadarSnapshot out{.center_x = local->x, .center_y = local->y};
    out.contacts.reserve(world.ships.size() + world.stations.size());
    const std::uint8_t own = local->team;
    for (const Ship& ship : world.ships) {
        if (ship.id == local->id) continue;
        const std::uint8_t team = ship.team;
        // Team mates are added before the cloak test below, so they show even when cloaked. Two
        // ships of team 0 do not count as mates and go on to that test.
        if (own != 0 && team != 0 && own == team) {
            out.contacts.push_back({ship.x, ship.y, 0});
            continue;
        }
        // Hidden ships are left out altogether unless the local ship's detector is running.
        if ((ship.cloak_active || ship.stealth_active) && !local->detector_active) continue;
        // For a local ship of team 2, a ship of team 5 gets class 1 and one of team 0 gets class
        // 2.
        out.contacts.push_back({ship.x, ship.y, static_cast<std::uint8_t>(own != 0 && team != 0 ? 1 : 2)});
    }
    for (const Station& station : world.stations)
        out.contacts.push_back(
            {station.x, station.y, static_cast<std::uint8_t>(on_list(station.kill_on_sight, *local_id) ? 4 : 3)});
    return out;
}

// Keeps the order of the contacts, so point i belongs to contact i.
std::vector<RadarPoint> radar_points(const RadarSnapshot& snapshot) {
    std::vector<RadarPoint> out;
    out.reserve(snapshot.contacts.size());
    for (const RadarContact& contact : snapshot.contacts)
        out.push_back({{contact.x, contact.y}, radar_contact_color(contact.contact_class)});
    return out;
}

// A slot is active when the ship names it as the slot of a device that is now running. Cloak and
// stealth share one slot number, so either state lights it. An idle cloak or detector slot falls
// through to the next tests.
bool special_slot_active(const Ship& ship, std::uint32_t slot) noexcept {
    if (ship.cloak_slot == slot && (ship.cloak_active || ship.stealth_active)) return true;
    if (ship.detector_slot == slot && ship.detector_active) return true;
    if (ship.rapid_missile_slot == slot) return ship.rapid_missile_active;
    return false;
}

float special_cooldown_remaining(const Ship& ship, std::uint64_t slot) noexcept {
    // A slot past the end reports no cooldown instead of reading outside the list.
    if (slot >= ship.specials.size()) return 0.0F;
    const SpecialSlot& s = ship.specials[slot];
    // since_use counts up from the last use: a cooldown of 10 with 4 elapsed leaves 6, and with 12
    // elapsed the result is held at 0.
    return fmax(s.cooldown - s.since_use, 0.0F);
}

// Copies the state of the ship's weapon slots for display. Every slot yields an entry in its own
// position even when its definition is unknown, so index i in the snapshot is slot i on the ship.
// Lookup failures for guns, missiles and the hull are appended to warnings, which is not cleared
// here, so repeated calls with one vector pile them up.
WeaponsSnapshot weapons_snapshot(const Ship& ship, const Registry& registry, std::vector<std::string>& warnings) {
    WeaponsSnapshot out;
    auto gun_entries = [&](const std::vector<GunSlot>& slots, std::vector<WeaponSlotEntry>& into, const char* what) {
        into.reserve(slots.size());
        for (const GunSlot& slot : slots) {
            WeaponSlotEntry entry{.ready = slot.since_fire >= slot.refire_interval};
            if (const GunDef* def = registry.find_gun(slot.def_id)) {
                entry.name = def->name;
            } else {
                warnings.push_back(std::string(what) + " def '" + slot.def_id + "' not found in registry");
            }
            into.push_back(std::move(entry));
        }
    };
    gun_entries(ship.guns, out.guns, "Gun");
    gun_entries(ship.turrets, out.turrets, "Turret gun");

    const ShipDef* hull = registry.find_ship(ship.ship_def_id);
    out.missiles.reserve(ship.missiles.size());
    for (const MissileBank& bank : ship.missiles) {
        MissileBankEntry entry{.quantity = bank.count};
        if (const MissileDef* def = registry.find_missile(bank.def_id)) {
            entry.name = def->name;
        } else {
            warnings.push_back("Missile def '" + bank.def_id + "' not found in registry");
        }
        if (hull != nullptr) {
            entry.max_quantity = hull->missiles_per_bank();
        } else {
            // Sits inside the loop, so an unknown hull is reported once per missile bank and not
            // at all for a ship without banks.
            warnings.push_back("Ship def '" + ship.ship_def_id + "' not found for missile max quantity lookup");
        }
        entry.reload_remaining = fmax(bank.launch_interval - bank.since_launch, 0.0F);
        // Ready speaks of the launch interval alone; the number of missiles left is in quantity.
        entry.ready = entry.reload_remaining <= 0.0F;
        out.missiles.push_back(std::move(entry));
    }

    out.specials.reserve(ship.specials.size());
    for (std::size_t i = 0; i < ship.specials.size(); ++i) {
        const SpecialSlot& slot = ship.specials[i];
        SpecialSlotEntry entry{.uses_left = slot.count, .uses_max = slot.max_count};
        // An unknown special adds no warning; its entry just keeps the default name.
        if (const SpecialDef* def = registry.find_special(slot.def_id)) entry.name = def->name;
        entry.cooldown_remaining = special_cooldown_remaining(ship, i);
        entry.ready = entry.cooldown_remaining <= 0.0F;
        entry.active = special_slot_active(ship, static_cast<std::uint32_t>(i));
        out.specials.push_back(std::move(entry));
    }
    return out;
}

// Gives the gun points first and the turret points second, each in mount order. An unknown hull
// gives none, while a known hull without mounts gives two empty lists.
std::optional<std::pair<MountPoints, MountPoints>> ship_def_point_lists(const Registry& registry,
                                                                        std::string_view hull_id) {
    const ShipDef* hull = registry.find_ship(hull_id);
    if (hull == nullptr) return std::nullopt;
    auto points = [](const std::vector<Mount>& mounts) {
        MountPoints out;
        out.reserve(mounts.size());
        for (const Mount& m : mounts) out.emplace_back(m.x, m.y);
        return out;
    };
    return std::pair{points(hull->gun_mounts), points(hull->turret_mounts)};
}

// Structure and speed come from the hull itself, but shield and energy depend on fitted parts, so
// they are read from the loadout that build_loadout_best picks.
StatMaxima ship_def_stat_summary(const Registry& registry, std::string_view hull_id) {
    const ShipDef& hull = registry.ship(hull_id);
    const auto loadout = build_loadout_best(registry, hull_id);
    if (!loadout) throw std::logic_error("no default loadout for ship '" + std::string(hull_id) + "'");
    return StatMaxima{.shield = registry.shield(loadout->shield_id).max_hp,
                      .structure = hull.max_structure,
                      .energy = registry.capacitor(loadout->capacitor_id).max_energy,
                      .speed = hull.max_velocity};
}

// ---- Stations ----

std::int64_t packed_station_id(const Station& station) noexcept {
    return static_cast<std::int64_t>(pack_id(station.id));
}

// The pointer refers into the caller's vector and lasts only until that vector is changed.
const Station* station_by_packed_id(const std::vector<Station>& stations, std::int64_t packed) noexcept {
    for (const Station& station : stations)
        if (packed_station_id(station) == packed) return &station;
    return nullptr;
}

std::string station_def_id_by_packed_id(const std::vector<Station>& stations, std::int64_t packed) {
    if (packed < 0 || stations.empty()) return {};
    const auto bits = static_cast<std::uint64_t>(packed);
    // Splits the id into kind (bits 0 and 1), owner (the next 18 bits) and sequence number (from
    // bit 20). For example 5242893 is 5 * 2^20 + 3 * 4 + 1: kind 1, owner 3, sequence number 5.
    // The kind is compared with the index of the owner variant, and for kind 0 the owner bits are
    // ignored.
    const std::size_t kind = bits & 3U;
    const std::uint64_t owner = (bits >> 2) & 0x3FFFFU;
    const auto seq = static_cast<std::uint32_t>(bits >> 20);
    for (const Station& station : stations) {
        if (station.id.seq != seq || station.id.owner.index() != kind) continue;
        // The full owner id must equal the 18 bits the packed form kept: an owner id above 2^18 - 1 never matches.
        if (kind != 0 && owner_id(station.id.owner) != owner) continue;
        return station.def_id;
    }
    return {};
}

std::vector<StationRow> station_rows(const std::vector<Station>& stations) {
    std::vector<StationRow> rows;
    rows.reserve(stations.size());
    for (const Station& s : stations)
        rows.push_back({.packed_id = packed_station_id(s),
                        .team = s.team,
                        .destroyed = s.ruin_timer.has_value(),
                        .structure_hp = s.structure_hp,
                        .shield_hp = s.shield_hp});
    return rows;
}

namespace {
// Keeps only the sequence number, so 5242893 gives 5; kind and owner are not compared by the
// callers. The unsigned cast makes the shift fill with zeros.
std::uint32_t seq_of(std::int64_t packed) noexcept {
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(packed) >> 20);
}
}  // namespace

// Overwrites the listed stations and leaves the others as they are. Entries without a station in
// the world create nothing; their sequence numbers are returned in entry order.
std::vector<std::uint32_t> apply_station_sync(World& world, const std::vector<StationSyncEntry>& entries) {
    std::vector<std::uint32_t> unmatched;
    for (const StationSyncEntry& entry : entries) {
        Station* station = world.station(entry.station_id.seq);
        if (station == nullptr) {
            unmatched.push_back(entry.station_id.seq);
            continue;
        }
        station->team = entry.team;
        station->shield_hp = entry.shield_hp;
        station->structure_hp = entry.structure_hp;
        station->kill_on_sight = entry.kill_on_sight;
        // Whether the timer holds a value is what station_rows reports as destroyed. Each sync
        // puts a destroyed station back to the full time, however much had run down, and clears
        // the timer of a standing one.
        station->ruin_timer = entry.destroyed ? std::optional<float>(kStationDownSeconds) : std::nullopt;
    }
    return unmatched;
}

void apply_station_captured(World& world, std::int64_t packed, std::uint8_t new_team, float shield_hp,
                            float structure_hp) {
    Station* station = world.station(seq_of(packed));
    if (station == nullptr) return;
    station->team = new_team;
    station->shield_hp = shield_hp;
    station->structure_hp = structure_hp;
    // With the list empty, the station is hostile to nobody until a sync or apply_station_aggro
    // fills it again.
    station->kill_on_sight.clear();
    station->hitters.clear();
}

// The team is left alone, so a destroyed station still shows its last owner.
void apply_station_destroyed(World& world, std::int64_t packed) {
    Station* station = world.station(seq_of(packed));
    if (station == nullptr) return;
    station->shield_hp = 0.0F;
    station->structure_hp = 0.0F;
    station->kill_on_sight.clear();
    station->hitters.clear();
    station->ruin_timer = kStationDownSeconds;
    station->capture_team.reset();
}

void apply_station_aggro(World& world, std::int64_t packed, std::vector<std::uint64_t> kill_on_sight) {
    // Replaces the whole list rather than adding to it, so an empty vector ends all hostility. An
    // id without a station is ignored.
    if (Station* station = world.station(seq_of(packed))) station->kill_on_sight = std::move(kill_on_sight);
}

// ---- Scripted pilot ----

std::string ships_dump(const std::vector<Ship>& ships) {
    std::string out;
    bool first = true;
    for (const Ship& ship : ships) {
        // Puts the separator before every ship but the first, giving "3:Alpha;7:Beta" with no
        // trailing semicolon and an empty string for no ships. Names are written as they are, so
        // one containing ';' or ':' blurs the fields.
        if (!first) out += ';';
        first = false;
        out += std::to_string(ship.id);
        out += ':';
        out += ship.name;
    }
    return out;
}

// Walks from the back, so it finds the matching missile nearest the end of the list. Without a
// shooter any missile matches. The pointer leads into the vector and must not outlive a change to
// it.
const projectile_kind::Missile* last_missile(const std::vector<Projectile>& projectiles,
                                             const std::optional<EntityRef>& shooter) {
    for (auto it = projectiles.rbegin(); it != projectiles.rend(); ++it) {
        const auto* missile = std::get_if<projectile_kind::Missile>(&it->kind);
        if (missile == nullptr) continue;
        if (shooter && !(it->shooter == *shooter)) continue;
        return missile;
    }
    return nullptr;
}

std::int64_t missile_count_of(const std::vector<Projectile>& projectiles, const EntityRef& shooter) {
    return std::count_if(projectiles.begin(), projectiles.end(), [&](const Projectile& p) {
        return std::holds_alternative<projectile_kind::Missile>(p.kind) && p.shooter == shooter;
    });
}

// ---- Zone content ----

void sort_points_total_order(std::vector<std::pair<float, float>>& points) {
    // Orders by x and uses y only when neither x is less: (1,5), (1,2), (0,9) becomes (0,9),
    // (1,2), (1,5). std::stable_sort needs a strict weak ordering, which plain < on floats no
    // longer gives once a NaN is present.
    std::stable_sort(points.begin(), points.end(), [](const auto& a, const auto& b) {
        if (total_order_less(a.first, b.first)) return true;
        if (total_order_less(b.first, a.first)) return false;
        return total_order_less(a.second, b.second);
    });
}

}  // namespace ov
