// Everything the zone server says, handed to the client world: one arm per message, in wire order. An arm runs its
// log lines whether or not the world is known, and its world steps only when it is.
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "common/fields.h"
#include "common/log.h"
#include "net/socket/network_socket.h"
#include "world/world.h"

namespace ov {

namespace {

namespace s = server_msg;

// Takes only an `IdPair`, so a plain number cannot be packed by mistake. The result is unsigned;
// the arms cast it to the signed 64 bits the world's calls take.
template <class Tag>
std::uint64_t packed(const IdPair<Tag>& id) {
    return pack_id(id);
}

// Meteors and squad bases are addressed on the engine side by the decimal text of their packed id.
template <class Tag>
std::string id_text(const IdPair<Tag>& id) {
    // The cast comes before the text, so a packed id with its top bit set reads as a negative
    // number: 2^64 - 1 becomes "-1". Creation, update and removal must all build the text here, or
    // they would not name the same object.
    return std::to_string(static_cast<std::int64_t>(pack_id(id)));
}

// The position messages' cloak text: "C" or "1" anywhere is cloaked, else "S" stealthed.
std::int64_t cloak_status(std::string_view cloak) {
    // Tested first, so cloaked wins over stealthed: "SC" gives 2, "S" gives 1, and an empty text
    // gives 0. The match is case-sensitive, so "c" gives 0 as well.
    if (cloak.find_first_of("C1") != std::string_view::npos) return 2;
    return cloak.find('S') != std::string_view::npos ? 1 : 0;
}

// An entity reference as the engine side takes it: its kind code and its value.
std::int64_t kind_of(const EntityRef& e) { return static_cast<std::int64_t>(e.index()); }
// The value does not say what kind of entity it belongs to, so the arms pass it next to `kind_of`
// of the same reference.
std::int64_t value_of(const EntityRef& e) { return static_cast<std::int64_t>(e.to_packed()); }

// Keeps all 64 bits and changes only how they are read: ids below 2^63 stay as they are, and 2^63
// becomes the lowest negative number. No id is cut or refused.
std::int64_t signed_id(std::uint64_t id) { return static_cast<std::int64_t>(id); }

// A computer pilot's owner, when the server names one above 0. Pilot ids are unsigned on the wire: one of 2^63 and
// above is a pilot like any other.
std::optional<std::uint64_t> ai_owner(const std::optional<std::uint64_t>& owner_id) {
    // An absent owner and an owner of 0 both come out as no owner. The test is for "not 0" on the
    // unsigned value; a signed "above 0" would lose the ids from 2^63 up.
    if (owner_id && *owner_id != 0) return owner_id;
    return std::nullopt;
}

// The views point at string literals, so they stay valid after the return. The switch has no
// default, which lets the compiler warn when a reason is added without a text.
std::string_view jump_rejected_text(JumpRejectReason reason) {
    switch (reason) {
        case JumpRejectReason::NoTarget:
            return "Jump drive: no jump point set.";
        case JumpRejectReason::OnCooldown:
            return "Jump drive: still recharging.";
        case JumpRejectReason::InsufficientEnergy:
            return "Jump drive: not enough energy.";
        case JumpRejectReason::OriginNearStation:
            return "Jump drive: too close to a station to jump.";
        case JumpRejectReason::DestinationNearStation:
            return "Jump drive: destination too close to a station.";
        case JumpRejectReason::DestinationNearBorder:
            return "Jump drive: destination too close to the map edge.";
    }
    // Reached only by a value outside the listed reasons. The caller then queues an empty host
    // message.
    return {};
}

// Made afresh for each message by `dispatch_server_msg`, and it keeps nothing from one message to
// the next. `std::visit` picks the overload by the message's type, so a message type that no
// overload accepts does not compile. The arms take their message by non-const reference, which
// lets them move strings and lists out of it: each message is visited once and then dropped.
struct Inbound {
    OvNetworkSocket& socket;
    OvWorld* w;  // null: the world is not known yet and every world step is skipped

