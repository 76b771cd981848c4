// Travel between zones through warp gates, and the end of a game link. The zone server runs the spin-up and orders
// the transfer; the client asks, mirrors the countdown for display and reconnects where it is told.
#include <algorithm>

#include "common/log.h"
#include "common/num.h"
#include "world/world.h"

namespace ov {

namespace {

// Finds the reconnect order among the queued net actions. on_game_disconnected uses it both to
// tell a planned hand-over from a lost link and to withdraw the order when the client itself
// closes the link.
bool is_reconnect(const world::NetAction& action) {
    return std::holds_alternative<world::action::ReconnectForZoneTransfer>(action);
}

}  // namespace

OV_METHODS(OvWorld, warp) {
    c.method<&OvWorld::try_use_nearest_warp_gate>("try_use_nearest_warp_gate")
        .doc(
            "Asks to use the nearest warp gate within range_sq (250000.0, 500 units) of the local ship. True when the "
            "request was queued; false while spinning up, docked, dead or out of range.");
    c.method<&OvWorld::cancel_warp_gate_spinup>("cancel_warp_gate_spinup")
        .doc("Asks the zone server to cancel the spin-up. The spin-up stays until the server's answer.");
    c.method<&OvWorld::is_warp_gate_spinning_up>("is_warp_gate_spinning_up");
    c.method<&OvWorld::warp_gate_spinup_remaining_secs>("warp_gate_spinup_remaining_secs");
    c.method<&OvWorld::tick_warp_gate_spinup>("tick_warp_gate_spinup", "dt")
        .doc("Counts the displayed spin-up down; only the server ends it.");
    c.method<&OvWorld::nearest_warp_gate_pos>("nearest_warp_gate_pos")
        .doc("Position of the warp gate nearest to the local ship, at any distance; (0, 0) when there is none.");
    c.method<&OvWorld::current_zone_id>("current_zone_id")
        .doc(
            "The zone entered or being entered. It flips the moment a [code]ZoneTransfer[/code] arrives, before the "
            "destination zoned has accepted the reconnect.");
    c.method<&OvWorld::connected_zone_id>("connected_zone_id")
        .doc(
            "The zone connected to. It only flips once the destination zoned has sent [code]ZoneData[/code]; wait "
            "on this one for an arrival.");
    c.method<&OvWorld::warp_gate_count>("warp_gate_count");
    c.method<&OvWorld::warp_gate_x>("warp_gate_x", "idx");
    c.method<&OvWorld::warp_gate_y>("warp_gate_y", "idx");
}

namespace {

// Spin-up and transfer messages name a pilot; before LoginOk none of them is ours.
bool is_local(const std::optional<std::uint64_t>& local_id, std::uint64_t player_id) {
    // The empty case is tested first, so before login nothing matches, not even a player id of 0.
    return local_id && *local_id == player_id;
}

}  // namespace

// Changes no travel state itself: warp_spinup is set when the server's start message reaches
// on_warp_gate_spinup_started, so a true result does not mean that a spin-up has begun.
bool OvWorld::try_use_nearest_warp_gate() {
    if (travel.warp_spinup || !local.local_player_id) return false;
    const Ship* ship = local_ship();
    if (!ship || !ship->alive()) return false;
    // Distances are compared squared, without a root. A gate 300 units off in x and 400 in y gives
    // 90000 + 160000 = 250000, which still counts because the limit is inclusive.
    const auto gate = world::nearest_warp_gate(zone.warp_gates, ship->x, ship->y, world::kWarpGateRangeSq);
    if (!gate) return false;
    // The search returns an index into zone.warp_gates, which means nothing to the server; the
    // request carries the gate's own id.
    queues.push(world::action::SendUseWarpGate{zone.warp_gates[*gate].gate_id});
    return true;
}

// Leaves warp_spinup set, so the countdown keeps running on screen until
// on_warp_gate_spinup_cancelled or on_warp_gate_spinup_complete clears it. With no spin-up
// mirrored, nothing is queued.
void OvWorld::cancel_warp_gate_spinup() {
    if (travel.warp_spinup) queues.push(world::action::SendCancelWarpGateSpinup{});
}

bool OvWorld::is_warp_gate_spinning_up() const { return travel.warp_spinup.has_value(); }

float OvWorld::warp_gate_spinup_remaining_secs() const { return travel.warp_spinup_remaining; }

void OvWorld::tick_warp_gate_spinup(float dt) {
    // The negated comparison also stops on a NaN remainder, which a plain test for <= 0 would let
    // through.
    if (!travel.warp_spinup || !(travel.warp_spinup_remaining > 0.0F)) return;
    // Stops at zero: 0.01 s left and a dt of 0.016 give 0, not -0.006. warp_spinup stays set, so
    // is_warp_gate_spinning_up remains true at 0 s while the server's word is awaited.
    travel.warp_spinup_remaining = fmax(travel.warp_spinup_remaining - dt, 0.0F);
}

// Unlike try_use_nearest_warp_gate, this passes no range and does not ask whether the ship is
// alive. Without a local ship the answer is (0, 0) too.
engine::Vector2 OvWorld::nearest_warp_gate_pos() const {
    const Ship* ship = local_ship();
    if (!ship) return {};
    const auto gate = world::nearest_warp_gate(zone.warp_gates, ship->x, ship->y);
    if (!gate) return {};
    return {zone.warp_gates[*gate].x, zone.warp_gates[*gate].y};
}

std::int64_t OvWorld::current_zone_id() const { return static_cast<std::int64_t>(session.current_zone_id); }

std::int64_t OvWorld::connected_zone_id() const { return static_cast<std::int64_t>(session.connected_zone_id); }

std::int64_t OvWorld::warp_gate_count() const { return static_cast<std::int64_t>(zone.warp_gates.size()); }

float OvWorld::warp_gate_x(std::int64_t idx) const {
    // The cast turns a negative index into a huge one (-1 becomes 18446744073709551615), so the
    // single comparison below rejects both ends of the range and the caller gets 0.
    const auto i = static_cast<std::uint64_t>(idx);
    return i < zone.warp_gates.size() ? zone.warp_gates[i].x : 0.0F;
}

float OvWorld::warp_gate_y(std::int64_t idx) const {
    const auto i = static_cast<std::uint64_t>(idx);
    return i < zone.warp_gates.size() ? zone.warp_gates[i].y : 0.0F;
}

// Mirrors the server's start for the local pilot; other pilots' spin-ups are ignored. A repeated
// start replaces the gate and restarts the countdown from the new duration.
void OvWorld::on_warp_gate_spinup_started(std::uint64_t player_id, std::uint32_t gate_id, float duration_secs) {
    if (!is_local(local.local_player_id, player_id)) return;
    travel.warp_spinup = gate_id;
    travel.warp_spinup_remaining = duration_secs;
    engine::print("[warp] spinup started: gate_id={} duration={:.1f}s", gate_id, duration_secs);
    log_info("warp gate spinup started gate_id={} duration_secs={}", gate_id, duration_secs);
    queues.host_line(fmt::format("Warp drive engaging — {:.0f}s", duration_secs));
}

// Ends the countdown only. The move itself begins in on_zone_transfer, and until then pending_warp
// is not touched. The gate id is logged but not compared with the one in warp_spinup.
void OvWorld::on_warp_gate_spinup_complete(std::uint64_t player_id, std::uint32_t gate_id) {
    if (!is_local(local.local_player_id, player_id)) return;
    travel.warp_spinup.reset();
    travel.warp_spinup_remaining = 0.0F;
    engine::print("[warp] spinup complete: gate_id={} (awaiting ZoneTransfer)", gate_id);
    log_info("warp gate spinup complete; awaiting transfer gate_id={}", gate_id);
}

// Clears whatever spin-up is mirrored, whichever gate the message names, which lets
// try_use_nearest_warp_gate ask again.
void OvWorld::on_warp_gate_spinup_cancelled(std::uint64_t player_id, std::uint32_t gate_id) {
    if (!is_local(local.local_player_id, player_id)) return;
    travel.warp_spinup.reset();
    travel.warp_spinup_remaining = 0.0F;
    engine::print("[warp] spinup cancelled: gate_id={}", gate_id);
    log_info("warp gate spinup cancelled gate_id={}", gate_id);
    queues.host_line("Warp cancelled");
}

// Starts the client's half of a transfer: it notes the destination and queues the reconnect, but
// closes no link and wipes no zone here.
void OvWorld::on_zone_transfer(std::uint64_t player_id, std::uint64_t zone_id, const std::string& ws_url,
                               const std::string& token) {
    if (!is_local(local.local_player_id, player_id)) return;
    engine::print("[warp] ZoneTransfer received: dest_zone={} url='{}'; dropping source socket and reconnecting",
                  zone_id, ws_url);
    log_info("zone transfer for local player; reconnecting zone_id={} ws_url={}", zone_id, ws_url);
    queues.host_line(fmt::format("Warping to zone {}…", zone_id));
    // Only the current zone flips; connected_zone_id keeps its old value, and the gap between the
    // two shows a transfer under way.
    session.current_zone_id = zone_id;
    // This record outlives the queued action. on_login_ok takes it to announce the arrival,
    // on_game_disconnected to report a failed warp. The token is left out of it and travels in the
    // action alone.
    travel.pending_warp = world::PendingWarp{ws_url, zone_id};
    queues.push(world::action::ReconnectForZoneTransfer{ws_url, token, zone_id});
}

void OvWorld::on_login_ok(std::uint64_t player_id) {
    // Comes first so that the messages that follow this login, filtered by is_local, find the
    // pilot's id.
    set_local_player(static_cast<std::int64_t>(player_id));
    // The zone's confirmation starts the pilot's stay in it afresh, whatever the link carried before: the zone says
    // next whether the pilot is docked (TrackerDocked) or flying (its ship in the snapshot), a death reported before
    // no longer brings the pilot back, and the prices cached were the stations' of before.
    travel.docked_station_id = -1;
    travel.respawn_timer = -1.0F;
    travel.respawning = false;
    zone.trade_prices.clear();
    // Taking the value empties pending_warp, so a link lost later counts as an ordinary disconnect
    // and not as a failed warp. On a plain login it is empty and nothing is announced.
    if (auto warp = std::exchange(travel.pending_warp, std::nullopt)) {
        engine::print("[warp] transfer complete: now in zone {} (url='{}')", warp->zone_id, warp->ws_url);
        queues.host_line(fmt::format("Arrived in zone {}.", warp->zone_id));
    }
}

// Sorts the end of a link into three cases: the source zone's close with the reconnect still
// queued keeps the session; a close without a pending warp ends it as a lost connection; a close
// with one ends it as a failed warp. The last two share the wipe in the middle.
void OvWorld::on_game_disconnected(const DisconnectReason& reason) {
    const std::string text = reason.describe();
    auto& actions = queues.net_actions;
    const bool local_close = reason.kind == DisconnectReason::Kind::LocalShutdown;
    // The early return leaves pending_warp and the queued reconnect in place, since on_login_ok
    // still needs the first to complete the transfer.
    if (!local_close && std::any_of(actions.begin(), actions.end(), is_reconnect)) {
        // The source zone hangs up as soon as it has handed us over. With the reconnect still waiting in the
        // queue, that close is the transfer going to plan: only the old link goes, the session stays.
        session.game_link_up = false;
        engine::print("[warp] source link closed ({}) with the reconnect queued; keeping the session", text);
        return;
    }
    // A close of our own ends the session, a transfer under way included: the reconnect must not reopen it.
    if (local_close) actions.erase(std::remove_if(actions.begin(), actions.end(), is_reconnect), actions.end());

    // Taken out before the wipe because the messages at the end still need the destination, while
    // the state must no longer show a warp.
    const std::optional<world::PendingWarp> warp = std::exchange(travel.pending_warp, std::nullopt);
    session.game_link_up = false;
    clear_world();

    // The queues are emptied before the closing lines are pushed below; clearing them later would
    // swallow the message that tells the player what happened.
    queues.chat_queue.clear();
    queues.news_queue.clear();
    queues.host_lines.clear();
    hangar.reset();
    session.account_team = 0;
    travel.docked_station_id = -1;
    zone.trade_prices.clear();
    travel.respawn_timer = 0.0F;
    travel.respawning = false;
    // The id is held twice, here and in the tick's context, and set_local_player sets both, so
    // both must be reset together.
    local.local_player_id.reset();
    tick.local_player_id.reset();
    queues.pending_notice.reset();
    queues.last_server_error.reset();
    session.connected_zone_id = 0;
    zone.security_zone_id = 0;
    zone.security_local_field = {};
    zone.security_galaxy.clear();
    session.account_loaded = false;
    session.resuming_zone = false;
    session.auth_token.clear();

    queues.disconnect_text = text;
    queues.pending_notice = world::notice::Disconnected{reason};
    if (!warp) {
        queues.host_line(fmt::format("Connection lost: {}", text));
        return;
    }
    // Reached only when a warp was pending. The plain reason stored in disconnect_text above is
    // then replaced by one that names the zone.
    engine::warn(fmt::format("[warp] transport failure during warp to zone {}: {} (url='{}')", warp->zone_id, text,
                             warp->ws_url));
    log_warn("warp transport failed; player stranded — surfacing chat error dest_zone={} url={} reason={}",
             warp->zone_id, warp->ws_url, text);
    queues.host_line(fmt::format("Warp to zone {} FAILED: {}", warp->zone_id, text));
    queues.host_line("Returning to login — please reconnect.");
    queues.disconnect_text = fmt::format("Warp to zone {} failed: {}", warp->zone_id, text);
}

}  // namespace ov
