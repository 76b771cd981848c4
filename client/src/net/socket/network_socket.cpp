#include "net/socket/network_socket.h"

#include <stdexcept>
#include <utility>
#include <variant>
#include <vector>

#include "common/arms.h"
#include "common/log.h"
#include "net/socket/conversions.h"
#include "net/urls.h"
#include "world/world.h"

namespace ov {

OV_CLASS(OvNetworkSocket);

namespace {

// The real game link: a WebSocket task on the shared runtime, its events on a channel of its own.
OvNetworkSocket::LinkOpener zoned_ws_opener(const FlushCount& flushes) {
    return [flushes](const std::string& url, const std::string& token) -> std::unique_ptr<Transport> {
        auto [events_tx, events_rx] = unbounded<TransportEvent>("client-zoned-events");
        auto link = std::make_unique<ZonedWsTransport>(std::move(events_tx), std::move(events_rx), flushes);
        link->connect(url, token);
        return link;
    };
}

}  // namespace

OvNetworkSocket::OvNetworkSocket()
    : flush_counter_(std::make_shared<std::atomic<std::uint32_t>>(0)),
      open_link_(zoned_ws_opener(flush_counter_)),
      account_(authd_account_service()) {}

OvNetworkSocket::~OvNetworkSocket() = default;

void OvNetworkSocket::bind(engine::Class<OvNetworkSocket>& c) {
    c.describe(
        "Network singleton, autoload \"NetworkSocket\": owns the account-service client and the game link, drains "
        "and dispatches both every frame, offers the sending methods.");
    c.callback<&OvNetworkSocket::ready>("_ready");
    c.callback<&OvNetworkSocket::process>("_process");
    c.method<&OvNetworkSocket::connect_auth>("connect_auth");
    c.method<&OvNetworkSocket::disconnect_game>("disconnect_game");
    bind_outbound_client(c);
    bind_outbound_account(c);
    bind_stats(c);
}

void OvNetworkSocket::ready() { log_info("OvNetworkSocket ready"); }

OvWorld* OvNetworkSocket::world() const {
    if (!world_node_) return nullptr;
    // Found by its id alone, as one of the library's own objects: every message of a frame asks.
    auto* found = engine::Handle<OvWorld>::from_id(world_node_->id()).get();
    // The world is an autoload that outlives this node; a freed one means the tree was torn apart under us.
    if (found == nullptr) throw std::logic_error("the client world was freed while the network socket knew it");
    return found;
}

void OvNetworkSocket::find_world() {
    auto tree = get_tree();
    if (!tree) return;
    auto root = tree.get_root();
    if (!root || !root.has_node("World")) return;
    auto* found = engine::cast<OvWorld>(root.get_node_or_null("World"));
    if (found == nullptr) throw std::runtime_error("the node \"World\" is not an OvWorld");
    world_node_ = engine::Handle<engine::Node>(root.get_node_or_null("World"));
    world_loss_told_ = false;
}

namespace {

// The calls of this node into the world, as the world's refusals of other calls name them.
const std::string kConnectAuth = "OvNetworkSocket.connect_auth";
const std::string kDisconnectGame = "OvNetworkSocket.disconnect_game";
const std::string kFrame = "OvNetworkSocket._process";

}  // namespace

void OvNetworkSocket::connect_auth() {
    if (!world_node_) find_world();
    OvWorld* w = world();
    const auto held = engine::hold(w, engine::Access::Alone, kConnectAuth);
    if (w != nullptr) w->request_create_account();
}

void OvNetworkSocket::disconnect_game() {
    // Taken before the link goes, so that a refusal changes nothing; a world freed under us still loses the link.
    const auto held = engine::hold(world_node_ ? engine::cast<OvWorld>(world_node_->get()) : nullptr,
                                   engine::Access::Alone, kDisconnectGame);
    // Dropping the link drops its event channel too: the world hears of this end from here, and only from here.
    game_transport_.reset();
    link_connected_ = false;
    transfer_pending_ = false;
    if (auto* w = world()) w->on_game_disconnected(DisconnectReason::local_shutdown());
}

void OvNetworkSocket::process(double delta) {
    stats_.step(delta, flush_counter_->exchange(0));
    drain_auth_events();
    if (game_transport_) drain_link_events();
    if (world_node_) perform_actions();
    if (game_transport_) take_frames();
    // The counts of warnings held back in a burst that has stopped.
    engine::write_suppressed_warnings();
}

void OvNetworkSocket::drain_link_events() {
    bool ended = false;
    // Each event's handling that throws costs that handling only: a closed link is still dropped below, and the
    // events after it are still handled.
    const auto guarded = [](const char* event, auto&& handle) {
        try {
            handle();
        } catch (const std::exception& failure) {
            engine::warn(fmt::format("game link event {} failed: {}", event, failure.what()));
        }
    };
    for (TransportEvent& event : game_transport_->drain_events()) {
        if (std::holds_alternative<transport_event::Connected>(event)) {
            engine::print("[net] game transport: Connected");
            link_connected_ = true;
            const bool transfer = std::exchange(transfer_pending_, false);
            guarded("Connected", [&] {
                if (auto* w = world()) {
                    const auto held = engine::hold(*w, engine::Access::Alone, kFrame);
                    // A transfer's positions still queued were taken in the zone being left.
                    if (transfer)
                        std::erase_if(w->queues.net_actions, [](const world::NetAction& queued) {
                            return std::holds_alternative<world::action::SendPosition>(queued);
                        });
                    w->clear_world();
                    w->session.game_link_up = true;
                    w->queues.disconnect_text.reset();
                }
            });
            continue;
        }
        DisconnectReason reason = std::get<transport_event::Disconnected>(std::move(event)).reason;
        engine::warn("[net] game transport: Disconnected — " + reason.debug());
        // A link's last words (a kick, a ban, a zone transfer) come before its close: apply them first.
        if (!ended) guarded("Disconnected", [&] { take_frames(); });
        ended = true;
        guarded("Disconnected", [&] {
            if (auto* w = world()) {
                const auto held = engine::hold(*w, engine::Access::Alone, kFrame);
                w->on_game_disconnected(reason);
            }
        });
    }
    if (ended) {
        game_transport_.reset();
        link_connected_ = false;
        transfer_pending_ = false;
    }
}

void OvNetworkSocket::take_frames() {
    // Frames before the link's Connected belong to the world that its wipe is about to clear; they wait.
    if (!link_connected_) return;
    const std::vector<Bytes> frames = game_transport_->drain_frames();
    // Room for every frame at once: a busy zone's thousand reports would otherwise move the list a dozen times.
    std::vector<ServerMsg> messages;
    messages.reserve(frames.size());
    for (const Bytes& frame : frames)
        if (auto msg = decode_frame(frame)) messages.push_back(std::move(*msg));
    // A busy zone reports every ship every frame: a run of reports is applied as one, so that the world finds the
    // run's ships in one index of its list in place of a walk of the list for each.
    const auto is_report = [](const ServerMsg& msg) {
        return std::holds_alternative<server_msg::PlayerPosition>(msg) ||
               std::holds_alternative<server_msg::AiPosition>(msg);
    };
    OvWorld* run = nullptr;
    for (std::size_t i = 0; i < messages.size(); ++i) {
        const bool report = is_report(messages[i]);
        if (run != nullptr && !report) std::exchange(run, nullptr)->close_position_run();
        if (run == nullptr && report && i + 1 < messages.size() && is_report(messages[i + 1])) {
            try {
                run = world();
            } catch (const std::exception&) {
                run = nullptr;  // told by the message's own dispatch
            }
            if (run != nullptr) run->open_position_run();
        }
        dispatch_server_msg(std::move(messages[i]));
    }
    if (run != nullptr) run->close_position_run();
}

void OvNetworkSocket::perform_actions() {
    std::vector<world::NetAction> actions;
    // A world freed under us has no queue to take: that is told once, and the frame goes on to the link's frames.
    try {
        if (auto* w = world()) {
            const auto held = engine::hold(*w, engine::Access::Alone, kFrame);
            actions = std::exchange(w->queues.net_actions, {});
        }
    } catch (const std::exception& failure) {
        if (!std::exchange(world_loss_told_, true)) engine::warn(fmt::format("no actions taken: {}", failure.what()));
        return;
    }
    // One action that cannot be performed costs that action only, never the rest of the frame's batch.
    for (world::NetAction& action : actions) {
        try {
            perform(action);
        } catch (const std::exception& failure) {
            engine::warn(fmt::format("action {} dropped: {}", action.index(), failure.what()));
        }
    }
}

void OvNetworkSocket::open_game_link(const std::string& url, const std::string& token) {
    find_world();
    std::unique_ptr<Transport> link = open_link_(url, token);
    // The old link goes only now, after the new one has started; its events never reach us.
    game_transport_ = std::move(link);
    link_connected_ = false;
}

void OvNetworkSocket::connect_game_link(const std::string& url, const std::string& token) {
    try {
        open_game_link(url, token);
    } catch (const std::exception& failure) {
        // A link kept in place still carries the session; without one, the world hears of a link that could not
        // be opened as of any link that failed to connect, so that a transfer under way ends as a failed one.
        if (game_transport_) throw;
        engine::warn(fmt::format("the game link to '{}' could not be opened: {}", url, failure.what()));
        if (auto* w = world()) {
            const auto held = engine::hold(*w, engine::Access::Alone, kFrame);
            w->on_game_disconnected(DisconnectReason::connect_failed(failure.what()));
        }
    }
}

void OvNetworkSocket::perform(world::NetAction& action) {
    namespace a = world::action;
    namespace m = client_msg;
    std::visit(
        Arms{
            [&](a::ConnectGame& x) {
                transfer_pending_ = false;
                connect_game_link(zoned_ws_url(x.zone_id), x.token);
            },
            [&](a::ReconnectForZoneTransfer& x) {
                engine::print("[warp] dropping source game socket; opening dest zone={} url='{}'", x.zone_id, x.ws_url);
                game_transport_.reset();
                link_connected_ = false;
                transfer_pending_ = true;
                connect_game_link(x.ws_url, x.token);
            },
            [&](a::SendUseWarpGate& x) { send_client_msg(m::UseWarpGate{.gate_id = x.gate_id}); },
            [&](a::SendCancelWarpGateSpinup&) { send_client_msg(m::CancelWarpGateSpinup{}); },
            [&](a::SendBuyShip& x) {
                send_client_msg(m::BuyShip{.ship_def_id = std::move(x.ship_def_id), .slot = x.slot});
            },
            [&](a::SendSellShip& x) { send_client_msg(m::SellShip{.slot = x.slot}); },
            [&](a::SendSwapShip& x) { send_client_msg(m::SwapShip{.slot = x.slot}); },
            [&](a::SendTrackerDocked& x) {
                m::TrackerDocked msg{.player_id = x.player_id};
                if (!x.station_name.empty()) msg.station_name = std::move(x.station_name);
                send_client_msg(msg);
            },
            [&](a::SendTrackerUndocked& x) {
                send_client_msg(m::TrackerUndocked{
                    .player_id = x.player_id, .x = x.x, .y = x.y, .heading = x.heading, .velocity = x.velocity});
            },
            [&](a::SendPosition& x) { send_client_msg(std::move(x.position)); },
            [&](a::SendTrackerTeamChange& x) {
                send_client_msg(m::TrackerTeamChange{.player_id = x.player_id, .team_number = x.team_number});
            },
            [&](a::SendTrackerShipChange& x) {
                send_client_msg(m::TrackerShipChange{
                    .player_id = x.player_id, .ship_def_id = std::move(x.ship_def_id), .error_check = 0});
            },
            [&](a::SendBuyModule& x) {
                send_client_msg(m::BuyModule{.module_type = std::move(x.module_type), .def_id = std::move(x.def_id)});
            },
            [&](a::SendSellModule& x) {
                send_client_msg(m::SellModule{.module_type = std::move(x.module_type), .def_id = std::move(x.def_id)});
            },
            [&](a::SendEquipModule& x) {
                send_client_msg(m::EquipModule{.hangar_slot = x.hangar_slot,
                                               .module_type = std::move(x.module_type),
                                               .module_slot = x.module_slot,
                                               .def_id = std::move(x.def_id)});
            },
            [&](a::SendUnequipModule& x) {
                send_client_msg(m::UnequipModule{.hangar_slot = x.hangar_slot,
                                                 .module_type = std::move(x.module_type),
                                                 .module_slot = x.module_slot});
            },
            [&](a::SendTradeRequestPrices& x) {
                send_client_msg(m::TradeRequestPrices{.station_id = station_of(x.station_id)});
            },
            [&](a::SendTradeBuy& x) {
                send_client_msg(m::TradeBuy{.station_id = station_of(x.station_id),
                                            .trade_good_id = std::move(x.trade_good_id),
                                            .quantity = x.quantity});
            },
            [&](a::SendTradeSell& x) {
                send_client_msg(m::TradeSell{.station_id = station_of(x.station_id),
                                             .trade_good_id = std::move(x.trade_good_id),
                                             .quantity = x.quantity});
            },
            [&](a::AuthLogin& x) { start_login(std::move(x.username), std::move(x.password)); },
            [&](a::AuthRegister& x) {
                start_register(std::move(x.username), std::move(x.password), std::move(x.email));
            },
            [&](a::AuthRequestZoneToken& x) { start_zone_token(x.zone_id); },
        },
        action);
}

void OvNetworkSocket::send_client_msg(const ClientMsg& msg) {
    if (!game_transport_) return;
    // Until a transfer's link has its Connected, which wipes the world, the world still shows the zone being left:
    // a position from there would put the pilot back at the old zone's spot in the new one.
    if (transfer_pending_ && std::holds_alternative<client_msg::Position>(msg)) return;
    WireWriter out;
    if (auto encoded = encode_client_msg(msg, out); !encoded) {
        log_warn("serialize ClientMsg failed: {}", encoded.error());
        return;
    }
    Bytes bytes = std::move(out).take();
    stats_.count_outbound(bytes.size());
    game_transport_->send(std::move(bytes));
}

}  // namespace ov
