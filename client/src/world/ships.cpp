// The ship mirror: ships enter it from the server's announcements, follow its position reports and leave it when
// they dock, die or go; and the server's word on a ship's state (hull, team, hit points, fitting, status effects,
// specials, jumps) is written into it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "common/num.h"
#include "def/loadout.h"
#include "def/ship_build.h"
#include "world/world.h"

namespace ov {

// Each string list names the parameters of the method beside it by position, so a changed
// signature further down needs its list changed too. Ids arrive as signed 64-bit values and are
// cast back to unsigned inside the methods, which keeps ids of 2^63 and above intact.
OV_METHODS(OvWorld, ships) {
    c.method<&OvWorld::add_ai_ship>("add_ai_ship", "id", "name", "x", "y", "team", "ship_def_id", "invuln_timer",
                                    "owner_id");
    c.method<&OvWorld::remove_ship>("remove_ship", "id");
    c.method<&OvWorld::player_left>("player_left", "id");
    c.method<&OvWorld::update_position>("update_position", "id", "x", "y", "heading", "velocity", "cloak_status",
                                        "timestamp", "keys");
    c.method<&OvWorld::mark_ship_destroyed>("mark_ship_destroyed", "id", "killer_id", "bounty");
    c.method<&OvWorld::mark_ship_docked>("mark_ship_docked", "id");
    c.method<&OvWorld::update_ship_def>("update_ship_def", "id", "ship_def_id", "shield_hp", "structure_hp", "energy");
    c.method<&OvWorld::update_ship_team>("update_ship_team", "id", "team");
    c.method<&OvWorld::update_ship_stats>("update_ship_stats", "id", "shield_hp", "shield_max", "structure_hp");
    c.method<&OvWorld::apply_ship_status_effect>("apply_ship_status_effect", "ship_type", "ship_id", "kind_int",
                                                 "seconds");
    c.method<&OvWorld::equip_ship>("equip_ship", "id", "ship_def_id", "shield_id", "capacitor_id", "generator_id",
                                   "gun_id", "missile_id", "specials");
}

namespace {

// The name the kill line gives a pilot: one the zone never named is "AI".
std::string pilot_name(const World& world, std::uint64_t id) {
    // An entry can exist without a name: update_ship_team makes one from the id alone. So both a
    // missing entry and an empty name fall back to "AI".
    const Player* p = world.player(id);
    return p == nullptr || p->name.empty() ? "AI" : p->name;
}

// The line the chat log shows when the server ends one of our held specials, or nothing.
std::optional<std::string_view> deactivation_line(DeactivateReason reason, SpecialKind kind) {
    using R = DeactivateReason;
    using K = SpecialKind;
    struct Row {
        R reason;
        K kind;
        std::string_view text;
    };
    // Pairs that are not listed are silent on purpose of the lookup below, which finds no row for
    // them: a detector that is disrupted, or a rapid missile system that expires, ends without a
    // chat line.
    static constexpr Row kRows[] = {
        {R::Disrupted, K::Cloak, "Cloak field disrupted and collapses."},
        {R::Disrupted, K::Stealth, "Stealth field destabilizes and drops."},
        {R::NoEnergy, K::Cloak, "Cloak collapses: insufficient energy."},
        {R::NoEnergy, K::Stealth, "Stealth drops: insufficient energy."},
        {R::NoEnergy, K::Detector, "Detector deactivated: insufficient energy."},
        {R::NoEnergy, K::RapidMissile, "Rapid missile system offline: insufficient energy."},
        {R::Expired, K::Cloak, "Cloak field cycle complete."},
        {R::Expired, K::Stealth, "Stealth field cycle complete."},
        {R::FiredWeapon, K::Cloak, "Cloak dropped: weapon fired."},
        {R::FiredWeapon, K::Stealth, "Stealth dropped: weapon fired."},
        {R::ActivationNoEnergy, K::Cloak, "Cloak: not enough energy to engage."},
        {R::ActivationNoEnergy, K::Stealth, "Stealth: not enough energy to engage."},
        {R::ActivationNoEnergy, K::Detector, "Detector: not enough energy to engage."},
        {R::ActivationNoEnergy, K::RapidMissile, "Rapid missile system: not enough energy to engage."},
    };
    for (const Row& row : kRows)
        if (row.reason == reason && row.kind == kind) return row.text;
    return std::nullopt;
}

// Kill and death counts stop at 2147483647 instead of overflowing.
std::int32_t plus_one(std::int32_t n) { return saturating_add<std::int32_t>(n, 1); }

}  // namespace

// ---- Entering and leaving the mirror ----------------------------------------------------------------------------

void OvWorld::add_ai_ship(std::int64_t id, const std::string& name, float x, float y, std::int64_t team,
                          const std::string& ship_def_id, float invuln_timer, std::int64_t owner_id) {
    // An owner id of 0 or below is passed on as no owner, and a drone without one becomes its own
    // owner in upsert_ship. The last argument is empty as well, so the ship gets the registry's
    // fitting for its hull.
    upsert_ship(static_cast<std::uint64_t>(id), name, x, y, team, ship_def_id, invuln_timer, OwnerKind::Ai,
                owner_id > 0 ? std::optional<std::uint64_t>(static_cast<std::uint64_t>(owner_id)) : std::nullopt,
                std::nullopt);
}

// Builds a complete ship first and only then touches the mirror, so each early return leaves the
// ship list, the position history and the visuals as they were. A known id is replaced whole:
// nothing of the old ship's timers, hit points or fitting is carried over. After the list come the
// position buffer and then the visual, which is made from the stored ship.
void OvWorld::upsert_ship(std::uint64_t id, const std::string& name, float x, float y, std::int64_t team,
                          const std::string& ship_def_id, float invuln_timer, OwnerKind owner,
                          std::optional<std::uint64_t> owner_id, std::optional<ShipLoadout> loadout_override) {
    // A ship placed nowhere would escape every hit test, target list and drawing: it is not mirrored.
    if (!all_finite(x, y)) {
        engine::warn(fmt::format("upsert_ship: pid={} placed at ({}, {}); not mirrored", id, x, y));
        return;
    }
    // Everything the ship needs from the registry is checked before the mirror changes: a ship the registry cannot
    // build is left out, and the rest of the server's batch goes on.
    std::optional<ShipLoadout> loadout = std::move(loadout_override);
    if (!loadout) {
        // Only a computer ship may come without a loadout. A fitting made up here for a player's
        // ship could differ from the one the server holds.
        if (owner != OwnerKind::Ai) {
            engine::warn(
                fmt::format("upsert_ship: owner={} pid={} def='{}' called without loadout_override; dropping "
                            "(player ships must come from a wire loadout)",
                            enum_name(owner), id, ship_def_id));
            return;
        }
        loadout = build_loadout_best(registry, ship_def_id);
        if (!loadout) {
            engine::warn(fmt::format("upsert_ship: pid={} has unknown hull '{}'; not mirrored", id, ship_def_id));
            return;
        }
    }
    ShipBuild built = ship_from_loadout(id, owner, name, static_cast<std::uint8_t>(team), *loadout, x, y, registry);
    if (auto* unknown = std::get_if<UnknownDefinition>(&built)) {
        engine::warn(fmt::format("upsert_ship: pid={} {}; not mirrored", id, unknown->message()));
        return;
    }
    // The loadout was moved from the optional but is still needed no further: from here on the
    // built ship is the source for the hull id and the place.
    Ship ship = std::move(std::get<Ship>(built));
    // The loadout names the hull the ship is built on; the announced id only chose the default fitting.
    const ShipDef& hull = registry.ship(ship.ship_def_id);
    ship.invuln_timer = invuln_timer;
    // The drone test looks at the announced id, not at the hull of the built ship. A drone with
    // owner 42 gets 42 as its controller's owner; with no owner it gets its own id.
    if (owner == OwnerKind::Ai) {
        ship.controller = controller::Ai{};
        if (ship_def_id == "drone") ship.controller = controller::Drone{.owner_id = owner_id.value_or(id)};
    }

    // A replaced ship keeps its place in the list. A new one may make the vector reallocate, which
    // invalidates pointers and references to ships taken before this call.
    if (Ship* old = world.ship(id)) {
        *old = std::move(ship);
    } else {
        world.ships.push_back(std::move(ship));
    }
    // The local ship is flown here and needs no delayed history. Any other ship starts with a new
    // buffer even when it had one, so it does not glide from where it was before to its new place.
    if (owner == OwnerKind::Local) {
        world.position_buffers.erase(id);
    } else {
        world.position_buffers.insert_or_assign(id, PositionBuffer::create());
    }

    // Looked up again because `ship` has been moved from and the list may have moved in memory.
    const Ship& placed = *world.ship(id);
    const bool is_local = local.local_player_id && *local.local_player_id == id;
    ship_spawner.refresh_visual(id, world::ShipVisualRecord::of(placed, hull, is_local));
    // A remote ship always triggers this, since a visual just made for it has to be pointed at the
    // local one. For the local ship it runs only when refresh_visual left it with a live visual to
    // point at.
    if (!is_local || ship_spawner.visuals.find(id).alive()) ship_spawner.refresh_local_ship_refs();
}

void OvWorld::on_player_joined(std::uint64_t player_id, const std::string& name, float x, float y, std::uint8_t team,
                               const ShipLoadout& loadout, float invuln_timer) {
    // The pilot's entry is updated before the ship is built, so name and team are recorded even if
    // upsert_ship then refuses the ship. An existing entry keeps its kills and deaths, and an
    // empty name does not wipe a known one.
    Player& entry = world.players.try_emplace(player_id, Player{.id = player_id}).first->second;
    if (!name.empty()) entry.name = name;
    entry.team = team;
    if (local.local_player_id && *local.local_player_id == player_id) session.account_team = team;
    upsert_ship(player_id, name, x, y, team, loadout.ship_def_id, invuln_timer, owner_for(player_id, OwnerKind::Remote),
                std::nullopt, loadout);
}

// Takes the ship out of the three places that are keyed by its id: the list, the position history
// and the visuals. The pilot's entry and the selected target are left alone; despawn_ship_client
// and player_left build on this to clear those too.
void OvWorld::remove_ship(std::int64_t id) {
    const auto ship_id = static_cast<std::uint64_t>(id);
    world.remove_ship(ship_id);
    world.position_buffers.erase(ship_id);
    ship_spawner.visuals.remove(ship_id);
}

void OvWorld::despawn_ship_client(std::uint64_t id) {
    remove_ship(static_cast<std::int64_t>(id));
    // A target that is gone must not stay selected; -1 means that nothing is. The comparison is
    // made in the signed form in which the selection is held.
    if (local.selected_target == static_cast<std::int64_t>(id)) local.selected_target = -1;
}

// Unlike docking or dying, leaving also drops the pilot's entry, and the kills and deaths kept
// there go with it.
void OvWorld::player_left(std::int64_t id) {
    despawn_ship_client(static_cast<std::uint64_t>(id));
    world.remove_player(static_cast<std::uint64_t>(id));
}

// Finds the ship a position report is about. Outside a position run it is a plain lookup. Within
// an open run the first call builds a sorted index of the list, and the later calls search that by
// bisection. The index holds positions in world.ships and is not rebuilt while it has entries, so
// ships must not be added or removed between the reports of one run.
Ship* OvWorld::reported_ship(std::uint64_t id) {
    if (!position_run_.open) return world.ship(id);
    auto& places = position_run_.places;
    if (places.empty() && !world.ships.empty()) {
        places.reserve(world.ships.size());
        for (std::size_t i = 0; i < world.ships.size(); ++i)
            places.emplace_back(world.ships[i].id, static_cast<std::uint32_t>(i));
        // Pairs sort by id and then by index. Ships with the ids 7, 3, 7 give (3,1), (7,0), (7,2),
        // and a search for 7 lands on (7,0), the first of them in the list.
        std::sort(places.begin(), places.end());
    }
    // The lowest index of the id, for a list that holds an id twice.
    const auto at = std::lower_bound(places.begin(), places.end(), std::pair<std::uint64_t, std::uint32_t>{id, 0});
    // The search may also end on the next higher id, so the id is compared before the index is
    // used. An id that is not mirrored gives null.
    return at != places.end() && at->first == id ? &world.ships[at->second] : nullptr;
}

// Feeds one report to two readers: the buffer collects samples for the delayed view of remote
// ships, while the ship record takes the newest values at once. A report for an id that is not
// mirrored still fills a buffer, which upsert_ship replaces when the ship arrives.
void OvWorld::update_position(std::int64_t id, float x, float y, float heading, float velocity,
                              std::int64_t cloak_status, std::int64_t timestamp, const std::string& keys) {
    const auto ship_id = static_cast<std::uint64_t>(id);
    // Our own ship is flown here; the server's echo of it would only pull it back.
    if (local.local_player_id && *local.local_player_id == ship_id) return;
    // A report that is not a number would take the ship out of every hit test, target list and drawing, and its
    // history would read as nowhere for the whole delay: it is dropped, and the last good report stands.
    if (!all_finite(x, y, heading, velocity)) return;
    // The buffer is only set up when the id had none; an existing one keeps its samples and gets
    // this one added.
    auto [buffer, fresh] = world.position_buffers.try_emplace(ship_id, PositionBuffer{});
    if (fresh) buffer->second = PositionBuffer::create();
    buffer->second.push(PositionSample{
        .x = x, .y = y, .heading = heading, .speed = velocity, .time_ms = static_cast<std::uint64_t>(timestamp)});
    if (Ship* ship = reported_ship(ship_id)) {
        // The two flags exclude each other: status 1 sets stealth, 2 sets cloak, and any other
        // value clears both.
        ship->stealth_active = cloak_status == 1;
        ship->cloak_active = cloak_status == 2;
        ship->x = x;
        ship->y = y;
        ship->heading = heading;
        ship->velocity = velocity;
        ship->label = keys;
    }
}

// ---- State updates ----------------------------------------------------------------------------------------------

void OvWorld::queue_host_message(const std::string& text) { queues.host_line(text); }

// The order matters here: the wreck's place and hull are copied while the ship is still mirrored,
// then come the chat line and the score, then the explosion, and the removal is last. A ship that
// is not mirrored gives no explosion, but its kill line and score still count.
void OvWorld::mark_ship_destroyed(std::int64_t id, std::int64_t killer_id, std::int64_t bounty) {
    const auto ship_id = static_cast<std::uint64_t>(id);
    // Our own death starts the respawn countdown, whether or not our ship is still in the mirror.
    if (local.local_player_id && *local.local_player_id == ship_id) {
        travel.respawning = true;
        travel.respawn_timer = 3.0F;
    }
    std::optional<std::tuple<float, float, std::string>> wreck;
    if (const Ship* ship = world.ship(ship_id)) wreck.emplace(ship->x, ship->y, ship->ship_def_id);

    // Ten funds per point of bounty, so a bounty of 250 reads as 2500 Funds. A product too large
    // for 64 bits stays at the limit instead of wrapping round.
    const std::int64_t funds = saturating_mul<std::int64_t>(bounty, 10);
    // Pilot ids are unsigned on the wire: one of 2^63 and above, negative in the engine's form, is a pilot like any
    // other. Only id 0, no pilot's, is a computer pilot's, whatever the registry holds under it.
    const auto killer_pilot = static_cast<std::uint64_t>(killer_id);
    const std::string killer_name = killer_pilot == 0 ? "AI" : pilot_name(world, killer_pilot);
    queues.host_line(
        fmt::format("{} ({} BTY, {} Funds) killed by {}", pilot_name(world, ship_id), bounty, funds, killer_name));
    // Scores go only to pilots who already have an entry; none is made here.
    if (Player* victim = world.player(ship_id)) victim->deaths = plus_one(victim->deaths);
    // A pilot who destroys their own ship gets the death but no kill.
    if (killer_pilot != 0 && killer_pilot != ship_id) {
        if (Player* killer = world.player(killer_pilot)) killer->kills = plus_one(killer->kills);
    }
    // The explosion is a node of its own, made before the ship's visual goes, and outlives it.
    if (wreck) spawn_death_vfx(std::get<0>(*wreck), std::get<1>(*wreck), std::get<2>(*wreck));
    despawn_ship_client(ship_id);
}

// Docking removes the ship without an explosion, a chat line or a change of score, and the pilot's
// entry stays.
void OvWorld::mark_ship_docked(std::int64_t id) { despawn_ship_client(static_cast<std::uint64_t>(id)); }

// Brings a ship back into space in one of two ways. A living ship on the same hull is updated in
// place, and its fitting, hit points, position buffer and visual are not touched. A dead ship, one
// on another hull or one not mirrored is built anew from the loadout by upsert_ship.
void OvWorld::refresh_undocked_ship(std::uint64_t player_id, const std::string& name, std::uint8_t team,
                                    const ShipLoadout& loadout, float x, float y, float heading, float velocity,
                                    float invuln_timer) {
    if (Ship* ship = world.ship(player_id)) {
        // Both conditions are needed: a dead ship has to be rebuilt even when its hull is the
        // same, since the branch below does not restore hit points.
        if (ship->ship_def_id == loadout.ship_def_id && ship->alive()) {
            // A place that is no number is dropped whole; the rest of the word on the ship still holds.
            if (!(local.local_player_id && *local.local_player_id == player_id) &&
                all_finite(x, y, heading, velocity)) {
                ship->x = x;
                ship->y = y;
                ship->heading = heading;
                ship->velocity = velocity;
            }
            ship->invuln_timer = invuln_timer;
            ship->team = team;
            ship->name = name;
            return;
        }
        // The ship is only rebuilt where it can stand; a broken place leaves the old one as it was.
        if (!all_finite(x, y)) {
            engine::warn(fmt::format("refresh_undocked_ship: pid={} placed at ({}, {}); ignored", player_id, x, y));
            return;
        }
        // The old ship goes first, with its visual, history and selection. The place was checked
        // before this because upsert_ship refuses a broken one, which would leave no ship at all.
        despawn_ship_client(player_id);
    }
    upsert_ship(player_id, name, x, y, team, loadout.ship_def_id, invuln_timer, owner_for(player_id, OwnerKind::Remote),
                std::nullopt, loadout);
}

// Swaps the hull with the shield, capacitor and generator of the registry's fitting for it; guns,
// turrets, missiles and specials stay as they are. The hit points and the energy are the server's
// numbers, not the maxima of the new parts.
void OvWorld::update_ship_def(std::int64_t id, const std::string& ship_def_id, float shield_hp, float structure_hp,
                              float energy) {
    const auto ship_id = static_cast<std::uint64_t>(id);
    // Also guards the lookup of the hull at the end: an unknown id leaves both the record and the
    // visual unchanged.
    const std::optional<ShipLoadout> fitting = build_loadout_best(registry, ship_def_id);
    if (!fitting) {
        engine::warn(
            fmt::format("update_ship_def: ship {} changed to unknown hull '{}'; ignored", ship_id, ship_def_id));
        return;
    }
    if (Ship* ship = world.ship(ship_id)) {
        ship->ship_def_id = ship_def_id;
        ship->shield_id = fitting->shield_id;
        ship->capacitor_id = fitting->capacitor_id;
        ship->generator_id = fitting->generator_id;
        ship->shield_hp = shield_hp;
        ship->structure_hp = structure_hp;
        ship->energy = energy;
    }
    // Runs even when the ship is not mirrored; without a visual it has no effect.
    ship_spawner.rebuild_visual(ship_id, world::HullLook::of(registry.ship(ship_def_id)));
}

// The team is held in several places, which are changed together here: the ship, the pilot's
// entry, the visual and, for ourselves, the session. The pilot's entry is made when there is none,
// so a team that arrives before the pilot is announced is not lost.
void OvWorld::update_ship_team(std::int64_t id, std::int64_t team) {
    const auto ship_id = static_cast<std::uint64_t>(id);
    const auto team8 = static_cast<std::uint8_t>(team);
    if (Ship* ship = world.ship(ship_id)) ship->team = team8;
    world.players.try_emplace(ship_id, Player{.id = ship_id}).first->second.team = team8;
    ship_spawner.set_team(ship_id, team8);
    if (local.local_player_id && *local.local_player_id == ship_id) session.account_team = team;
}

// The shield maximum is accepted because callers pass it, but it is not used: the ship keeps the
// maximum that its fitting gives.
void OvWorld::update_ship_stats(std::int64_t id, float shield_hp, float /*shield_max*/, float structure_hp) {
    if (Ship* ship = world.ship(static_cast<std::uint64_t>(id))) {
        ship->shield_hp = shield_hp;
        ship->structure_hp = structure_hp;
    }
}

void OvWorld::apply_ship_status_effect(std::int64_t ship_type, std::int64_t ship_id, std::int64_t kind_int,
                                       float seconds) {
    // Only these three types name something in the ship list, and on_jump_drive accepts the same
    // three. Other types are passed over without a warning.
    if (ship_type != 0 && ship_type != 1 && ship_type != 3) return;
    Ship* ship = world.ship(static_cast<std::uint64_t>(ship_id));
    if (ship == nullptr) return;
    switch (kind_int) {
        case 0:
            // The new time replaces what is left and is not added to it: with 5 seconds remaining,
            // an effect of 2 seconds leaves 2.
            ship->frozen_timer = seconds;
            break;
        case 1:
            ship->disabled_timer = seconds;
            break;
        default:
            engine::warn(fmt::format("apply_ship_status_effect: unknown kind {} for ship {}", kind_int, ship_id));
    }
}

// Refits a mirrored ship in two phases. All the ids are looked up first, and a single unknown one
// leaves the whole fitting as it was. Then the parts are written, the ship is reset where it
// stands, and its weapons, specials, shield and energy are filled in.
void OvWorld::equip_ship(std::int64_t id, const std::string& ship_def_id, const std::string& shield_id,
                         const std::string& capacitor_id, const std::string& generator_id, const std::string& gun_id,
                         const std::string& missile_id, const engine::PackedStringArray& specials) {
    Ship* ship = world.ship(static_cast<std::uint64_t>(id));
    if (ship == nullptr) return;
    // A ship never names an id the registry lacks: every id is checked before the first change.
    const std::string gun = gun_id.empty() ? "laser" : gun_id;
    const std::vector<std::string> special_ids = specials.to_vector();
    std::vector<const SpecialDef*> special_defs;
    std::optional<std::string> missing;
    const ShipDef* hull = registry.find_ship(ship_def_id);
    // The checks stop at the first unknown id, so the warning names one part even when several are
    // missing.
    if (hull == nullptr)
        missing = fmt::format("hull '{}'", ship_def_id);
    else if (registry.find_shield(shield_id) == nullptr)
        missing = fmt::format("shield '{}'", shield_id);
    else if (registry.find_capacitor(capacitor_id) == nullptr)
        missing = fmt::format("capacitor '{}'", capacitor_id);
    else if (registry.find_generator(generator_id) == nullptr)
        missing = fmt::format("generator '{}'", generator_id);
    else if (registry.find_gun(gun) == nullptr)
        missing = fmt::format("gun '{}'", gun);
    else if (!missile_id.empty() && registry.find_missile(missile_id) == nullptr)
        missing = fmt::format("missile '{}'", missile_id);
    // Keeps special_defs in step with special_ids, so that index k means the same special in both
    // further down. A null entry always sets `missing`, and the return below keeps it from being
    // used.
    for (const std::string& special : special_ids) {
        if (missing) break;
        special_defs.push_back(registry.find_special(special));
        if (special_defs.back() == nullptr) missing = fmt::format("special '{}'", special);
    }
    if (missing) {
        engine::warn(fmt::format("equip_ship: ship {} fitted with unknown {}; fitting unchanged", id, *missing));
        return;
    }

    // The place is copied out because the reset works on the ship itself; handing it back makes
    // the refit happen without moving the ship.
    const float x = ship->x, y = ship->y, heading = ship->heading;
    ship->ship_def_id = ship_def_id;
    ship->shield_id = shield_id;
    ship->capacitor_id = capacitor_id;
    ship->generator_id = generator_id;
    // Has to come after the new part ids are set and before the weapons, shield and energy are
    // written, so that the values below are the ones that stand.
    reset_ship_at(*ship, x, y, heading, registry);

    // Makes one slot for each mount, at the mount's place on the hull. Guns and turrets use the
    // same gun id, so a hull with 2 gun mounts and 1 turret mount carries three slots of one gun.
    auto slots_on = [&](const std::vector<Mount>& mounts) {
        std::vector<GunSlot> slots;
        slots.reserve(mounts.size());
        for (const Mount& m : mounts)
            slots.push_back(GunSlot{.def_id = gun, .mount_x = m.x, .mount_y = m.y, .since_fire = 999.0F});
        return slots;
    };
    ship->guns = slots_on(hull->gun_mounts);
    ship->turrets = slots_on(hull->turret_mounts);
    ship->missiles.clear();
    // Here an empty id means no missiles, whereas an empty gun id became the laser. With a missile
    // id, a hull with 2 banks of 4 missiles gets two entries that each count 4.
    if (!missile_id.empty()) {
        for (std::uint8_t k = 0; k < hull->missile_banks; ++k)
            ship->missiles.push_back(MissileBank{.def_id = missile_id, .count = hull->missiles_per_bank()});
    }
    ship->specials.clear();
    for (std::size_t k = 0; k < special_ids.size(); ++k) {
        // A special defined with 0 charges is given 999 uses; one with 3 charges starts at 3 of 3.
        const std::uint32_t uses = special_defs[k]->charges == 0 ? 999U : special_defs[k]->charges;
        ship->specials.push_back(SpecialSlot{.def_id = special_ids[k],
                                             .kind = special_defs[k]->kind,
                                             .count = uses,
                                             .max_count = uses,
                                             .since_use = 999.0F,
                                             .cooldown = 0});
    }
    // These lookups rely on the ids having been checked above. Shield and energy start full after
    // a refit.
    ship->shield_hp = registry.shield(shield_id).max_hp;
    ship->energy = registry.capacitor(capacitor_id).max_energy;
}

// Ends a held special on our own ship when the server says so: the active state is cleared, the
// cooldown starts and the chat gets its line. Without a local ship only the line is left to do.
void OvWorld::on_special_deactivated(const std::string& special_type, DeactivateReason reason) {
    const SpecialDef* def = registry.find_special(special_type);
    if (def == nullptr) {
        engine::warn(fmt::format("on_special_deactivated: unknown special '{}'; ignored", special_type));
        return;
    }
    if (Ship* ship = local_ship()) {
        switch (def->kind) {
            // Cloak and stealth share one slot and one definition id on the ship, so the end of
            // either clears both flags.
            case SpecialKind::Cloak:
            case SpecialKind::Stealth:
                ship->stealth_active = false;
                ship->cloak_active = false;
                ship->cloak_slot.reset();
                ship->cloak_def_id.reset();  // the field's drain follows this id
                break;
            case SpecialKind::Detector:
                ship->detector_active = false;
                ship->detector_slot.reset();
                break;
            case SpecialKind::RapidMissile:
                ship->rapid_missile_active = false;
                ship->rapid_missile_slot.reset();
                break;
            default:
                break;
        }
        // A special that could not engage for lack of energy was never in use, so it starts no
        // cooldown. For the other reasons each slot with this definition starts its cooldown from
        // zero.
        if (reason != DeactivateReason::ActivationNoEnergy) {
            for (SpecialSlot& slot : ship->specials) {
                if (slot.def_id != special_type) continue;
                slot.since_use = 0;
                slot.cooldown = def->cooldown;
            }
        }
    }
    if (auto line = deactivation_line(reason, def->kind)) queues.host_line(std::string(*line));
}

void OvWorld::on_special_refired(const std::string& special_type) {
    if (!local.local_player_id) return;
    const SpecialDef* def = registry.find_special(special_type);
    if (def == nullptr) {
        engine::warn(fmt::format("on_special_refired: unknown special '{}'; ignored", special_type));
        return;
    }
    // The counter goes up only when the effect was shown, so refires without a visual for our ship
    // are not counted.
    if (ship_spawner.play_refire_effect(*local.local_player_id, std::string(enum_name(def->kind))))
        local.refire_fx_count += 1;
}

// Moves the ship to its destination at once and plays the effect between the two points. The
// destination must be finite because it becomes the ship's place; the origin is used for the
// effect alone.
void OvWorld::on_jump_drive(const EntityRef& shooter, float origin_x, float origin_y, float dest_x, float dest_y) {
    const auto kind = shooter.index();
    if (kind != 0 && kind != 1 && kind != 3) return;
    if (!all_finite(dest_x, dest_y)) {
        engine::warn(
            fmt::format("on_jump_drive: ship {} jumped to ({}, {}); ignored", shooter.to_packed(), dest_x, dest_y));
        return;
    }
    const std::uint64_t id = shooter.to_packed();
    const bool is_local = local.local_player_id && *local.local_player_id == id;
    Ship* ship = world.ship(id);
    // Only our own ship's cooldown is restarted here. The first jump drive supplies the time, and
    // each slot of that kind gets it. A drive the registry does not know leaves the cooldowns
    // alone, but the jump still happens.
    if (is_local && ship != nullptr) {
        auto first = std::find_if(ship->specials.begin(), ship->specials.end(),
                                  [](const SpecialSlot& s) { return s.kind == SpecialKind::JumpDrive; });
        const SpecialDef* def = first == ship->specials.end() ? nullptr : registry.find_special(first->def_id);
        if (first != ship->specials.end() && def == nullptr)
            engine::warn(fmt::format("on_jump_drive: unknown jump drive '{}'; cooldown not restarted", first->def_id));
        if (def != nullptr) {
            for (SpecialSlot& slot : ship->specials) {
                if (slot.kind != SpecialKind::JumpDrive) continue;
                slot.since_use = 0;
                slot.cooldown = def->cooldown;
            }
        }
    }
    if (ship != nullptr) {
        ship->x = dest_x;
        ship->y = dest_y;
        ship->velocity = 0;
    }
    // Samples from before the jump would make the ship glide across the gap instead of jumping.
    // The next position report starts a new buffer. Our own ship has none to drop.
    if (!is_local) world.position_buffers.erase(id);
    ship_spawner.play_jump_effect(id, origin_x, origin_y, dest_x, dest_y);
}

}  // namespace ov
