/*
 * Runs one zone of the game on the server side: it keeps the zone's world, lets pilots in and out,
 * applies their messages and advances the simulation. Pilot records live twice, as the working
 * copy in world_ and as the lasting one in the accounts; enter copies account to world, and store
 * copies back. Frames come in through receive, which decodes them, and handle, which picks the
 * handler for the message type. A handler checks the request, changes the world, calls store if
 * the account is touched, and answers or informs the others. Time moves in step, which runs the
 * shared tick, turns its events into messages through publish, flies the drones and counts down
 * warp spinups. Pilot::docked and the pilot's ship in world_ must change together: docked means no
 * ship, flying means exactly one.
 */
#include "zone.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <type_traits>

#include "common/log.h"
#include "def/loadout.h"
#include "def/ship_build.h"
#include "protocol/snapshot.h"
#include "state/hits.h"
#include "state/rules.h"
#include "state/shots.h"
#include "state/tick.h"

namespace ov::loopback {

namespace {

// Set on a ship that enters with an arrival ticket, that is, out of a warp gate. The launch from a
// station in the TrackerUndocked handler does not use it.
constexpr float kArrivalInvulnerable = 3.0F;
// AI positions go out on ticks whose number divides by this. At 20 ticks a second, for example,
// clients would hear of each AI ship five times a second.
constexpr std::uint64_t kAiPositionEveryTicks = 4;
// Drones circle their owner: the shared rules launch them, and flying them is the zone's own business.
constexpr float kDroneOrbitRadius = 60.0F;
// With the radius above this gives a speed of 60 * 1.5 = 90 units per second and a full circle in
// about 4.2 seconds. fly_drones reports that speed as the drone's velocity, so the two constants
// stay consistent when one is changed.
constexpr float kDroneOrbitRate = 1.5F;  // radians per second

// Pilots and AI ships share world_.ships, and their ids are told apart by this test, not by
// number. Code that looks for a pilot's ship by id alone could hit an AI ship with the same id.
bool is_player_ship(const Ship& s) { return s.owner_kind != OwnerKind::Ai; }

// Gives nullopt for AI and other shooters, which lets publish skip messages meant for one pilot's
// client.
std::optional<std::uint64_t> player_of(const EntityRef& ref) {
    if (const auto* p = std::get_if<entity::Player>(&ref)) return p->id;
    return std::nullopt;
}

// Missile and mine hits pass through here as well, so their event types must stay convertible to
// GunHit.
HitTarget hit_target(const event::GunHit& h) {
    return HitTarget{.target = h.target,
                     .hit_shield = h.hit_shield,
                     .shield_hp = h.shield_hp,
                     .structure_hp = h.structure_hp,
                     .impact_offset_x = h.impact_offset_x,
                     .impact_offset_y = h.impact_offset_y};
}

// How many slots of a module type a hull has; the three single modules have one.
std::optional<std::size_t> slot_count(const ShipDef& hull, const std::string& type) {
    // An unknown type gives nullopt and a hull without such slots gives 0. The equip handlers
    // refuse both before they reach refit.
    if (type == "gun") return hull.gun_slots;
    if (type == "turret") return hull.turret_slots;
    if (type == "missile") return hull.missile_banks;
    if (type == "special") return hull.special_slots;
    if (type == "shield" || type == "capacitor" || type == "generator") return 1;
    return std::nullopt;
}

// The fitted ids of one module type, as HangarModulesState lists them.
std::vector<std::string> fitted(const ShipLoadout& l, const std::string& type) {
    // Slot lists carry quantities too, but the message lists ids only. Empty positions stay in as
    // empty strings, so an entry's index is still its slot number.
    auto ids = [](const std::vector<SlotData>& v) {
        std::vector<std::string> out;
        out.reserve(v.size());
        for (const SlotData& s : v) out.push_back(s.def_id);
        return out;
    };
    if (type == "gun") return l.guns;
    if (type == "turret") return l.turrets;
    if (type == "missile") return ids(l.missiles);
    if (type == "special") return ids(l.specials);
    // A single module is always a list of one, even when nothing is fitted and the id is empty. An
    // unknown type gives an empty list instead.
    if (type == "shield") return {l.shield_id};
    if (type == "capacitor") return {l.capacitor_id};
    if (type == "generator") return {l.generator_id};
    return {};
}

// Puts `def_id` into one module position of the loadout and returns what was there ("" for nothing).
std::string refit(ShipLoadout& l, const ShipDef& hull, const Registry& registry, const std::string& type,
                  std::size_t slot, const std::string& def_id) {
    // The helpers below swap through std::exchange, so the old id is handed back and the caller
    // can return it to the inventory. An empty def_id therefore means removal.
    auto swap_in = [&](std::string& at) { return std::exchange(at, def_id); };
    auto swap_list = [&](std::vector<std::string>& v) {
        // Lists may be shorter than the hull allows and grow on demand. With guns {"a"} and slot
        // 2, the list becomes {"a", "", def_id}; the gap is an empty position.
        if (v.size() <= slot) v.resize(slot + 1);
        return swap_in(v[slot]);
    };
    auto swap_slots = [&](std::vector<SlotData>& v, std::uint32_t quantity) {
        if (v.size() <= slot) v.resize(slot + 1);
        std::string old = std::exchange(v[slot].def_id, def_id);
        // An emptied slot must not keep ammunition or charges, so its quantity falls to 0. A
        // fitted one starts full, whatever the replaced module had left.
        v[slot].quantity = def_id.empty() ? 0 : quantity;
        // The source station belongs to traded cargo, which shares SlotData with the module slots;
        // a fitted module has none.
        v[slot].source_station.reset();
        return old;
    };
    if (type == "gun" || type == "turret") return swap_list(type == "gun" ? l.guns : l.turrets);
    if (type == "missile") return swap_slots(l.missiles, hull.missiles_per_bank());
    if (type == "special") {
        const SpecialDef* sp = registry.find_special(def_id);
        // A special with 3 charges is stored with quantity 3. One without charges counts as a
        // single item, and so does an id the registry does not know; on removal swap_slots turns
        // the 1 into 0.
        return swap_slots(l.specials, sp && sp->charges > 0 ? sp->charges : 1);
    }
    if (type == "shield") return swap_in(l.shield_id);
    if (type == "capacitor") return swap_in(l.capacitor_id);
    // No test for "generator" here: the callers ask slot_count first, which has turned down
    // unknown types, so this is the one type left. A new module type needs its own branch above
    // this line.
    return swap_in(l.generator_id);
}

// Each unit of cargo takes one unit of the hold, whatever the good: lots of 5 and 3 make 8.
// TradeBuy compares the sum with the hull's capacity.
std::uint32_t cargo_held(const ShipLoadout& l) {
    std::uint32_t n = 0;
    for (const SlotData& c : l.cargo) n += c.quantity;
    return n;
}

}  // namespace

// The world is built from the constructor's arguments, not from the members, so the order in which
// the members are declared does not matter to it.
Zone::Zone(const ZoneLayout& layout, const Registry& registry, Accounts& accounts, ZoneHost& host)
    : layout_(layout), registry_(registry), accounts_(accounts), host_(host), world_(zone_world(layout, registry)) {}

// This accessor and the next dereference without a test. Use them where the id is known to exist,
// as in handlers, which run for an entered pilot; elsewhere ask by_id or world_.player and check
// for null, as store does.
Account& Zone::account(std::uint64_t pilot) { return *accounts_.by_id(pilot); }
Player& Zone::player(std::uint64_t pilot) { return *world_.player(pilot); }

// A pilot who is not in this zone is skipped silently. Callers rely on that, for instance for a
// whisper to someone absent, but it also means that a message for a leaving pilot has to be sent
// before detach.
void Zone::send(std::uint64_t pilot, const ServerMsg& msg) {
    if (auto it = pilots_.find(pilot); it != pilots_.end()) it->second.link->send(msg);
}

void Zone::to_others(std::uint64_t pilot, const ServerMsg& msg) {
    for (auto& [id, p] : pilots_)
        if (id != pilot) p.link->send(msg);
}

void Zone::broadcast(const ServerMsg& msg) {
    for (auto& [id, p] : pilots_) p.link->send(msg);
}

void Zone::error(std::uint64_t pilot, ErrorCode code) { send(pilot, server_msg::Error{code}); }

// Copies the working record to the account. Handlers call it after each change to funds, hangar,
// modules or team, since the account is what the next enter starts from. last_zone is not part of
// it and is set separately on arrival and departure. If either side is missing, nothing is copied.
void Zone::store(std::uint64_t pilot) {
    const Player* p = world_.player(pilot);
    Account* a = accounts_.by_id(pilot);
    if (p == nullptr || a == nullptr) return;
    a->funds = p->balance;
    a->team = p->team;
    a->hangar = p->hangar;
    a->selected_slot = p->selected_slot;
    a->modules = p->modules;
    a->score = p->score;
    a->bounty = p->bounty;
    a->kills = p->kills;
    a->deaths = p->deaths;
}

// Erases by id and owner kind, so that an AI ship with the same number survives. The position
// buffer goes too, or a later ship of this pilot would inherit the old one's track. Calling it for
// a pilot without a ship does no harm.
void Zone::remove_ship(std::uint64_t pilot) {
    std::erase_if(world_.ships, [&](const Ship& s) { return s.id == pilot && is_player_ship(s); });
    world_.position_buffers.erase(pilot);
}

std::vector<PlayerListEntry> Zone::player_list() const {
    std::vector<PlayerListEntry> out;
    for (const auto& [id, p] : pilots_) {
        const Player* rec = world_.player(id);
        if (rec == nullptr) continue;
        std::string hull;
        // The selected slot may be out of range or empty; the pilot is then listed with an empty
        // hull id rather than left out.
        if (rec->selected_slot < rec->hangar.size() && rec->hangar[rec->selected_slot])
            hull = rec->hangar[rec->selected_slot]->ship_def_id;
        out.push_back(PlayerListEntry{.player_id = id,
                                      .name = rec->name,
                                      .team = rec->team,
                                      .score = rec->score,
                                      .ship_def_id = hull,
                                      .bounty = rec->bounty});
    }
    return out;
}

// Describes the pilot's launch from the ship in the world and the loadout in the hangar, so the
// ship must already be in world_.ships. Without one the position, heading, speed and timer come
// out as 0. enter reuses the fields for PlayerJoined.
ServerMsg Zone::undocked_message(std::uint64_t pilot) const {
    const Ship* s = world_.ship(pilot);
    const Player* rec = world_.player(pilot);
    ShipLoadout loadout;
    if (rec && rec->selected_slot < rec->hangar.size() && rec->hangar[rec->selected_slot])
        loadout = *rec->hangar[rec->selected_slot];
    return server_msg::TrackerUndocked{.player_id = pilot,
                                       .x = s ? s->x : 0,
                                       .y = s ? s->y : 0,
                                       .heading = s ? s->heading : 0,
                                       .velocity = s ? s->velocity : 0,
                                       .name = rec ? rec->name : std::string(),
                                       .team = rec ? rec->team : std::uint8_t{0},
                                       .loadout = std::move(loadout),
                                       .invuln_timer = s ? s->invuln_timer : 0};
}

// Admits a pilot, flying if the ticket has an arrival point and docked otherwise. The order
// matters: an older session is stored first, then the world record and the ship are made, then the
// pilot is registered, and only then can send and entry_messages find it. The newcomer gets the
// full picture before the others hear of it.
void Zone::enter(const std::shared_ptr<Link>& link, const ZoneTicket& ticket) {
    const std::uint64_t id = ticket.account_id;
    Account* acct = accounts_.by_id(id);
    if (acct == nullptr) {
        link->close();
        return;
    }
    // A newer link takes over; the old one is told nothing more.
    if (pilots_.contains(id)) detach(id)->close();
    // Read from the account after the detach above has stored the older session, so that funds or
    // cargo gained in it are not lost. An existing record under this id is replaced.
    world_.players[id] = Player{.id = id,
                                .name = acct->name,
                                .team = acct->team,
                                .score = acct->score,
                                .bounty = acct->bounty,
                                .kills = acct->kills,
                                .deaths = acct->deaths,
                                .balance = acct->funds,
                                .hangar = acct->hangar,
                                .selected_slot = acct->selected_slot,
                                .modules = acct->modules};
    // Docked is the starting point and is cleared only once a ship is in the world. If the active
    // slot is empty or the loadout cannot be built, the pilot therefore ends up docked instead of
    // flying without a ship.
    Pilot pilot{.link = link, .docked = true};
    if (ticket.arrival) {
        const auto& slot = acct->hangar[acct->selected_slot];
        if (slot) {
            auto built = ship_from_loadout(id, OwnerKind::Remote, acct->name, acct->team, *slot, ticket.arrival->x,
                                           ticket.arrival->y, registry_);
            // ship_from_loadout returns either a ship or the definition it could not find, hence
            // the test by type.
            if (Ship* ship = std::get_if<Ship>(&built)) {
                ship->heading = ticket.arrival->heading;
                ship->invuln_timer = kArrivalInvulnerable;
                world_.ships.push_back(std::move(*ship));
                pilot.docked = false;
            }
        }
    }
    pilots_[id] = std::move(pilot);
    // The next login should lead here. This follows the detach of an older session and is not
    // touched by store.
    acct->last_zone = layout_.id;

    // The messages are built in full before the first is sent, and they need the pilots_ entry
    // made just above; without it the list would be empty.
    for (const ServerMsg& msg : entry_messages(id)) send(id, msg);

    to_others(id, server_msg::PlayerList{player_list()});
    // The roster places the pilot here before the arrival news goes out, so that the news relayed to the other
    // zones does not come back to the pilot, who is still counted in the zone it left until then.
    host_.pilot_entered(*acct, layout_.id);
    // A docked newcomer shows up in the others' player list only. One in flight also needs
    // PlayerJoined, which gives them the ship to draw, and is announced as news here and through
    // the host elsewhere.
    if (!pilots_[id].docked) {
        const ServerMsg undocked = undocked_message(id);
        const auto& u = std::get<server_msg::TrackerUndocked>(undocked);
        to_others(id, server_msg::PlayerJoined{.player_id = id,
                                               .name = u.name,
                                               .x = u.x,
                                               .y = u.y,
                                               .team = u.team,
                                               .score = acct->score,
                                               .loadout = u.loadout,
                                               .invuln_timer = u.invuln_timer});
        const ServerMsg news = server_msg::NewsBroadcast{fmt::format("{} arrived in zone {}", acct->name, layout_.id)};
        broadcast(news);
        host_.relay(layout_.id, news);
    }
    log_info("[zone {}] {} ({}) entered {}", layout_.id, acct->name, id, ticket.arrival ? "flying" : "docked");
}

// Builds the greeting in the order the client receives it: login, zone, world, player list, team,
// then cargo and specials for each hangar slot, and the docked notice last. It sends nothing
// itself, which lets reenter rearrange the list. An unknown pilot gets an empty list.
std::vector<ServerMsg> Zone::entry_messages(std::uint64_t pilot) const {
    std::vector<ServerMsg> out;
    const Player* rec = world_.player(pilot);
    auto at = pilots_.find(pilot);
    if (rec == nullptr || at == pilots_.end()) return out;
    // Other pilots' accounts stay private: the snapshot carries only what everyone may see of them.
    World seen = world_;
    // The scrubbing works on a copy, because clearing these fields in world_ would wipe the other
    // pilots' hangars and funds for real. The pilot's own record stays complete.
    for (auto& [pid, other] : seen.players) {
        if (pid == pilot) continue;
        other.balance = 0;
        other.hangar.clear();
        other.modules.clear();
    }
    out.emplace_back(server_msg::LoginOk{.player_id = pilot, .timestamp = host_.now_ms()});
    out.emplace_back(server_msg::ZoneData{.zone_id = layout_.id,
                                          .max_x = kZoneExtent,
                                          .max_y = kZoneExtent,
                                          .sector_width = kSectorSize,
                                          .sector_height = kSectorSize,
                                          .objects = zone_objects(layout_),
                                          .flags = {}});
    out.emplace_back(server_msg::WorldSnapshot{encode_world_snapshot(seen)});
    out.emplace_back(server_msg::PlayerList{player_list()});
    out.emplace_back(server_msg::TrackerTeamChange{.player_id = pilot, .team_id = rec->team});
    // The account reply carries no cargo or specials that a client keeps, so a client that starts afresh learns
    // them here; an empty hold or special rack is what it holds already.
    for (std::size_t slot = 0; slot < rec->hangar.size(); ++slot) {
        // Empty hangar slots are passed over but still counted, so the index sent is the real slot
        // number: ships in slots 0 and 2 yield messages for 0 and 2.
        const auto& ship = rec->hangar[slot];
        if (!ship) continue;
        const auto index = static_cast<std::uint8_t>(slot);
        if (!ship->cargo.empty()) out.emplace_back(server_msg::CargoState{.hangar_slot = index, .cargo = ship->cargo});
        if (!ship->specials.empty())
            out.emplace_back(server_msg::HangarModulesState{
                .hangar_slot = index, .module_type = "special", .entries = fitted(*ship, "special")});
    }
    // Depends on the docked flag at the time of the call, so a caller that docks the pilot has to
    // set the flag first.
    if (at->second.docked) out.emplace_back(server_msg::TrackerDocked{pilot});
    return out;
}

// Starts the pilot's view afresh on the same link, always docked. Unlike enter it keeps the world
// record and makes no new one, so nothing has to be read back from the account.
void Zone::reenter(std::uint64_t pilot) {
    auto it = pilots_.find(pilot);
    if (it == pilots_.end()) return;
    // Remembered before the flag is overwritten, since the others need the docked notice only if
    // they saw the pilot flying.
    const bool was_flying = !it->second.docked;
    it->second.spinup.reset();
    it->second.docked = true;
    remove_ship(pilot);
    if (was_flying) to_others(pilot, server_msg::TrackerDocked{pilot});
    // Built after the ship is gone and the flag set, so that the snapshot holds no ship of this
    // pilot and the list ends with the docked notice.
    std::vector<ServerMsg> entry = entry_messages(pilot);
    server_msg::StationSync stations;
    for (const Station& s : world_.stations)
        stations.stations.push_back(StationSyncEntry{.station_id = s.id,
                                                     .team = s.team,
                                                     .shield_hp = s.shield_hp,
                                                     .structure_hp = s.structure_hp,
                                                     .destroyed = s.ruin_timer.has_value(),
                                                     .kill_on_sight = s.kill_on_sight});
    for (const ServerMsg& msg : entry) {
        // The loop keeps the order of entry_messages except around the snapshot: the player list
        // is sent just before it and the station states just after. The list's own PlayerList
        // entry, which comes later, is skipped so that it does not go out twice.
        if (std::holds_alternative<server_msg::WorldSnapshot>(msg)) {
            // The pilots before the world, and the stations after it.
            send(pilot, server_msg::PlayerList{player_list()});
            send(pilot, msg);
            send(pilot, stations);
        } else if (!std::holds_alternative<server_msg::PlayerList>(msg)) {
            send(pilot, msg);
        }
    }
    log_info("[zone {}] pilot {} entered again, docked", layout_.id, pilot);
}

// Takes the pilot out of the zone and hands the link to the caller, who decides whether to close
// it: evict and enter do, finish_spinup leaves it open. Returns null for a pilot who is not here,
// and a second call is therefore harmless.
std::shared_ptr<Link> Zone::detach(std::uint64_t pilot) {
    auto it = pilots_.find(pilot);
    if (it == pilots_.end()) return nullptr;
    // Moved out first, because erasing the entry below would drop the zone's hold on the link.
    std::shared_ptr<Link> link = std::move(it->second.link);
    // Must come before remove_player, as store reads the world record and copies nothing once it
    // is gone.
    store(pilot);
    pilots_.erase(it);
    remove_ship(pilot);
    world_.remove_player(pilot);
    to_others(pilot, server_msg::PlayerLeft{pilot});
    return link;
}

void Zone::evict(std::uint64_t pilot) {
    if (auto link = detach(pilot)) link->close();
}

// Called when a link ends. The link has to be the pilot's current one: after a takeover in enter,
// the late end of the old link must not throw out the session on the new one.
void Zone::leave(std::uint64_t pilot, const Link* link) {
    auto it = pilots_.find(pilot);
    if (it == pilots_.end() || it->second.link.get() != link) return;
    // A pilot whose link ends in flight is brought home: its next login docks it at the home zone's station, as a
    // new pilot starts, not at the first station of the zone it flew in, which may be another team's.
    if (!it->second.docked)
        if (Account* a = accounts_.by_id(pilot)) a->last_zone = kStartZone;
    detach(pilot);
    host_.pilot_left(pilot);
    log_info("[zone {}] pilot {} left", layout_.id, pilot);
}

void Zone::receive(std::uint64_t pilot, const Link* link, std::span<const std::uint8_t> frame) {
    auto it = pilots_.find(pilot);
    // Frames still arriving on a link that has been replaced, or from a pilot who has moved on,
    // are dropped here.
    if (it == pilots_.end() || it->second.link.get() != link) return;
    auto msg = decode_client_msg(frame);
    if (!msg) {
        log_warn("[zone {}] pilot {} sent a frame that does not decode ({} bytes): {}; closing", layout_.id, pilot,
                 frame.size(), describe(msg.error()));
        // leave destroys the pilots_ entry and with it that reference to the link, and makes the
        // iterator invalid. The copy keeps the link alive so that it can be closed afterwards.
        auto keep = it->second.link;
        leave(pilot, link);
        keep->close();
        return;
    }
    handle(pilot, *msg);
}

// Messages that this client never builds, and reports that the zone decides itself, are dropped.
template <class M>
void Zone::on(std::uint64_t pilot, Pilot&, const M&) {
    // The fallback for message types without a handler of their own; the macro below writes the
    // specializations that replace it. A message without a handler thus costs a debug line and not
    // the connection.
    log_debug("[zone {}] pilot {}: {} ignored", layout_.id, pilot, type_name<M>());
}

#define OV_ZONE_HANDLER(Msg) \
    template <>              \
    void Zone::on(std::uint64_t pilot, Pilot& p, const client_msg::Msg& m)

// A message that names a player other than its sender is refused.
#define OV_FROM_SENDER(field)                                                                             \
    if ((field) != pilot) {                                                                               \
        log_warn("[zone {}] pilot {} sent a message for player {}; dropped", layout_.id, pilot, (field)); \
        return;                                                                                           \
    }

// The client flies its own ship, and its report replaces the ship's state in the world. Reports
// that arrive while the pilot is docked, or has no ship, are dropped, so a late one cannot stir a
// ship that has been removed. The sender gets no echo.
OV_ZONE_HANDLER(Position) {
    OV_FROM_SENDER(m.player_id);
    Ship* s = world_.ship(pilot);
    if (s == nullptr || p.docked) return;
    s->x = m.x;
    s->y = m.y;
    s->heading = m.heading;
    s->velocity = m.velocity;
    to_others(pilot, server_msg::PlayerPosition{.pilot_id = pilot,
                                                .x = m.x,
                                                .y = m.y,
                                                .heading = m.heading,
                                                .velocity = m.velocity,
                                                .keys = m.keys,
                                                .cloak = m.cloak,
                                                .timestamp = host_.now_ms()});
}

// Accepted without effect. Having its own handler keeps the message out of the debug log that the
// general one writes; the casts quiet warnings about unused parameters.
OV_ZONE_HANDLER(PositionInactive) { (void)p, (void)m, (void)pilot; }

OV_ZONE_HANDLER(Ping) {
    (void)p;
    // The client's own timestamp goes back unchanged, so it can work out the round trip without
    // comparing clocks.
    send(pilot, server_msg::Ping{.timestamp = m.timestamp, .server_time = host_.now_ms()});
}

// Records the shot in the world so that ConfirmHit can find it later by its fire id, then shows it
// to the others. A shot that fails one of the checks is neither recorded nor passed on.
OV_ZONE_HANDLER(GunFired) {
    OV_FROM_SENDER(m.player_id);
    Ship* s = world_.ship(pilot);
    if (s == nullptr || p.docked || !s->alive()) return;
    // Turrets and fixed guns are separate lists, so a gun fitted as a turret does not count as a
    // fixed gun of the same type.
    const auto& mounts = m.is_turret ? s->turrets : s->guns;
    const bool fitted_gun =
        std::any_of(mounts.begin(), mounts.end(), [&](const GunSlot& g) { return g.def_id == m.gun_type; });
    const GunDef* gun = registry_.find_gun(m.gun_type);
    if (!fitted_gun || gun == nullptr) {
        log_warn("[zone {}] pilot {} fired '{}', which it does not carry", layout_.id, pilot, m.gun_type);
        return;
    }
    // The fire id is chosen by the client and has to carry the sender as owner; otherwise a shot
    // could take an id out of another pilot's range and be mixed up with theirs.
    if (m.fire_id.owner != IdOwner{id_owner::Player{pilot}}) return;
    s->decloak_pending = true;  // firing gives a cloaked ship away on the next tick
    world_.projectiles.push_back(projectile_from(event::GunFired{.fire_id = m.fire_id,
                                                                 .gun_type = m.gun_type,
                                                                 .shooter = entity::Player{pilot},
                                                                 .x = m.x,
                                                                 .y = m.y,
                                                                 .velocity = m.velocity,
                                                                 .rotation = m.rotation,
                                                                 .is_turret = m.is_turret},
                                                 *gun, s->team));
    to_others(pilot, server_msg::GunFired{.shooter = entity::Player{pilot},
                                          .x = m.x,
                                          .y = m.y,
                                          .velocity = m.velocity,
                                          .rotation = m.rotation,
                                          .gun_type = m.gun_type,
                                          .fire_id = m.fire_id,
                                          .timestamp = host_.now_ms(),
                                          .is_turret = m.is_turret});
}

OV_ZONE_HANDLER(MissileFired) {
    OV_FROM_SENDER(m.player_id);
    Ship* s = world_.ship(pilot);
    if (s == nullptr || p.docked || !s->alive()) return;
    // Empty banks are passed over, so a second bank with the same missile takes over: with counts
    // 0 and 2 the launch comes from the second and leaves 1. The count above zero also keeps the
    // subtraction below from wrapping.
    auto bank = std::find_if(s->missiles.begin(), s->missiles.end(),
                             [&](const MissileBank& b) { return b.def_id == m.missile_type && b.count > 0; });
    const MissileDef* missile = registry_.find_missile(m.missile_type);
    if (bank == s->missiles.end() || missile == nullptr || m.fire_id.owner != IdOwner{id_owner::Player{pilot}}) {
        log_warn("[zone {}] pilot {} launched '{}', which it does not carry", layout_.id, pilot, m.missile_type);
        return;
    }
    // Taken off the ship in flight, not off the loadout in the hangar.
    bank->count -= 1;
    s->decloak_pending = true;
    world_.projectiles.push_back(projectile_from(event::MissileFired{.fire_id = m.fire_id,
                                                                     .missile_type = m.missile_type,
                                                                     .shooter = entity::Player{pilot},
                                                                     .target_id = m.target,
                                                                     .x = m.x,
                                                                     .y = m.y,
                                                                     .velocity = m.velocity,
                                                                     .rotation = m.rotation},
                                                 *missile, s->team));
    to_others(pilot, server_msg::MissileFired{.shooter = entity::Player{pilot},
                                              .x = m.x,
                                              .y = m.y,
                                              .velocity = m.velocity,
                                              .rotation = m.rotation,
                                              .missile_type = m.missile_type,
                                              .fire_id = m.fire_id,
                                              .timestamp = host_.now_ms(),
                                              .target_id = m.target});
}

// The client reports that one of its shots has struck; the damage itself is worked out here by the
// shared rules. The resulting events are published at once and do not wait for the next tick.
OV_ZONE_HANDLER(ConfirmHit) {
    (void)p;
    // Only a shot that this zone recorded, fired by the sender or by one of its drones, can hit.
    auto fired_by_sender = [&](const Projectile& pr) {
        if (pr.dead() || !(pr.fire_id == m.fire_id)) return false;
        if (pr.shooter == EntityRef{entity::Player{pilot}}) return true;
        // A drone's shot carries the drone as shooter, so the owner is looked up through the
        // drone's controller. If the drone's ship is no longer in the world, its owner cannot be
        // traced and the hit is dropped.
        if (const auto* ai = std::get_if<entity::Ai>(&pr.shooter)) {
            const Ship* drone = world_.ship(ai->id);
            const auto* c = drone ? std::get_if<controller::Drone>(&drone->controller) : nullptr;
            return c != nullptr && c->owner_id == pilot;
        }
        return false;
    };
    auto shot = std::find_if(world_.projectiles.begin(), world_.projectiles.end(), fired_by_sender);
    if (shot == world_.projectiles.end()) {
        log_debug("[zone {}] pilot {} confirmed a hit with an unknown shot", layout_.id, pilot);
        return;
    }
    // An index is kept because apply_projectile_hit receives the whole world: if it changes the
    // projectile list, the iterator would be invalid. For the same reason consumed_on_hit is
    // copied before the call, and the index is tested against the size after it.
    const std::size_t index = static_cast<std::size_t>(shot - world_.projectiles.begin());
    std::vector<WorldEvent> events;
    const bool consumed = shot->consumed_on_hit;
    auto outcome = apply_projectile_hit(world_, registry_, index, m.target, events);
    // A spent shot is marked dead by its age, not erased, which leaves the positions of the other
    // projectiles alone. A shot that is not used up by a hit, or whose hit was not accepted, stays
    // in play.
    if (outcome && consumed && index < world_.projectiles.size()) world_.projectiles[index].age = Projectile::kDeadAge;
    publish(events);
}

OV_ZONE_HANDLER(SpecialActivation) {
    Ship* s = world_.ship(pilot);
    if (s == nullptr || p.docked || !(m.shooter == EntityRef{entity::Player{pilot}})) return;
    // Compares by id and takes the first match. Its position in the list is what the tick needs:
    // with specials {"a", "b"} a request for "b" sets 1.
    auto slot = std::find_if(s->specials.begin(), s->specials.end(),
                             [&](const SpecialSlot& sp) { return sp.def_id == m.special_type; });
    if (slot == s->specials.end()) {
        log_warn("[zone {}] pilot {} used '{}', which it does not carry", layout_.id, pilot, m.special_type);
        return;
    }
    // The next tick runs the activation under the shared rules, with the fire id that the client chose.
    if (m.fire_id.owner == IdOwner{id_owner::Player{pilot}}) s->fire_seq = m.fire_id.seq;
    // A request and not yet an activation. A second one before the next tick overwrites it, and
    // step clears it after the tick, so it is acted on in one tick at most.
    s->input.activate_special = static_cast<std::uint32_t>(slot - s->specials.begin());
}

// Private lines go to two pilots, team lines to the team's members in this zone, and the rest to
// the whole zone. Global lines are also relayed through the host. The broadcast includes the
// sender, whose own line comes back to it.
OV_ZONE_HANDLER(Chat) {
    (void)p;
    const ServerMsg line = server_msg::Chat{.pilot_id = pilot, .channel = m.channel, .message = m.message};
    if (const auto* to = std::get_if<chat_channel::Private>(&m.channel)) {
        // The sender sees its whisper come back; a whisper to oneself is the one line.
        send(to->target_id, line);
        if (to->target_id != pilot) send(pilot, line);
        return;
    }
    if (std::holds_alternative<chat_channel::Team>(m.channel)) {
        const std::uint8_t team = player(pilot).team;
        for (auto& [id, other] : pilots_)
            if (world_.player(id) && world_.player(id)->team == team) other.link->send(line);
        return;
    }
    broadcast(line);
    if (std::holds_alternative<chat_channel::Global>(m.channel)) host_.relay(layout_.id, line);
}

// Removes the ship and marks the pilot docked, which also ends a running spinup. This happens even
// without a ship in the active slot; that case is answered with a refusal, and the others are then
// not told of a docking.
OV_ZONE_HANDLER(TrackerDocked) {
    OV_FROM_SENDER(m.player_id);
    p.spinup.reset();
    const Player& rec = player(pilot);
    const bool has_ship = rec.selected_slot < rec.hangar.size() && rec.hangar[rec.selected_slot].has_value();
    remove_ship(pilot);
    p.docked = true;
    if (!has_ship) {
        send(pilot, server_msg::PlayerRespawnRefused{.player_id = pilot, .reason = RespawnRefusedReason::NoActiveShip});
        return;
    }
    to_others(pilot, server_msg::TrackerDocked{pilot});
}

// Launches the active ship at the position the client names. The ship is built from the hangar
// loadout each time, so refits made while docked take effect here. A pilot who is already flying
// is ignored, which keeps a repeated message from replacing the ship.
OV_ZONE_HANDLER(TrackerUndocked) {
    OV_FROM_SENDER(m.player_id);
    if (!p.docked) return;
    const Player& rec = player(pilot);
    if (rec.selected_slot >= rec.hangar.size() || !rec.hangar[rec.selected_slot]) {
        send(pilot, server_msg::PlayerRespawnRefused{.player_id = pilot, .reason = RespawnRefusedReason::NoActiveShip});
        return;
    }
    auto built = ship_from_loadout(pilot, OwnerKind::Remote, rec.name, rec.team, *rec.hangar[rec.selected_slot], m.x,
                                   m.y, registry_);
    Ship* ship = std::get_if<Ship>(&built);
    // An id in the loadout that the registry does not know. The pilot stays docked and nothing in
    // the world has changed, since the old ship is removed only further down.
    if (ship == nullptr) {
        log_warn("[zone {}] pilot {} cannot launch: {}", layout_.id, pilot,
                 std::get<UnknownDefinition>(built).message());
        return;
    }
    ship->heading = m.heading;
    ship->velocity = m.velocity;
    // Clears a possible leftover first, so that the pilot never has two ships in the world.
    remove_ship(pilot);
    world_.ships.push_back(std::move(*ship));
    p.docked = false;
    // Sent after the ship is in the world, because undocked_message reads position and timer from
    // there.
    to_others(pilot, undocked_message(pilot));
}

OV_ZONE_HANDLER(TrackerTeamChange) {
    OV_FROM_SENDER(m.player_id);
    (void)p;
    // The team is kept in the record and in the flying ship; shots take theirs from the ship, team
    // chat from the record. Both have to change, or the pilot would fight for one side and talk to
    // the other.
    player(pilot).team = m.team_number;
    if (Ship* s = world_.ship(pilot)) s->team = m.team_number;
    store(pilot);
    to_others(pilot, server_msg::TrackerTeamChange{.player_id = pilot, .team_id = m.team_number});
}

// A station that is not in this zone gets no answer at all. The prices themselves depend on the
// zone's layout, not on the station.
OV_ZONE_HANDLER(TradeRequestPrices) {
    (void)p;
    const bool here = std::any_of(world_.stations.begin(), world_.stations.end(),
                                  [&](const Station& st) { return same_id(st.id, m.station_id); });
    if (!here) return;
    send(pilot, server_msg::TradePrices{.station_id = m.station_id, .listings = price_list(layout_, registry_)});
}

// Checks everything before changing anything, so a refused purchase leaves funds and hold as they
// were. InvalidSlot covers the general refusals: not docked, unknown station, no active ship, a
// good not sold here, or a quantity of 0.
OV_ZONE_HANDLER(TradeBuy) {
    Player& rec = player(pilot);
    const bool here = std::any_of(world_.stations.begin(), world_.stations.end(),
                                  [&](const Station& st) { return same_id(st.id, m.station_id); });
    auto& slot = rec.hangar[rec.selected_slot];
    const auto unit = unit_sell_price(layout_, registry_, m.trade_good_id);
    if (!p.docked || !here || !slot || !unit || m.quantity == 0) return error(pilot, ErrorCode::InvalidSlot);
    // Worked out in 64 bits: 3 units at 40 cost 120, and large orders are not cut to the 32 bits
    // of the quantity.
    const std::int64_t total = *unit * static_cast<std::int64_t>(m.quantity);
    if (total > rec.balance) return error(pilot, ErrorCode::InsufficientFunds);
    const ShipDef* hull = registry_.find_ship(slot->ship_def_id);
    // A hold of 50 with 45 units aboard takes 5 more and refuses 6. The limit belongs to the hull,
    // so an unknown hull is treated as full.
    if (hull == nullptr || cargo_held(*slot) + m.quantity > hull->cargo_capacity)
        return error(pilot, ErrorCode::CargoFull);
    rec.balance -= total;
    // One lot per good: 5 units from one station and 3 more of the same good from another become a
    // single lot of 8, which keeps the first station as its source.
    auto lot = std::find_if(slot->cargo.begin(), slot->cargo.end(),
                            [&](const SlotData& c) { return c.def_id == m.trade_good_id; });
    if (lot == slot->cargo.end())
        slot->cargo.push_back(
            SlotData{.def_id = m.trade_good_id, .quantity = m.quantity, .source_station = m.station_id});
    else
        lot->quantity += m.quantity;
    store(pilot);
    send(pilot,
         server_msg::TradeConfirm{.trade_good_id = m.trade_good_id, .quantity = m.quantity, .new_funds = rec.balance});
    send(pilot, server_msg::CargoState{.hangar_slot = rec.selected_slot, .cargo = slot->cargo});
}

// The mirror of TradeBuy, with the station's buying price in place of its selling price. The
// amount has to be in one lot, which TradeBuy ensures for goods it has added.
OV_ZONE_HANDLER(TradeSell) {
    Player& rec = player(pilot);
    const bool here = std::any_of(world_.stations.begin(), world_.stations.end(),
                                  [&](const Station& st) { return same_id(st.id, m.station_id); });
    auto& slot = rec.hangar[rec.selected_slot];
    const auto unit = unit_buy_price(layout_, registry_, m.trade_good_id);
    if (!p.docked || !here || !slot || !unit || m.quantity == 0) return error(pilot, ErrorCode::InvalidSlot);
    auto lot = std::find_if(slot->cargo.begin(), slot->cargo.end(),
                            [&](const SlotData& c) { return c.def_id == m.trade_good_id; });
    if (lot == slot->cargo.end() || lot->quantity < m.quantity) return error(pilot, ErrorCode::NotEnoughCargo);
    lot->quantity -= m.quantity;
    // Empty lots are removed, so a good that is listed in the hold is really there. The iterator
    // is invalid afterwards.
    if (lot->quantity == 0) slot->cargo.erase(lot);
    rec.balance += *unit * static_cast<std::int64_t>(m.quantity);
    store(pilot);
    send(pilot,
         server_msg::TradeConfirm{.trade_good_id = m.trade_good_id, .quantity = m.quantity, .new_funds = rec.balance});
    send(pilot, server_msg::CargoState{.hangar_slot = rec.selected_slot, .cargo = slot->cargo});
}

// Puts a ship with the shipyard's standard loadout into an empty hangar slot. The price is the
// value of the whole loadout, modules included. The active slot does not change; for that the
// client sends SwapShip.
OV_ZONE_HANDLER(BuyShip) {
    Player& rec = player(pilot);
    if (!p.docked || m.slot >= rec.hangar.size()) return error(pilot, ErrorCode::InvalidSlot);
    if (rec.hangar[m.slot]) return error(pilot, ErrorCode::SlotOccupied);
    auto loadout = shipyard_loadout(registry_, m.ship_def_id);
    if (!loadout) return error(pilot, ErrorCode::InvalidSlot);
    const auto cost = static_cast<std::int64_t>(loadout_value(*loadout, registry_));
    if (cost > rec.balance) return error(pilot, ErrorCode::InsufficientFunds);
    rec.balance -= cost;
    // Copied here, since the same loadout is moved into the reply two lines further down.
    rec.hangar[m.slot] = *loadout;
    store(pilot);
    send(pilot, server_msg::BuyShipOk{.hangar_slot = m.slot, .loadout = std::move(*loadout), .new_funds = rec.balance});
}

// Pays back what the ship is worth as it is fitted now, by the same loadout_value that sets the
// price in BuyShip. The refund has to be worked out before the slot is cleared.
OV_ZONE_HANDLER(SellShip) {
    Player& rec = player(pilot);
    if (!p.docked || m.slot >= rec.hangar.size() || !rec.hangar[m.slot]) return error(pilot, ErrorCode::InvalidSlot);
    const auto ships = std::count_if(rec.hangar.begin(), rec.hangar.end(), [](const auto& s) { return s.has_value(); });
    // A pilot keeps at least one ship. The search for a new active ship below relies on this and
    // always finds one.
    if (ships <= 1) return error(pilot, ErrorCode::CannotSellLastShip);
    const auto refund = static_cast<std::int64_t>(loadout_value(*rec.hangar[m.slot], registry_));
    rec.hangar[m.slot].reset();
    rec.balance += refund;
    send(pilot, server_msg::SellShipOk{.hangar_slot = m.slot, .refund = refund, .new_funds = rec.balance});
    if (m.slot == rec.selected_slot) {
        // The active ship went: the first ship left takes its place.
        auto next = std::find_if(rec.hangar.begin(), rec.hangar.end(), [](const auto& s) { return s.has_value(); });
        // With ships in slots 0 and 2 and slot 0 sold, slot 2 becomes active. The client learns of
        // it by the same message that answers SwapShip.
        rec.selected_slot = static_cast<std::uint8_t>(next - rec.hangar.begin());
        send(pilot, server_msg::SwapShipOk{.new_active_slot = rec.selected_slot, .cost = 0, .new_funds = rec.balance});
    }
    // Stored last, so that the account never points at the slot that was just emptied.
    store(pilot);
}

// Possible only while docked, so there is no ship in flight to replace; the next launch builds the
// new one. Switching costs nothing.
OV_ZONE_HANDLER(SwapShip) {
    Player& rec = player(pilot);
    if (!p.docked || m.slot >= rec.hangar.size() || !rec.hangar[m.slot]) return error(pilot, ErrorCode::InvalidSlot);
    rec.selected_slot = m.slot;
    store(pilot);
    send(pilot, server_msg::SwapShipOk{.new_active_slot = m.slot, .cost = 0, .new_funds = rec.balance});
}

// A bought module goes into the pilot's inventory for its type, not onto a ship; EquipModule fits
// it from there. The same id may be held several times, once for each copy.
OV_ZONE_HANDLER(BuyModule) {
    Player& rec = player(pilot);
    const auto price = module_price(registry_, m.module_type, m.def_id);
    if (!p.docked || !price) return error(pilot, ErrorCode::InvalidSlot);
    if (*price > rec.balance) return error(pilot, ErrorCode::InsufficientFunds);
    rec.balance -= *price;
    auto& inv = rec.modules[m.module_type];
    inv.push_back(m.def_id);
    store(pilot);
    send(pilot,
         server_msg::ModuleInventoryState{.module_type = m.module_type, .inventory = inv, .new_funds = rec.balance});
}

// Pays the same price that BuyModule charges. It takes one copy from the inventory, so a fitted
// module has to be unequipped before it can be sold.
OV_ZONE_HANDLER(SellModule) {
    Player& rec = player(pilot);
    const auto price = module_price(registry_, m.module_type, m.def_id);
    auto& inv = rec.modules[m.module_type];
    auto held = std::find(inv.begin(), inv.end(), m.def_id);
    if (!p.docked || !price || held == inv.end()) return error(pilot, ErrorCode::InvalidSlot);
    inv.erase(held);
    rec.balance += *price;
    store(pilot);
    send(pilot,
         server_msg::ModuleInventoryState{.module_type = m.module_type, .inventory = inv, .new_funds = rec.balance});
}

// Moves a module from the inventory into a ship's slot, and whatever was there back into the
// inventory, so that none is lost or doubled. The ship may be any in the hangar, not just the
// active one. Funds do not change; they are sent along because the message carries them.
OV_ZONE_HANDLER(EquipModule) {
    Player& rec = player(pilot);
    if (!p.docked || m.hangar_slot >= rec.hangar.size() || !rec.hangar[m.hangar_slot])
        return error(pilot, ErrorCode::InvalidSlot);
    ShipLoadout& ship = *rec.hangar[m.hangar_slot];
    const ShipDef* hull = registry_.find_ship(ship.ship_def_id);
    const auto slots = hull ? slot_count(*hull, m.module_type) : std::nullopt;
    auto& inv = rec.modules[m.module_type];
    auto held = std::find(inv.begin(), inv.end(), m.def_id);
    // The slot number counts only where there is a choice. On a hull with one gun slot,
    // module_slot 3 still means slot 0; with two, slots 0 and 1 are accepted and 2 is refused.
    if (!slots || (*slots > 1 && m.module_slot >= *slots) || *slots == 0 || held == inv.end())
        return error(pilot, ErrorCode::InvalidSlot);
    inv.erase(held);
    const std::size_t at = *slots == 1 ? 0 : m.module_slot;
    std::string displaced = refit(ship, *hull, registry_, m.module_type, at, m.def_id);
    // An empty slot displaces nothing, and an empty id must not enter the inventory as if it were
    // a module.
    if (!displaced.empty()) inv.push_back(std::move(displaced));
    store(pilot);
    send(pilot,
         server_msg::HangarModulesState{
             .hangar_slot = m.hangar_slot, .module_type = m.module_type, .entries = fitted(ship, m.module_type)});
    send(pilot,
         server_msg::ModuleInventoryState{.module_type = m.module_type, .inventory = inv, .new_funds = rec.balance});
}

// The reverse of EquipModule, with the same slot rules. refit with an empty id clears the position
// and returns the module, which joins the inventory.
OV_ZONE_HANDLER(UnequipModule) {
    Player& rec = player(pilot);
    if (!p.docked || m.hangar_slot >= rec.hangar.size() || !rec.hangar[m.hangar_slot])
        return error(pilot, ErrorCode::InvalidSlot);
    ShipLoadout& ship = *rec.hangar[m.hangar_slot];
    const ShipDef* hull = registry_.find_ship(ship.ship_def_id);
    const auto slots = hull ? slot_count(*hull, m.module_type) : std::nullopt;
    if (!slots || *slots == 0 || (*slots > 1 && m.module_slot >= *slots)) return error(pilot, ErrorCode::InvalidSlot);
    const std::size_t at = *slots == 1 ? 0 : m.module_slot;
    std::string removed = refit(ship, *hull, registry_, m.module_type, at, std::string());
    // The slot held nothing, so there is no module to give back.
    if (removed.empty()) return error(pilot, ErrorCode::InvalidSlot);
    auto& inv = rec.modules[m.module_type];
    inv.push_back(std::move(removed));
    store(pilot);
    send(pilot,
         server_msg::HangarModulesState{
             .hangar_slot = m.hangar_slot, .module_type = m.module_type, .entries = fitted(ship, m.module_type)});
    send(pilot,
         server_msg::ModuleInventoryState{.module_type = m.module_type, .inventory = inv, .new_funds = rec.balance});
}

OV_ZONE_HANDLER(SetJumpPoint) {
    (void)p;
    if (Ship* s = world_.ship(pilot)) s->jump_point = m.point;
}

// Starts the countdown to a jump through a gate. Refusals use the cancel message with a reason, so
// the client needs no second path for them. The countdown runs in step and ends in finish_spinup.
OV_ZONE_HANDLER(UseWarpGate) {
    const GateSite* gate = layout_.gate(m.gate_id);
    const Ship* s = world_.ship(pilot);
    auto refuse = [&](std::string reason) {
        send(pilot, server_msg::WarpGateSpinupCancelled{
                        .player_id = pilot, .gate_id = m.gate_id, .reason = std::move(reason)});
    };
    if (gate == nullptr) return refuse("no such gate");
    if (p.docked || s == nullptr || !s->alive()) return refuse("not in flight");
    const float dx = s->x - gate->x, dy = s->y - gate->y;
    // Compares squares, which spares the root: with a range of 100, an offset of 60 and 80 gives
    // 10000 and still counts as in range.
    if (dx * dx + dy * dy > kGateRange * kGateRange) return refuse("too far from the gate");
    if (!host_.serves(gate->destination)) return refuse("destination offline");
    // A spinup is already running. A repeated request neither restarts the clock nor changes the
    // gate.
    if (p.spinup) return;
    const float spinup = host_.spinup_seconds();
    p.spinup = Spinup{.gate_id = m.gate_id, .remaining = spinup};
    send(pilot, server_msg::WarpGateSpinupStarted{.player_id = pilot, .gate_id = m.gate_id, .duration_secs = spinup});
}

OV_ZONE_HANDLER(CancelWarpGateSpinup) {
    (void)m;
    if (!p.spinup) return;
    // Copied before the reset, which destroys the spinup and its gate id.
    const std::uint32_t gate = p.spinup->gate_id;
    p.spinup.reset();
    send(pilot, server_msg::WarpGateSpinupCancelled{.player_id = pilot, .gate_id = gate, .reason = "cancelled"});
}

#undef OV_FROM_SENDER
#undef OV_ZONE_HANDLER

// Has to stay below the handlers: the visit instantiates on for each message type, and a
// specialization must be declared before that happens. Handlers receive a reference into pilots_,
// so none of them may remove its own pilot; receive does that outside of here.
void Zone::handle(std::uint64_t pilot, const ClientMsg& msg) {
    auto it = pilots_.find(pilot);
    if (it == pilots_.end()) return;
    std::visit([&](const auto& m) { on(pilot, it->second, m); }, static_cast<const ClientMsg::variant&>(msg));
}

// Completes a warp: checks that the pilot can still go, works out the arrival point, hands the
// client a token for the destination and takes the pilot out of this zone. Ship and docked state
// are tested again, since both may have changed during the countdown.
void Zone::finish_spinup(std::uint64_t pilot, const Spinup& spinup) {
    const Pilot& p = pilots_.at(pilot);
    const GateSite* gate = layout_.gate(spinup.gate_id);
    const ZoneLayout* dest = gate ? find_layout(gate->destination) : nullptr;
    const GateSite* arrival_gate = dest ? dest->gate(gate->paired_gate_id) : nullptr;
    if (world_.ship(pilot) == nullptr || p.docked || arrival_gate == nullptr) {
        send(pilot,
             server_msg::WarpGateSpinupCancelled{.player_id = pilot, .gate_id = spinup.gate_id, .reason = "aborted"});
        return;
    }
    // Arrive a little inside the destination zone from its gate, facing inwards.
    const float cx = kZoneExtent / 2, cy = kZoneExtent / 2;
    // The heading points from the gate to the middle of the zone, and the arrival lies 150 units
    // along it. For a gate straight left of the middle, dy is 0 and dx positive, so the heading is
    // 0 and the pilot appears 150 units to its right.
    const float heading = std::atan2(cy - arrival_gate->y, cx - arrival_gate->x);
    const Arrival arrival{.x = arrival_gate->x + 150.0F * std::cos(heading),
                          .y = arrival_gate->y + 150.0F * std::sin(heading),
                          .heading = heading};
    // These messages go out before detach, because send no longer reaches the pilot after it. The
    // token carries the arrival, which comes back as the ticket in the destination's enter.
    send(pilot, server_msg::WarpGateSpinupComplete{.player_id = pilot, .gate_id = spinup.gate_id});
    std::string token = accounts_.issue_zone_token(pilot, dest->id, arrival);
    send(
        pilot,
        server_msg::ZoneTransfer{
            .player_id = pilot, .zone_id = dest->id, .ws_url = host_.zone_ws_url(dest->id), .token = std::move(token)});
    // The pilot now belongs to the destination; the link stays open until the client drops it.
    detach(pilot);
    // Set after detach, whose store does not touch this field.
    accounts_.by_id(pilot)->last_zone = dest->id;
}

// Turns tick events into messages, in the order they happened. Most go to the whole zone; those
// about a pilot's own special or rejected jump go to that pilot alone. The batch shares one
// timestamp.
void Zone::publish(const std::vector<WorldEvent>& events) {
    const std::uint64_t now = host_.now_ms();
    for (const WorldEvent& ev : events) {
        std::visit(
            [&](const auto& e) {
                using E = std::decay_t<decltype(e)>;
                // Shots that the simulation fired itself. They go to the whole zone, whereas the
                // GunFired handler leaves out the sender.
                if constexpr (std::is_same_v<E, event::GunFired>) {
                    broadcast(server_msg::GunFired{.shooter = e.shooter,
                                                   .x = e.x,
                                                   .y = e.y,
                                                   .velocity = e.velocity,
                                                   .rotation = e.rotation,
                                                   .gun_type = e.gun_type,
                                                   .fire_id = e.fire_id,
                                                   .timestamp = now,
                                                   .is_turret = e.is_turret});
                } else if constexpr (std::is_same_v<E, event::GunHit>) {
                    broadcast(server_msg::GunHit{.shooter = e.shooter, .fire_id = e.fire_id, .target = hit_target(e)});
                } else if constexpr (std::is_same_v<E, event::MissileHit>) {
                    broadcast(
                        server_msg::MissileHit{.shooter = e.shooter, .fire_id = e.fire_id, .target = hit_target(e)});
                } else if constexpr (std::is_same_v<E, event::MineHit>) {
                    broadcast(server_msg::MineHit{.shooter = e.shooter, .fire_id = e.fire_id, .target = hit_target(e)});
                } else if constexpr (std::is_same_v<E, event::MissileFired>) {
                    broadcast(server_msg::MissileFired{.shooter = e.shooter,
                                                       .x = e.x,
                                                       .y = e.y,
                                                       .velocity = e.velocity,
                                                       .rotation = e.rotation,
                                                       .missile_type = e.missile_type,
                                                       .fire_id = e.fire_id,
                                                       .timestamp = now,
                                                       .target_id = e.target_id});
                } else if constexpr (std::is_same_v<E, event::SpecialActivated>) {
                    // The pilot hears of its own activation too: a held special is up on its client only once
                    // this report arrives, and the echo of a launched one is dropped there by its fire id.
                    broadcast(server_msg::Special{.shooter = e.shooter,
                                                  .special_type = e.special_type,
                                                  .fire_id = e.fire_id,
                                                  .x = e.x,
                                                  .y = e.y,
                                                  .velocity = e.velocity,
                                                  .rotation = e.rotation});
                } else if constexpr (std::is_same_v<E, event::SpecialDeactivated>) {
                    // For AI ships there is no client to inform, so player_of gives nothing and
                    // the event ends here.
                    if (auto owner = player_of(e.ship))
                        send(*owner, server_msg::SpecialDeactivated{.special_type = e.special_type,
                                                                    .reason = static_cast<DeactivateReason>(e.reason)});
                } else if constexpr (std::is_same_v<E, event::SpecialRefired>) {
                    if (auto owner = player_of(e.ship)) send(*owner, server_msg::SpecialRefired{e.special_type});
                } else if constexpr (std::is_same_v<E, event::ShipDestroyed>) {
                    const std::uint64_t victim = e.ship.to_packed();
                    // A killer id of 0 stands for a death without a killer. The ids are in packed
                    // form, which puts pilots and AI ships into one number.
                    const std::uint64_t killer = e.killer ? e.killer->to_packed() : 0;
                    broadcast(
                        server_msg::TrackerShipDestroyed{.player_id = victim, .killer_id = killer, .bounty = e.bounty});
                } else if constexpr (std::is_same_v<E, event::StationAggro>) {
                    broadcast(server_msg::StationAggro{.station_id = e.station_id, .kill_on_sight = e.kill_on_sight});
                } else if constexpr (std::is_same_v<E, event::FlareSpawned>) {
                    broadcast(server_msg::FlareSpawned{.fire_id = e.fire_id,
                                                       .def_id = e.def_id,
                                                       .x = e.x,
                                                       .y = e.y,
                                                       .owner = e.owner,
                                                       .owner_team = e.owner_team,
                                                       .max_hp = e.max_hp,
                                                       .collider_radius = e.collider_radius,
                                                       .life_time = e.life_time});
                } else if constexpr (std::is_same_v<E, event::FlareDestroyed>) {
                    broadcast(server_msg::FlareDestroyed{e.fire_id});
                } else if constexpr (std::is_same_v<E, event::ShipStatusEffect>) {
                    broadcast(server_msg::ShipStatusEffect{
                        .ship = e.ship, .kind = static_cast<StatusEffectKind>(e.kind), .seconds = e.seconds});
                    // NOLINTNEXTLINE(bugprone-branch-clone): every event kind has its arm, the ignored ones too
                } else if constexpr (std::is_same_v<E, event::ShipRespawned>) {
                    // Respawns go through docking here; the core never respawns a pilot's ship by itself.
                } else if constexpr (std::is_same_v<E, event::DebrisSpawned>) {
                    broadcast(server_msg::DebrisSpawned{.id = e.id,
                                                        .owner_id = e.owner_id,
                                                        .visual_id = e.visual_id,
                                                        .ship_def_id = e.ship_def_id,
                                                        .x = e.x,
                                                        .y = e.y,
                                                        .heading = e.heading});
                } else if constexpr (std::is_same_v<E, event::DebrisRemoved>) {
                    broadcast(server_msg::DebrisRemoved{e.id});
                } else if constexpr (std::is_same_v<E, event::StationCaptured>) {
                    // A capture is told twice: as a change to the station for this zone, and as
                    // news, which also goes to the other zones and therefore names the zone.
                    const ServerMsg news = server_msg::NewsStationCaptured{
                        .name = e.def_id, .new_team = e.new_team, .old_team = e.old_team, .zone_id = layout_.id};
                    broadcast(server_msg::StationCaptured{.station_id = e.station_id,
                                                          .name = e.def_id,
                                                          .new_team = e.new_team,
                                                          .old_team = e.old_team,
                                                          .x = e.x,
                                                          .y = e.y,
                                                          .shield_hp = e.shield_hp,
                                                          .structure_hp = e.structure_hp});
                    broadcast(news);
                    host_.relay(layout_.id, news);
                } else if constexpr (std::is_same_v<E, event::StationDestroyed>) {
                    broadcast(server_msg::StationDestroyed{.station_id = e.station_id,
                                                           .name = e.def_id,
                                                           .destroyer_team = e.destroyer_team,
                                                           .old_team = e.old_team,
                                                           .x = e.x,
                                                           .y = e.y});
                } else if constexpr (std::is_same_v<E, event::Reserved18>) {
                } else if constexpr (std::is_same_v<E, event::AsteroidSpawned>) {
                    broadcast(server_msg::AsteroidSpawned{
                        .id = e.id, .field_nav_seq = e.field_nav_seq, .def_id = e.def_id, .x = e.x, .y = e.y});
                } else if constexpr (std::is_same_v<E, event::AsteroidDestroyed>) {
                    broadcast(server_msg::AsteroidDestroyed{.id = e.id,
                                                            .field_nav_seq = e.field_nav_seq,
                                                            .x = e.x,
                                                            .y = e.y,
                                                            .killer = e.killer,
                                                            .yield_good_id = e.yield_good_id,
                                                            .yield_quantity = e.yield_quantity});
                } else if constexpr (std::is_same_v<E, event::CargoDropped>) {
                    broadcast(server_msg::CargoDropped{
                        .fire_id = e.fire_id, .def_id = e.def_id, .quantity = e.quantity, .x = e.x, .y = e.y});
                } else if constexpr (std::is_same_v<E, event::CargoPickedUp>) {
                    broadcast(server_msg::CargoPickedUp{.fire_id = e.fire_id, .picker_id = e.picker_id});
                    // The picker may be an AI ship or have left; then there is no hold to report.
                    // For a pilot the account is brought up to date and the whole hold is sent,
                    // not just the gain.
                    if (pilots_.contains(e.picker_id)) {
                        const Player& rec = player(e.picker_id);
                        store(e.picker_id);
                        if (rec.selected_slot < rec.hangar.size() && rec.hangar[rec.selected_slot])
                            send(e.picker_id, server_msg::CargoState{.hangar_slot = rec.selected_slot,
                                                                     .cargo = rec.hangar[rec.selected_slot]->cargo});
                    }
                } else if constexpr (std::is_same_v<E, event::CargoLost>) {
                    // The loss concerns the pilot's record, so the account must follow, or the
                    // next enter would bring the lost goods back. The same holds for the lost
                    // hangar slot below.
                    store(e.player_id);
                    broadcast(server_msg::CargoLost{
                        .player_id = e.player_id, .items = e.items, .total_value = e.total_value});
                } else if constexpr (std::is_same_v<E, event::HangarSlotLost>) {
                    store(e.player_id);
                    broadcast(server_msg::HangarSlotLost{
                        .player_id = e.player_id, .slot = e.slot, .ship_def_id = e.ship_def_id});
                } else if constexpr (std::is_same_v<E, event::JumpDrive>) {
                    // Moves the ship in the world at once. Otherwise it would stay at the origin
                    // for the simulation until the client's next position report.
                    if (auto owner = player_of(e.shooter))
                        if (Ship* s = world_.ship(*owner)) {
                            s->x = e.dest_x;
                            s->y = e.dest_y;
                        }
                    broadcast(server_msg::JumpDrive{.shooter = e.shooter,
                                                    .fire_id = e.fire_id,
                                                    .origin_x = e.origin_x,
                                                    .origin_y = e.origin_y,
                                                    .dest_x = e.dest_x,
                                                    .dest_y = e.dest_y});
                } else if constexpr (std::is_same_v<E, event::JumpDriveRejected>) {
                    if (auto owner = player_of(e.ship))
                        send(*owner, server_msg::JumpDriveRejected{static_cast<JumpRejectReason>(e.reason)});
                } else {
                    // Fails to compile when an event type has no branch above. The condition
                    // depends on E, so it is checked only if a type really gets this far; a new
                    // event thus cannot be forgotten silently.
                    static_assert(std::is_same_v<E, void>, "every tick event has a message");
                }
            },
            ev);
    }
}

// Finds AI ships that appeared during the tick by comparing with the ids noted before it. Only
// drones name an owner; other AI ships go out without one.
void Zone::announce_ai(const std::vector<std::uint64_t>& before) {
    for (const Ship& s : world_.ships) {
        if (is_player_ship(s) || std::find(before.begin(), before.end(), s.id) != before.end()) continue;
        std::optional<std::uint64_t> owner;
        if (const auto* d = std::get_if<controller::Drone>(&s.controller)) owner = d->owner_id;
        broadcast(server_msg::HostCreatedAi{.ai_id = s.id,
                                            .name = s.name,
                                            .ship_def_id = s.ship_def_id,
                                            .team = s.team,
                                            .owner_id = owner,
                                            .x = s.x,
                                            .y = s.y,
                                            .rotation = s.heading,
                                            .invuln_timer = s.invuln_timer});
    }
}

// Places drones directly on a circle around their owner instead of steering them. A drone whose
// owner has no ship in the world stays where it is.
void Zone::fly_drones(float dt) {
    for (Ship& s : world_.ships) {
        const auto* drone = std::get_if<controller::Drone>(&s.controller);
        if (drone == nullptr || !s.alive()) continue;
        const Ship* owner = world_.ship(drone->owner_id);
        if (owner == nullptr) continue;
        // Kept within one turn, because a float that grew without end would lose the precision
        // that small steps need.
        s.orbit_phase = std::fmod(s.orbit_phase + kDroneOrbitRate * dt, 6.2831855F);
        s.x = owner->x + kDroneOrbitRadius * std::cos(s.orbit_phase);
        s.y = owner->y + kDroneOrbitRadius * std::sin(s.orbit_phase);
        // A quarter turn ahead of the phase is the direction of travel. At phase 0 the drone sits
        // at owner x + 60 and heads along positive y, which is where the growing phase takes it.
        s.heading = s.orbit_phase + 1.5707964F;
        s.velocity = kDroneOrbitRadius * kDroneOrbitRate;
    }
}

// Advances the zone by dt seconds. Events go out before removals, so clients hear of a ship's end
// before it disappears, and new AI ships are announced before their first position is sent.
void Zone::step(float dt) {
    ++ticks_;
    std::vector<std::uint64_t> ai_before;
    // Noted before the tick, so that announce_ai can tell new ships from old ones.
    for (const Ship& s : world_.ships)
        if (!is_player_ship(s)) ai_before.push_back(s.id);
    const TickContext ctx{.local_player_id = std::nullopt, .zone_extent = kZoneExtent, .client = false};
    TickOutput out = tick(world_, registry_, ctx, dt);
    // The tick has seen the requests by now. Left in place, they would trigger the same special
    // again on the next tick.
    for (Ship& s : world_.ships) s.input.activate_special.reset();
    publish(out.events);
    for (std::uint64_t gone : out.removed_ids) {
        // Only AI ships are erased here; pilots' ships leave through docking or detach. Clients
        // are told with the same message as for a departing pilot.
        std::erase_if(world_.ships, [&](const Ship& s) { return s.id == gone && !is_player_ship(s); });
        broadcast(server_msg::PlayerLeft{gone});
    }
    announce_ai(ai_before);
    fly_drones(dt);
    if (ticks_ % kAiPositionEveryTicks == 0) {
        for (const Ship& s : world_.ships) {
            if (is_player_ship(s)) continue;
            broadcast(server_msg::AiPosition{.pilot_id = s.id,
                                             .x = s.x,
                                             .y = s.y,
                                             .heading = s.heading,
                                             .velocity = s.velocity,
                                             .keys = "",
                                             .cloak = s.cloak_active ? "C" : "",
                                             .ship_type = 0,
                                             .timestamp = host_.now_ms()});
        }
    }
    // Finished spinups are collected first, because finish_spinup erases the pilot from pilots_
    // and would invalidate the loop over it. The spinup is copied before its reset. With 5 seconds
    // and a dt of 0.05, one takes about 100 steps.
    std::vector<std::pair<std::uint64_t, Spinup>> done;
    for (auto& [id, p] : pilots_) {
        if (!p.spinup) continue;
        p.spinup->remaining -= dt;
        if (p.spinup->remaining <= 0) {
            done.emplace_back(id, *p.spinup);
            p.spinup.reset();
        }
    }
    for (const auto& [id, spinup] : done)
        if (pilots_.contains(id)) finish_spinup(id, spinup);
}

}  // namespace ov::loopback