    // Players and computer pilots go through the same world call with the same arguments, so the
    // world tells them apart by the pilot id alone. A change to this call belongs in the
    // `AiPosition` arm too.
    void operator()(s::PlayerPosition& m) {
        if (w != nullptr)
            w->update_position(signed_id(m.pilot_id), m.x, m.y, m.heading, m.velocity, cloak_status(m.cloak),
                               static_cast<std::int64_t>(m.timestamp), m.keys);
    }
    void operator()(s::AiPosition& m) {
        if (w != nullptr)
            w->update_position(signed_id(m.pilot_id), m.x, m.y, m.heading, m.velocity, cloak_status(m.cloak),
                               static_cast<std::int64_t>(m.timestamp), m.keys);
    }
    void operator()(s::PlayerJoined& m) {
        engine::print("[net] PlayerJoined pid={} name='{}' team={} ship='{}' pos=({:.0f},{:.0f})", m.player_id, m.name,
                      m.team, m.loadout.ship_def_id, m.x, m.y);
        // Checked before the world is, so the warning appears even while no world is known. A join
        // without a ship definition never reaches the world.
        if (m.loadout.ship_def_id.empty()) {
            engine::warn(
                fmt::format("[net] PlayerJoined pid={} carries empty loadout.ship_def_id; dropping", m.player_id));
            return;
        }
        if (w == nullptr) return;
        // Both parts must hold. The local player without a ship still goes on to
        // `on_player_joined`, and so does another player whose ship is already there.
        if (w->local.local_player_id == m.player_id && w->world.ship(m.player_id) != nullptr) {
            engine::print("[net] skipping PlayerJoined for local player (ship already exists)");
            return;
        }
        w->on_player_joined(m.player_id, m.name, m.x, m.y, m.team, m.loadout, m.invuln_timer);
    }
    void operator()(s::PlayerLeft& m) {
        engine::print("[net] PlayerLeft pid={}", m.pilot_id);
        if (w != nullptr) w->player_left(signed_id(m.pilot_id));
    }
    void operator()(s::LoginOk& m) {
        if (w != nullptr) w->on_login_ok(m.player_id);
    }
    // Arms that log "unhandled" change nothing in the world. They exist because the visit needs an
    // overload for every message type, and the debug line shows that the message came.
    void operator()(s::Clock& m) { log_debug("unhandled: Clock time_diff={}", m.time_diff); }
    void operator()(s::Ping& m) {
        if (w != nullptr) w->on_ping(m.timestamp, m.server_time);
    }
    // The code goes to the log only; `Error` below is the one that reaches the world.
    void operator()(s::ErrorCheckAck& m) { log_warn("server error-check code: {}", m.error_code); }
    void operator()(s::Error& m) {
        if (w != nullptr) w->on_server_error(std::string(enum_name(m.code)));
    }
    // Adds or updates the listed players and removes nobody: a player missing from the list is
    // left as is. A failing entry ends the loop, and the entries before it stay applied.
    void operator()(s::PlayerList& m) {
        if (w == nullptr) return;
        for (const PlayerListEntry& p : m.players)
            w->upsert_player(p.player_id, p.name, p.team, p.score, p.bounty, p.ship_def_id);
    }
    void operator()(s::ZoneData& m) {
        if (w == nullptr) return;
        // Runs before the objects are added. If it throws, the failure goes to
        // `dispatch_server_msg` and none of the objects is added, unlike a failure of a single
        // object below.
        w->on_zone_data(m.zone_id, m.max_x, m.max_y, m.sector_width, m.sector_height, m.flags);
        // Each object is one call into the world: one that fails is reported as a failed call, and the rest come.
        static const std::string call = "OvWorld.add_zone_object";
        for (const ZoneObject& object : m.objects) {
            try {
                w->add_zone_object(object);
            } catch (const std::exception& failure) {
                engine::report_failure(call, failure);
            }
        }
    }
    // The arguments after the gun type are the target's kind and value, the missile flag and the
    // turret flag. A gun shot has no target, so it passes 0 and -1, then false for the missile
    // flag.
    void operator()(s::GunFired& m) {
        if (w != nullptr)
            w->add_projectile(signed_id(packed(m.fire_id)), kind_of(m.shooter), value_of(m.shooter), m.x, m.y,
                              m.velocity, m.rotation, m.gun_type, 0, -1, false, m.is_turret);
    }
    void operator()(s::MissileFired& m) {
        if (w == nullptr) return;
        // `target_id` is optional. Without it the kind is 0 and the value below is -1, the same
        // pair a gun shot passes; with it both come from the same reference.
        const std::int64_t target_kind = m.target_id ? kind_of(*m.target_id) : 0;
        const std::int64_t target_value = m.target_id ? value_of(*m.target_id) : -1;
        w->add_projectile(signed_id(packed(m.fire_id)), kind_of(m.shooter), value_of(m.shooter), m.x, m.y, m.velocity,
                          m.rotation, m.missile_type, target_kind, target_value, true, false);
    }
    void operator()(s::MissilePosition& m) {
        if (w != nullptr) w->update_missile_position(signed_id(packed(m.global_id)), m.x, m.y, m.velocity, m.rotation);
    }
    // Shared by gun, missile and mine hits. Only `MissileHit` sets the flag, so a mine is applied
    // as a gun hit is. The target goes first as kind and value, then the shot's packed fire id.
    void hit(const FireId& fire_id, const HitTarget& t, bool is_missile) {
        if (w != nullptr)
            w->apply_hit(kind_of(t.target), value_of(t.target), signed_id(packed(fire_id)), t.hit_shield, t.shield_hp,
                         t.structure_hp, t.impact_offset_x, t.impact_offset_y, is_missile);
    }
    void operator()(s::GunHit& m) { hit(m.fire_id, m.target, false); }
    void operator()(s::MissileHit& m) { hit(m.fire_id, m.target, true); }
    // Goes to a world call of its own rather than `add_projectile`, since it carries a special
    // type and passes neither a target nor the missile and turret flags.
    void operator()(s::Special& m) {
        if (w != nullptr)
            w->add_special_projectile(signed_id(packed(m.fire_id)), kind_of(m.shooter), value_of(m.shooter),
                                      m.special_type, m.x, m.y, m.velocity, m.rotation);
    }
    // The shooter is passed whole here, not split into kind and value as in the projectile arms.
    void operator()(s::JumpDrive& m) {
        if (w != nullptr) w->on_jump_drive(m.shooter, m.origin_x, m.origin_y, m.dest_x, m.dest_y);
    }
    void operator()(s::JumpDriveRejected& m) {
        if (w != nullptr) w->queue_host_message(std::string(jump_rejected_text(m.reason)));
    }
    void operator()(s::SpecialDeactivated& m) {
        if (w != nullptr) w->on_special_deactivated(m.special_type, m.reason);
    }
    void operator()(s::SpecialRefired& m) {
        if (w != nullptr) w->on_special_refired(m.special_type);
    }
    void operator()(s::MineHit& m) { hit(m.fire_id, m.target, false); }
    // The effect's kind crosses as the number of its enumerator, so renumbering that enum changes
    // what the world is told.
    void operator()(s::ShipStatusEffect& m) {
        if (w != nullptr)
            w->apply_ship_status_effect(kind_of(m.ship), value_of(m.ship), static_cast<std::int64_t>(m.kind),
                                        m.seconds);
    }
    // The flare is keyed by its packed fire id, cast exactly as in `FlareDestroyed`, so that the
    // later message names the same flare.
    void operator()(s::FlareSpawned& m) {
        if (w != nullptr)
            w->apply_flare_spawned(signed_id(packed(m.fire_id)), m.def_id, m.x, m.y, kind_of(m.owner),
                                   value_of(m.owner), m.owner_team, m.max_hp, m.collider_radius, m.life_time);
    }
    void operator()(s::FlareDestroyed& m) {
        if (w != nullptr) w->apply_flare_destroyed(signed_id(packed(m.fire_id)));
    }
    // The same call as in `AiSpawnNear`: both describe a computer pilot in full, and an owner of 0
    // or none is passed as no owner. Keep the two arms alike.
    void operator()(s::HostCreatedAi& m) {
        if (w != nullptr)
            w->upsert_ship(m.ai_id, m.name, m.x, m.y, m.team, m.ship_def_id, m.invuln_timer, OwnerKind::Ai,
                           ai_owner(m.owner_id), std::nullopt);
    }
    void operator()(s::WorldSnapshot& m) {
        // Logs only the size of the data, and does so even when no world is there to apply it.
        engine::print("[net] WorldSnapshot ({} bytes)", m.world_data.size());
        if (w != nullptr) w->apply_snapshot(m.world_data);
    }
    void operator()(s::AiSpawnNear& m) {
        if (w != nullptr)
            w->upsert_ship(m.ai_id, m.name, m.x, m.y, m.team, m.ship_def_id, m.invuln_timer, OwnerKind::Ai,
                           ai_owner(m.owner_id), std::nullopt);
    }
    void operator()(s::StationAggro& m) {
        if (w == nullptr) return;
        // Copies the ids into signed 64-bit integers, the element type of the engine's array. An
        // empty list still makes the call, with an empty array, so the world hears that no one is
        // on the list.
        std::vector<std::int64_t> ids(m.kill_on_sight.begin(), m.kill_on_sight.end());
        w->update_station_aggro(static_cast<std::int64_t>(packed(m.station_id)), engine::PackedInt64Array(ids));
    }
    void operator()(s::TrackerDocked& m) {
        engine::print("[net] TrackerDocked pid={}", m.player_id);
        if (w == nullptr) return;
        // The ship goes for whichever pilot docked, ours included. The station is then set only
        // for the local player and only while `docked_station_id` is below 0, so a station already
        // known is kept. In a zone without stations it is set to -1 and still reads as not docked.
        w->despawn_ship_client(m.player_id);
        // Docked by the server while we thought we were flying: we are at the zone's first station.
        if (w->local.local_player_id == m.player_id && w->travel.docked_station_id < 0)
            w->travel.docked_station_id =
                w->world.stations.empty() ? -1 : signed_id(pack_id(w->world.stations.front().id));
    }
    void operator()(s::TrackerUndocked& m) {
        // The same rule as for `PlayerJoined`: without a ship definition the message is dropped
        // with a warning, whether or not the world is known.
        if (m.loadout.ship_def_id.empty()) {
            engine::warn(
                fmt::format("[net] TrackerUndocked pid={} carries empty loadout.ship_def_id; dropping", m.player_id));
            return;
        }
        if (w != nullptr)
            w->refresh_undocked_ship(m.player_id, m.name, m.team, m.loadout, m.x, m.y, m.heading, m.velocity,
                                     m.invuln_timer);
    }
    // Carries the new ship's shield, structure and energy along with its definition, so one call
    // updates them all together.
    void operator()(s::TrackerShipChange& m) {
        if (w != nullptr)
            w->update_ship_def(signed_id(m.player_id), m.ship_def_id, m.shield_hp, m.structure_hp, m.energy);
    }
    void operator()(s::TrackerTeamChange& m) {
        if (w != nullptr) w->update_ship_team(signed_id(m.player_id), m.team_id);
    }
    // Only the score moves here, by a change and not a total. The 0 after it is "no news" to the
    // tracker update; a bounty total that really is 0 comes through `TrackerBountyChange`.
    void operator()(s::TrackerScore& m) {
        if (w != nullptr)
            w->update_tracker_stats(static_cast<std::int64_t>(m.player_id), m.score_change, 0, false, false);
    }
    // Both ids are cast the same way, so the killer can be matched with the ids the other arms
    // pass.
    void operator()(s::TrackerShipDestroyed& m) {
        if (w != nullptr) w->mark_ship_destroyed(signed_id(m.player_id), signed_id(m.killer_id), m.bounty);
    }
    void operator()(s::HangarSlotLost& m) {
        if (w != nullptr) w->on_hangar_slot_lost(m.player_id, m.slot, m.ship_def_id);
    }
    void operator()(s::PlayerRespawnRefused& m) {
        if (w != nullptr) w->on_player_respawn_refused(m.player_id);
    }
    // The total as sent: a bounty paid off to 0 must stop showing, which the tracker update's "0 is no news" would
    // keep.
    void operator()(s::TrackerBountyChange& m) {
        if (w != nullptr) w->on_tracker_bounty_change(m.player_id, m.total_bounty);
    }
    // The log line comes before the null check and runs without a world. The station is named to
    // the world by its packed id; the name serves the log only.
    void operator()(s::StationCaptured& m) {
        log_debug("station captured: {} → team {}", m.name, m.new_team);
        if (w != nullptr)
            w->on_station_captured(static_cast<std::int64_t>(packed(m.station_id)), m.new_team, m.shield_hp,
                                   m.structure_hp);
    }
    void operator()(s::StationDestroyed& m) {
        log_debug("station destroyed: {}", m.name);
        if (w != nullptr) w->on_station_destroyed(static_cast<std::int64_t>(packed(m.station_id)));
    }
    // Accepted and ignored without even a log line, as are the trade, mineral, ship cargo and
    // server statistics messages further down. The empty body is still needed for the visit to
    // compile.
    void operator()(s::HarassRetreatTriggered&) {}
    void operator()(s::AsteroidSpawned& m) {
        if (w == nullptr) return;
        // The hit points are looked up from the asteroid's definition and go to the visual only.
        // The asteroid is recorded twice, as a visual and in the mirror, and `AsteroidDestroyed`
        // has to undo both.
        const float max_hp = w->def_asteroid_max_hp(m.def_id);
        w->spawn_asteroid_visual(m.id, m.def_id, m.x, m.y, max_hp);
        w->mirror_asteroid_spawned(m.id, m.field_nav_seq, m.def_id, m.x, m.y);
    }
    void operator()(s::AsteroidDestroyed& m) {
        if (w == nullptr) return;
        // The effect takes its place from the message and not from the asteroid, so it does not
        // depend on the visual that the next line removes.
        w->spawn_death_vfx(m.x, m.y, "asteroid");
        w->despawn_asteroid_visual(m.id);
        w->mirror_asteroid_destroyed(m.id);
    }
    void operator()(s::TraderBought&) {}
    void operator()(s::TradeCompleted&) {}
    void operator()(s::MineralExtracted&) {}
    void operator()(s::ShipCargoChanged&) {}
    void operator()(s::Chat& m) {
        if (w == nullptr) return;
        // Indexed by the channel's alternative, so the names must stand in the order of the
        // variant's alternatives: index 0 is "Global", index 6 is "Staff". A channel added to the
        // variant needs its name here, or the index runs past the end of the array.
        static constexpr const char* kChannels[] = {"Global", "Private", "Team", "Squad", "Arena", "War", "Staff"};
        // Null for every channel but a private one. The target then goes out as -1; a private
        // message passes its `target_id`.
        const auto* to = std::get_if<chat_channel::Private>(&m.channel);
        w->push_chat(m.pilot_id, kChannels[m.channel.index()],
                     to != nullptr ? static_cast<std::int64_t>(to->target_id) : -1, m.message);
    }
    void operator()(s::NewsBounty& m) {
        log_debug("unhandled: NewsBounty affected={} amount={} buyer={} name={}", m.affected_id, m.amount, m.buyer_id,
                  m.affected_name);
    }
    void operator()(s::NewsBroadcast& m) {
        if (w != nullptr) w->push_news(m.message);
    }
    // The station is told by name here, with both teams and the zone, and no station id is passed.
    void operator()(s::NewsStationCaptured& m) {
        if (w != nullptr) w->on_news_station_captured(m.name, m.new_team, m.old_team, m.zone_id);
    }
    // News of the whole galaxy: a base of another zone is not this zone's to show.
    void operator()(s::NewsSquadBaseCreated& m) {
        if (w != nullptr) w->on_news_squad_base_created(id_text(m.base_id), m.x, m.y, m.zone_id);
    }
    // Makes the same call as `SquadBaseDestroyed` with the same text id. No zone goes with it, so
    // the id alone decides which base is meant.
    void operator()(s::NewsSquadBaseDestroyed& m) {
        if (w != nullptr) w->destroy_squad_base(id_text(m.base_id));
    }
    void operator()(s::NewsSquadBaseKill& m) {
        log_debug("unhandled: NewsSquadBaseKill base={} killer={} bounty={} zone={}", packed(m.base_id), m.killer_id,
                  m.bounty_added, m.zone_id);
    }
    void operator()(s::NewsSquadBaseUpgrade& m) {
        log_debug("unhandled: NewsSquadBaseUpgrade base={} level={} value={}", packed(m.base_id), m.base_level,
                  m.value);
    }
    void operator()(s::NewsTransfer& m) {
        log_debug("unhandled: NewsTransfer receiver={} amount={} sender={}", m.receiver_id, m.amount, m.sender_id);
    }
    void operator()(s::NewsNewbieBash& m) {
        log_debug("unhandled: NewsNewbieBash location={} attacker={} victim={} loss={} bounty={}", m.location,
                  m.attacker_id, m.victim_id, m.score_loss, m.bounty_increase);
    }
    void operator()(s::TradePrices& m) {
        // Only what the station sells to the pilot has a price here.
        std::vector<std::pair<std::string, std::int64_t>> prices;
        // Tests that a price is present, not that it is above 0, so a price of 0 is kept. Of five
        // listings with two buy prices, two stay, and the log below counts those two. Moving
        // `def_id` out spoils the listing for any later use.
        for (TradeListing& listing : m.listings)
            if (listing.buy_price) prices.emplace_back(std::move(listing.def_id), *listing.buy_price);
        const auto station = static_cast<std::int64_t>(packed(m.station_id));
        log_debug("TradePrices station_id={} listings={}", station, prices.size());
        // Called even when no listing had a buy price: the world then gets the station with an
        // empty list.
        if (w != nullptr) w->on_trade_prices(station, prices);
    }
    void operator()(s::TradeConfirm& m) {
        // `new_funds` is the balance after the trade, so it replaces the old figure instead of
        // being added to it.
        if (w != nullptr) w->hangar.funds = m.new_funds;
        log_debug("trade ok: good={} qty={} funds={}", m.trade_good_id, m.quantity, m.new_funds);
    }
    void operator()(s::CargoState& m) {
        if (w == nullptr) return;
        // The stacks are rebuilt from the message and given to the world as the cargo of one
        // hangar slot. The null check comes first, so the item names are moved out only when there
        // is a world to take them.
        std::vector<world::CargoStack> stacks;
        stacks.reserve(m.cargo.size());
        for (SlotData& item : m.cargo) stacks.push_back({std::move(item.def_id), item.quantity});
        w->set_hangar_cargo(m.hangar_slot, std::move(stacks));
    }
    void operator()(s::ModuleInventoryState& m) {
        std::string ids;
        // Puts each id in quotes with a comma between them: a and b become "a", "b". `ids` is
        // empty only before the first id, since even an empty id adds its two quotes. The text
        // serves the log line alone; the world gets the list itself.
        for (const std::string& id : m.inventory) ids += (ids.empty() ? "\"" : ", \"") + id + "\"";
        engine::print("[net] ModuleInventoryState type={} inv=[{}] funds={}", m.module_type, ids, m.new_funds);
        if (w != nullptr) w->on_module_inventory_state(m.module_type, m.inventory, m.new_funds);
    }
    void operator()(s::HangarModulesState& m) {
        if (w != nullptr) w->on_hangar_modules_state(m.hangar_slot, m.module_type, m.entries);
    }
    void operator()(s::PriceChange& m) {
        log_debug("unhandled: PriceChange station={} good={}", packed(m.station_id), m.trade_good_id);
    }
    void operator()(s::PriceChangeExpired& m) {
        log_debug("unhandled: PriceChangeExpired station={} good={}", packed(m.station_id), m.trade_good_id);
    }
    // The message carries nothing that is used here. The notice alone tells the player, and it
    // takes the place of one still pending.
    void operator()(s::SaveLoadoutOk&) {
        if (w != nullptr) w->queues.pending_notice = world::notice::LoadoutSaved{};
    }
    void operator()(s::BuyShipOk& m) {
        if (w == nullptr) return;
        // Must come before the notice is built: the world reads the whole loadout here, and the
        // next line moves the ship's definition id out of it.
        w->on_buy_ship_ok(m.hangar_slot, m.loadout);
        hangar_result(world::notice::ShipBought{std::move(m.loadout.ship_def_id), m.hangar_slot, m.new_funds});
    }
    // The null check stays in this arm, as in the other two that report a hangar result, because
    // `hangar_result` uses `w` without one.
    void operator()(s::SellShipOk& m) {
        if (w != nullptr) hangar_result(world::notice::ShipSold{m.hangar_slot, m.refund, m.new_funds});
    }
    void operator()(s::SwapShipOk& m) {
        if (w != nullptr) hangar_result(world::notice::ShipSwapped{m.new_active_slot, m.cost, m.new_funds});
    }
    // The world applies the result, and the same result is the notice the hangar screen shows.
    void hangar_result(world::UiNotice notice) {
        // The world reads the notice before it is moved into the queue; the other way round it
        // would get an emptied one. The caller must have checked that `w` is not null.
        w->on_hangar_ship_result(notice);
        w->queues.pending_notice = std::move(notice);
    }
    // Dropped cargo is known by its packed fire id, as shots are. `CargoPickedUp` packs the id the
    // same way to remove the same cargo.
    void operator()(s::CargoDropped& m) {
        if (w != nullptr) w->spawn_cargo(static_cast<std::int64_t>(packed(m.fire_id)), m.def_id, m.quantity, m.x, m.y);
    }
    void operator()(s::CargoPickedUp& m) {
        if (w != nullptr) w->remove_cargo(static_cast<std::int64_t>(packed(m.fire_id)));
    }
    // The lost items and their value appear in the log only; the world is told just whose cargo is
    // gone.
    void operator()(s::CargoLost& m) {
        log_debug("cargo lost: player={} stacks={} value={}", m.player_id, m.items.size(), m.total_value);
        if (w != nullptr) w->on_cargo_lost(m.player_id);
    }
    void operator()(s::SquadBaseInfo& m) {
        if (w == nullptr) return;
        // A reference into the message, valid for this arm only. The guns are copied into an
        // engine array for the call.
        const SquadBaseStatus& b = m.status;
        w->update_squad_base_info(id_text(b.base_id), b.x, b.y, b.level, b.structure_hp,
                                  engine::PackedStringArray(b.guns), b.shield_level, b.missile_ammo);
    }
    void operator()(s::SquadBaseActionOk& m) {
        if (w != nullptr) w->squad_base_action_ok(id_text(m.base_id), m.action, m.new_value);
    }
    void operator()(s::SquadBaseDestroyed& m) {
        if (w != nullptr) w->destroy_squad_base(id_text(m.base_id));
    }
    // The deathmatch, race, squad war and flag messages from here through `KingOfTheFlag` leave
    // only a debug line; none of them touches the world.
    void operator()(s::DeathmatchBaseHealth& m) {
        log_debug("unhandled: DeathmatchBaseHealth base={} damage={}", m.base_no, m.damage);
    }
    void operator()(s::DeathmatchNewGame&) { log_debug("unhandled: DeathmatchNewGame"); }
    void operator()(s::DeathmatchEndGame&) { log_debug("unhandled: DeathmatchEndGame"); }
    void operator()(s::RaceNewGame&) { log_debug("unhandled: RaceNewGame"); }
    void operator()(s::RaceFinished&) { log_debug("unhandled: RaceFinished"); }
    void operator()(s::RaceEnded&) { log_debug("unhandled: RaceEnded"); }
    void operator()(s::SquadWarStarting&) { log_debug("unhandled: SquadWarStarting"); }
    void operator()(s::SquadWarBegin&) { log_debug("unhandled: SquadWarBegin"); }
    void operator()(s::SquadWarModeEnded&) { log_debug("unhandled: SquadWarModeEnded"); }
    void operator()(s::SquadWarInProgress&) { log_debug("unhandled: SquadWarInProgress"); }
    void operator()(s::KingOfTheFlag&) { log_debug("unhandled: KingOfTheFlag"); }
    // The meteor is known to the world by the text of its id. The life update and the destruction
    // below build the same text, so all three must go through `id_text`.
    void operator()(s::MeteorCreated& m) {
        if (w != nullptr)
            w->spawn_meteor(id_text(m.meteor_id), m.heading, m.target_name, m.meteor_type, m.life, m.time_elapsed);
    }
    void operator()(s::MeteorLifeUpdate& m) {
        if (w != nullptr) w->update_meteor_life(id_text(m.meteor_id), m.life);
    }
    void operator()(s::MeteorDestroyed& m) {
        if (w != nullptr) w->destroy_meteor(id_text(m.meteor_id), m.killer);
    }
    // Moves the loadout out of the message, so nothing may read it after this call.
    void operator()(s::PlayerLoadout& m) {
        if (w != nullptr) w->on_server_loadout(std::move(m.loadout));
    }
    void operator()(s::NeutralShip& m) { log_debug("unhandled: NeutralShip raw={}", m.raw); }
    void operator()(s::StatsInfo& m) {
        if (w == nullptr) return;
        // Writes straight into the ship's record instead of calling a world method. A pilot
        // without a ship is passed over and none is made; shield and structure are the only fields
        // changed.
        if (Ship* ship = w->world.ship(m.player_id)) {
            ship->shield_hp = m.shield_hp;
            ship->structure_hp = m.structure_hp;
        }
    }
    void operator()(s::AdminMute& m) { log_debug("unhandled: AdminMute player_id={}", m.player_id); }
    void operator()(s::AdminTransfer& m) {
        log_debug("unhandled: AdminTransfer player_id={} amount={}", m.player_id, m.amount);
    }
    void operator()(s::AdminActionOk& m) { log_debug("unhandled: AdminActionOk action={}", m.action); }
    void operator()(s::AdminActionFailed& m) {
        log_debug("unhandled: AdminActionFailed action={} reason={}", m.action, m.reason);
    }
    void operator()(s::ServerStats&) {}
    // `id` is what `DebrisRemoved` later uses to take the piece away; `visual_id` and the ship
    // definition come along as separate values.
    void operator()(s::DebrisSpawned& m) {
        if (w != nullptr) w->record_debris(m.id, m.visual_id, m.ship_def_id, m.x, m.y, m.heading, true);
    }
    void operator()(s::DebrisRemoved& m) {
        if (w != nullptr) w->remove_debris(m.id);
    }
    void operator()(s::WarpGateSpinupStarted& m) {
        if (w != nullptr) w->on_warp_gate_spinup_started(m.player_id, m.gate_id, m.duration_secs);
    }
    void operator()(s::WarpGateSpinupCancelled& m) {
        if (w != nullptr) w->on_warp_gate_spinup_cancelled(m.player_id, m.gate_id);
    }
    void operator()(s::WarpGateSpinupComplete& m) {
        if (w != nullptr) w->on_warp_gate_spinup_complete(m.player_id, m.gate_id);
    }
    // Hands the new zone's address and token to the world, which is all this arm does about the
    // move.
    void operator()(s::ZoneTransfer& m) {
        if (w != nullptr) w->on_zone_transfer(m.player_id, m.zone_id, m.ws_url, m.token);
    }
    void operator()(s::SecuritySnapshot& m) {
        if (w == nullptr) return;
        w->zone.security_zone_id = m.zone_id;
        // Flattens the 7 by 7 grid row by row: row 2, column 3 lands at 2 * 7 + 3 = 17, and the
        // last cell at 48. The target must hold at least 49 cells, and whoever reads it must use
        // the same order.
        for (std::size_t row = 0; row < 7; ++row)
            for (std::size_t col = 0; col < 7; ++col)
                w->zone.security_local_field[row * 7 + col] = m.local_field[row][col];
        // Replaces the galaxy's earlier contents as a whole; the message's own list is given up to
        // it.
        w->zone.security_galaxy.assign(std::move(m.galaxy));
    }
    void operator()(s::StationSync& m) {
        if (w != nullptr) w->on_station_sync(m.stations);
    }
};

}  // namespace

// Turns one frame into a message, or into `nullopt` with a warning that gives its size and the
// decoder's reason. Nothing is applied here, so a frame that does not decode leaves the world as
// it was.
std::optional<ServerMsg> OvNetworkSocket::decode_frame(const Bytes& frame) {
    // Counted before decoding, so frames that fail to decode are in the statistics too.
    stats_.count_inbound(frame.size());
    auto decoded = decode_server_msg(frame);
    if (!decoded) {
        engine::warn(
            fmt::format("failed to deserialize ServerMsg ({} bytes): {}", frame.size(), describe(decoded.error())));
        return std::nullopt;
    }
    return std::move(decoded).value();
}

// Also called by `dispatch_auth_event` for messages relayed from other zones. A `std::exception`
// from an arm ends here, so a relayed message that fails is reported as a server message and not
// as an account event.
void OvNetworkSocket::dispatch_server_msg(ServerMsg&& msg) {
    // One message that cannot be applied costs that message only, never the rest of the batch.
    try {
        // Asked for again with each message, so no pointer is kept from one message to the next.
        // It may be null; the arms check it.
        OvWorld* w = world();
        std::visit(
            [&](auto& m) {
                // One message is one call into the world, which holds it alone until the message is applied.
                static const std::string call =
                    "the server message " + std::string(shown_name<std::decay_t<decltype(m)>>);
                // `call` is static inside a generic lambda, so each message type builds its text
                // once and keeps it. `held` is released when the lambda returns, after the arm has
                // finished or thrown.
                const auto held = engine::hold(w, engine::Access::Alone, call);
                Inbound{*this, w}(m);
            },
            static_cast<variant_base_t<ServerMsg>&>(msg));
    } catch (const std::exception& e) {
        // The index tells which message type failed. It still holds after an arm has moved parts
        // of the message away, because that does not change the variant's alternative.
        engine::warn(fmt::format("server message {} dropped: {}", msg.index(), e.what()));
    }
}

}  // namespace ov
