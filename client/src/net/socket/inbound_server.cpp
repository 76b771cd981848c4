// Everything the zone server says, handed to the client world: one arm per message, in wire order. An arm runs its
// log lines whether or not the world is known, and its world steps only when it is.
#include <exception>
#include <string>
#include <string_view>

#include "common/fields.h"
#include "common/log.h"
#include "net/socket/network_socket.h"
#include "world/world.h"

namespace ov {

namespace {

namespace s = server_msg;

// A message whose world handler is not built yet: noted at debug level and dropped.
template <class M>
void unhandled(const M&) {
    log_debug("no client-world handler yet for {}", shown_name<M>);
}

template <class Tag>
std::uint64_t packed(const IdPair<Tag>& id) {
    return pack_id(id);
}

// Meteors and squad bases are addressed on the engine side by the decimal text of their packed id.
template <class Tag>
std::string id_text(const IdPair<Tag>& id) {
    return std::to_string(static_cast<std::int64_t>(pack_id(id)));
}

// The position messages' cloak text: "C" or "1" anywhere is cloaked, else "S" stealthed.
[[maybe_unused]] std::int64_t cloak_status(std::string_view cloak) {
    if (cloak.find_first_of("C1") != std::string_view::npos) return 2;
    return cloak.find('S') != std::string_view::npos ? 1 : 0;
}

struct Inbound {
    OvNetworkSocket& socket;
    OvWorld* w;  // null: the world is not known yet and every world step is skipped

