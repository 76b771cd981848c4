#pragma once
// What the flight display, the maps and scripts ask of the mirrored zone: targets by their interface code, the
// radar picture, the local ship's weapons, and the station mirror's rules. Plain functions over the world and the
// registry; the client world's engine methods are thin shells over them.
//
// A target code is the interface's name for a target: an unsigned 32-bit value carried zero-extended in a 64-bit
// integer. A ship is the low 32 bits of its id, a station its sequence number with bit 31 set, an asteroid its id
// with bit 30 set; -1 (any value at or below 0) is no target.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "def/registry.h"
#include "protocol/records.h"
#include "state/world.h"
#include "ui/radar.h"

namespace ov {

inline constexpr std::uint32_t kAsteroidTargetBit = 0x4000'0000U;

// The code of what `ref` names: None and flares are 0.
// NOLINTNEXTLINE(bugprone-exception-escape): the id variants hold trivially copyable types, never valueless
std::int64_t target_code(const EntityRef& ref) noexcept;

// A ship as its own id: the engine's integer taken bit for bit.
constexpr std::uint64_t ship_id_of(std::int64_t id) noexcept { return static_cast<std::uint64_t>(id); }

// Whether the target that `code` names is an enemy of the local player. A station is one exactly when the local
// player is on its kill-on-sight list; a ship when either side has no team or the teams differ. Without a local
// ship nothing is hostile.
bool is_hostile_target(const World& world, std::optional<std::uint64_t> local_id, std::int64_t code);

// The art of a station by its definition id; nothing for an id the art table lacks.
std::optional<std::string_view> station_art_key(std::string_view def_id) noexcept;

// Art named by an id: the folder, the id and the extension of a file in the game project.
struct ArtRef {
    std::string_view folder;
    std::string id;
    std::string_view extension;
};

struct TargetSummary {
    std::string name;
    std::optional<ArtRef> art;  // nothing when there is no art to show
    std::string art_path;       // left empty here: the engine side builds it from `art` with its checked path rule
    std::uint8_t team = 0;
    std::int64_t bounty = 0;
    float x = 0, y = 0;
    float shield_hp = 0;
    float structure_hp = 0;
    float heading = 0;
    bool hostile = false;
};

// The summary of the target for the target display; nothing when it does not exist.
std::optional<TargetSummary> target_info(const World& world, const Registry& registry,
                                         std::optional<std::uint64_t> local_id, std::int64_t code);

struct RadarContact {
    float x = 0, y = 0;
    std::uint8_t contact_class = 0;  // 0 own team, 1 other team, 2 no team on either side, 3 station, 4 station on KOS
    bool operator==(const RadarContact&) const = default;
};

struct RadarSnapshot {
    std::vector<RadarContact> contacts;  // ships first, then stations, each in list order
    float center_x = 0, center_y = 0;
};

// Every other ship the local ship sees and every station, classed; nothing without a local ship.
std::optional<RadarSnapshot> radar_contacts(const World& world, std::optional<std::uint64_t> local_id);

// The radar widget's points for the contacts, in their order: each at its world position, in the colour of its class
// (`radar_contact_color`).
std::vector<RadarPoint> radar_points(const RadarSnapshot& snapshot);

struct WeaponSlotEntry {
    std::string name;
    bool ready = false;
};
struct MissileBankEntry {
    std::string name;
    std::uint32_t quantity = 0;
    std::uint32_t max_quantity = 0;
    float reload_remaining = 0;
    bool ready = false;
};
struct SpecialSlotEntry {
    std::string name;
    std::uint32_t uses_left = 0;
    std::uint32_t uses_max = 0;
    float cooldown_remaining = 0;
    bool ready = false;
    bool active = false;
};
struct WeaponsSnapshot {
    std::vector<WeaponSlotEntry> guns;
    std::vector<WeaponSlotEntry> turrets;
    std::vector<MissileBankEntry> missiles;
    std::vector<SpecialSlotEntry> specials;
};

// The ship's weapons with their readiness. A definition the registry lacks gives an empty name and one line in
// `warnings` per slot concerned.
WeaponsSnapshot weapons_snapshot(const Ship& ship, const Registry& registry, std::vector<std::string>& warnings);

// Whether special slot `slot` holds the ship's active cloak, stealth, detector or rapid missile.
bool special_slot_active(const Ship& ship, std::uint32_t slot) noexcept;
// Seconds until special slot `slot` is ready again; 0 for a slot the ship does not have.
float special_cooldown_remaining(const Ship& ship, std::uint64_t slot) noexcept;

// The hull's gun-mount and turret-mount offsets; nothing for a hull the registry lacks.
using MountPoints = std::vector<std::pair<float, float>>;
std::optional<std::pair<MountPoints, MountPoints>> ship_def_point_lists(const Registry& registry,
                                                                        std::string_view hull_id);

struct StatMaxima {
    float shield = 0, structure = 0, energy = 0, speed = 0;
};
// The status bars' maxima of a hull with its best default modules. An unknown id breaks an invariant: it throws.
StatMaxima ship_def_stat_summary(const Registry& registry, std::string_view hull_id);

// ---- The station mirror. Message handlers find a station by its sequence number alone; queries by the whole
//      packed id. ----

inline constexpr float kStationDownSeconds = 20.0F;

std::int64_t packed_station_id(const Station& station) noexcept;
// The first station whose packed id equals `packed`.
const Station* station_by_packed_id(const std::vector<Station>& stations, std::int64_t packed) noexcept;
// The definition id of the station that matches `packed` in sequence number, owner kind and (unless the owner is
// none) owner id; "" when none does.
std::string station_def_id_by_packed_id(const std::vector<Station>& stations, std::int64_t packed);

// One station's state as its node shows it.
struct StationRow {
    std::int64_t packed_id = 0;
    std::uint8_t team = 0;
    bool destroyed = false;
    float structure_hp = 0, shield_hp = 0;
    bool operator==(const StationRow&) const = default;
};
std::vector<StationRow> station_rows(const std::vector<Station>& stations);

// Applies a StationSync list; returns the sequence numbers that matched no station, in order.
std::vector<std::uint32_t> apply_station_sync(World& world, const std::vector<StationSyncEntry>& entries);
void apply_station_captured(World& world, std::int64_t packed, std::uint8_t new_team, float shield_hp,
                            float structure_hp);
void apply_station_destroyed(World& world, std::int64_t packed);
void apply_station_aggro(World& world, std::int64_t packed, std::vector<std::uint64_t> kill_on_sight);

// ---- The scripted pilot's view ----

// "id:name" for every ship in list order, joined by ";".
std::string ships_dump(const std::vector<Ship>& ships);
// The newest missile in flight (of `shooter` when given).
const projectile_kind::Missile* last_missile(const std::vector<Projectile>& projectiles,
                                             const std::optional<EntityRef>& shooter = std::nullopt);
std::int64_t missile_count_of(const std::vector<Projectile>& projectiles, const EntityRef& shooter);

// ---- Zone content ----

// The points of one kind sorted by x, then y, both in the IEEE total order of floats; the sort is stable.
void sort_points_total_order(std::vector<std::pair<float, float>>& points);

}  // namespace ov