    void operator()(s::PlayerPosition& m) { unhandled(m); }
    void operator()(s::AiPosition& m) { unhandled(m); }
    void operator()(s::PlayerJoined& m) {
        engine::print("[net] PlayerJoined pid={} name='{}' team={} ship='{}' pos=({:.0f},{:.0f})", m.player_id, m.name,
                      m.team, m.loadout.ship_def_id, m.x, m.y);
        if (m.loadout.ship_def_id.empty()) {
            engine::warn(
                fmt::format("[net] PlayerJoined pid={} carries empty loadout.ship_def_id; dropping", m.player_id));
            return;
        }
        if (w == nullptr) return;
        if (w->local.local_player_id == m.player_id && w->world.ship(m.player_id) != nullptr) {
            engine::print("[net] skipping PlayerJoined for local player (ship already exists)");
            return;
        }
        unhandled(m);
    }
    void operator()(s::PlayerLeft& m) {
        engine::print("[net] PlayerLeft pid={}", m.pilot_id);
        unhandled(m);
    }
    void operator()(s::LoginOk& m) { unhandled(m); }
    void operator()(s::Clock& m) { log_debug("unhandled: Clock time_diff={}", m.time_diff); }
    void operator()(s::Ping& m) {
        if (w != nullptr) w->on_ping(m.timestamp, m.server_time);
    }
    void operator()(s::ErrorCheckAck& m) { log_warn("server error-check code: {}", m.error_code); }
    void operator()(s::Error& m) {
        if (w != nullptr) w->on_server_error(std::string(enum_name(m.code)));
    }
    void operator()(s::PlayerList& m) { unhandled(m); }
    void operator()(s::ZoneData& m) { unhandled(m); }
    void operator()(s::GunFired& m) { unhandled(m); }
    void operator()(s::MissileFired& m) { unhandled(m); }
    void operator()(s::MissilePosition& m) { unhandled(m); }
    void operator()(s::GunHit& m) { unhandled(m); }
    void operator()(s::MissileHit& m) { unhandled(m); }
    void operator()(s::Special& m) { unhandled(m); }
    void operator()(s::JumpDrive& m) { unhandled(m); }
    void operator()(s::JumpDriveRejected& m) { unhandled(m); }
    void operator()(s::SpecialDeactivated& m) { unhandled(m); }
    void operator()(s::SpecialRefired& m) { unhandled(m); }
    void operator()(s::MineHit& m) { unhandled(m); }
    void operator()(s::ShipStatusEffect& m) { unhandled(m); }
    void operator()(s::FlareSpawned& m) { unhandled(m); }
    void operator()(s::FlareDestroyed& m) { unhandled(m); }
    void operator()(s::HostCreatedAi& m) { unhandled(m); }
    void operator()(s::WorldSnapshot& m) {
        engine::print("[net] WorldSnapshot ({} bytes)", m.world_data.size());
        unhandled(m);
    }
    void operator()(s::AiSpawnNear& m) { unhandled(m); }
    void operator()(s::StationAggro& m) { unhandled(m); }
    void operator()(s::TrackerDocked& m) {
        engine::print("[net] TrackerDocked pid={}", m.player_id);
        unhandled(m);
    }
    void operator()(s::TrackerUndocked& m) {
        if (m.loadout.ship_def_id.empty()) {
            engine::warn(
                fmt::format("[net] TrackerUndocked pid={} carries empty loadout.ship_def_id; dropping", m.player_id));
            return;
        }
        unhandled(m);
    }
    void operator()(s::TrackerShipChange& m) { unhandled(m); }
    void operator()(s::TrackerTeamChange& m) { unhandled(m); }
    void operator()(s::TrackerScore& m) { unhandled(m); }
    void operator()(s::TrackerShipDestroyed& m) { unhandled(m); }
    void operator()(s::HangarSlotLost& m) { unhandled(m); }
    void operator()(s::PlayerRespawnRefused& m) { unhandled(m); }
    void operator()(s::TrackerBountyChange& m) { unhandled(m); }
    void operator()(s::StationCaptured& m) {
        log_debug("station captured: {} → team {}", m.name, m.new_team);
        unhandled(m);
    }
    void operator()(s::StationDestroyed& m) {
        log_debug("station destroyed: {}", m.name);
        unhandled(m);
    }
    void operator()(s::HarassRetreatTriggered&) {}
    void operator()(s::AsteroidSpawned& m) { unhandled(m); }
    void operator()(s::AsteroidDestroyed& m) { unhandled(m); }
    void operator()(s::TraderBought&) {}
    void operator()(s::TradeCompleted&) {}
    void operator()(s::MineralExtracted&) {}
    void operator()(s::ShipCargoChanged&) {}
    void operator()(s::Chat& m) { unhandled(m); }
    void operator()(s::NewsBounty& m) {
        log_debug("unhandled: NewsBounty affected={} amount={} buyer={} name={}", m.affected_id, m.amount, m.buyer_id,
                  m.affected_name);
    }
    void operator()(s::NewsBroadcast& m) { unhandled(m); }
    void operator()(s::NewsStationCaptured& m) { unhandled(m); }
    void operator()(s::NewsSquadBaseCreated& m) { unhandled(m); }
    void operator()(s::NewsSquadBaseDestroyed& m) { unhandled(m); }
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
    void operator()(s::TradePrices& m) { unhandled(m); }
    void operator()(s::TradeConfirm& m) {
        if (w != nullptr) w->hangar.funds = m.new_funds;
        log_debug("trade ok: good={} qty={} funds={}", m.trade_good_id, m.quantity, m.new_funds);
    }
    void operator()(s::CargoState& m) { unhandled(m); }
    void operator()(s::ModuleInventoryState& m) {
        std::string ids;
        for (const std::string& id : m.inventory) ids += (ids.empty() ? "\"" : ", \"") + id + "\"";
        engine::print("[net] ModuleInventoryState type={} inv=[{}] funds={}", m.module_type, ids, m.new_funds);
        unhandled(m);
    }
    void operator()(s::HangarModulesState& m) { unhandled(m); }
    void operator()(s::PriceChange& m) {
        log_debug("unhandled: PriceChange station={} good={}", packed(m.station_id), m.trade_good_id);
    }
    void operator()(s::PriceChangeExpired& m) {
        log_debug("unhandled: PriceChangeExpired station={} good={}", packed(m.station_id), m.trade_good_id);
    }
    void operator()(s::SaveLoadoutOk&) {
        if (w != nullptr) w->queues.pending_notice = world::notice::LoadoutSaved{};
    }
    void operator()(s::BuyShipOk& m) { unhandled(m); }
    void operator()(s::SellShipOk& m) { unhandled(m); }
    void operator()(s::SwapShipOk& m) { unhandled(m); }
    void operator()(s::CargoDropped& m) { unhandled(m); }
    void operator()(s::CargoPickedUp& m) { unhandled(m); }
    void operator()(s::CargoLost& m) {
        log_debug("cargo lost: player={} stacks={} value={}", m.player_id, m.items.size(), m.total_value);
        unhandled(m);
    }
    void operator()(s::SquadBaseInfo& m) { unhandled(m); }
    void operator()(s::SquadBaseActionOk& m) { unhandled(m); }
    void operator()(s::SquadBaseDestroyed& m) { unhandled(m); }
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
    void operator()(s::MeteorCreated& m) { unhandled(m); }
    void operator()(s::MeteorLifeUpdate& m) { unhandled(m); }
    void operator()(s::MeteorDestroyed& m) { unhandled(m); }
    void operator()(s::PlayerLoadout& m) {
        if (w != nullptr) w->hangar.server_loadout = std::move(m.loadout);
    }
    void operator()(s::NeutralShip& m) { log_debug("unhandled: NeutralShip raw={}", m.raw); }
    void operator()(s::StatsInfo& m) {
        if (w == nullptr) return;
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
    void operator()(s::DebrisSpawned& m) { unhandled(m); }
    void operator()(s::DebrisRemoved& m) { unhandled(m); }
    void operator()(s::WarpGateSpinupStarted& m) { unhandled(m); }
    void operator()(s::WarpGateSpinupCancelled& m) { unhandled(m); }
    void operator()(s::WarpGateSpinupComplete& m) { unhandled(m); }
    void operator()(s::ZoneTransfer& m) { unhandled(m); }
    void operator()(s::SecuritySnapshot& m) {
        if (w == nullptr) return;
        w->zone.security_zone_id = m.zone_id;
        for (std::size_t row = 0; row < 7; ++row)
            for (std::size_t col = 0; col < 7; ++col)
                w->zone.security_local_field[row * 7 + col] = m.local_field[row][col];
        w->zone.security_galaxy = std::move(m.galaxy);
    }
    void operator()(s::StationSync& m) { unhandled(m); }
};

}  // namespace

std::optional<ServerMsg> OvNetworkSocket::decode_frame(const Bytes& frame) {
    stats_.count_inbound(frame.size());
    auto decoded = decode_server_msg(frame);
    if (!decoded) {
        engine::warn(
            fmt::format("failed to deserialize ServerMsg ({} bytes): {}", frame.size(), describe(decoded.error())));
        return std::nullopt;
    }
    return std::move(decoded).value();
}

void OvNetworkSocket::dispatch_server_msg(ServerMsg msg) {
    // One message that cannot be applied costs that message only, never the rest of the batch.
    try {
        std::visit(Inbound{*this, world()}, static_cast<variant_base_t<ServerMsg>&>(msg));
    } catch (const std::exception& e) {
        engine::warn(fmt::format("server message {} dropped: {}", msg.index(), e.what()));
    }
}

}  // namespace ov
