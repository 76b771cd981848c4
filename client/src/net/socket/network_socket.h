#pragma once
// The autoload "NetworkSocket": the client's two connections, the account service and the game link to the zone
// server. Once a frame it drains them and hands every result to the client world by calling it; it also performs
// the world's queued actions and offers the sending and account methods to scripts. It keeps no game state.
//
// The node's code is spread over one file per concern: this node and its frame (network_socket.cpp), the account
// events (inbound_auth.cpp), the server messages (inbound_server.cpp), the sending methods (outbound_client.cpp),
// the account methods (outbound_account.cpp) and the link statistics (stats.cpp).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "net/socket/account_service.h"
#include "net/socket/link_stats.h"
#include "net/zoned_ws.h"
#include "protocol/client_msg.h"
#include "protocol/server_msg.h"
#include "world/queues.h"

namespace ov {

class OvWorld;

// Every engine call holds the node for its length, its frame included, and so does every call of another node into
// it; it holds the world alone for each of its own calls into it (one server message, one account event, one status
// event). A script reached from inside one of those that calls back into either node is refused.
class OvNetworkSocket : public engine::Extension<engine::Node>, public engine::Held {
public:
    // Opens a game link to `url` with the zone `token`. The real one starts a WebSocket task; tests put an
    // in-memory link in its place.
    using LinkOpener = std::function<std::unique_ptr<Transport>(const std::string& url, const std::string& token)>;

    OvNetworkSocket();
    ~OvNetworkSocket();
    // The node's own methods, then each further file's block in turn: the sending methods, the account methods and
    // the link statistics. Scripts and the class reference list them in this order, so bind calls the blocks itself
    // rather than leave the order to the order in which their files are linked.
    static void bind(engine::Class<OvNetworkSocket>& c);
    static void bind_outbound_client(engine::Class<OvNetworkSocket>& c);
    static void bind_outbound_account(engine::Class<OvNetworkSocket>& c);
    static void bind_stats(engine::Class<OvNetworkSocket>& c);

    void ready();
    void process(double delta);
    void connect_auth();
    void disconnect_game();

    // ---- sending (outbound_client.cpp) ----
    // Every client message leaves through here; without a game link it is dropped without a trace, and so is a
    // position report while a zone transfer's link is still connecting.
    void send_client_msg(const ClientMsg& msg);

    void send_position(std::int64_t player_id, double x, double y, double heading, double velocity,
                       const std::string& keys, const std::string& cloak, std::int64_t timestamp, double old_sector_x,
                       double old_sector_y, std::int64_t error_check);
    void send_position_inactive();
    void send_gun_fired(std::int64_t player_id, double x, double y, double velocity, double rotation,
                        const std::string& gun_type, std::int64_t fire_id, std::int64_t timestamp, bool is_turret);
    void send_missile_fired(std::int64_t player_id, double x, double y, double velocity, double rotation,
                            const std::string& missile_type, std::int64_t fire_id, std::int64_t timestamp,
                            std::int64_t target_type, std::int64_t target_id);
    void send_special_activation(std::int64_t shooter_type, std::int64_t shooter_id, const std::string& special_type,
                                 std::int64_t fire_id, double x, double y, double velocity, double rotation);
    void send_buy_module(const std::string& module_type, const std::string& def_id);
    void send_sell_module(const std::string& module_type, const std::string& def_id);
    void send_equip_module(std::int64_t hangar_slot, const std::string& module_type, std::int64_t module_slot,
                           const std::string& def_id);
    void send_unequip_module(std::int64_t hangar_slot, const std::string& module_type, std::int64_t module_slot);
    void send_chat_global(const std::string& message);
    void send_chat_team(const std::string& message);
    void send_chat_squad(const std::string& message);
    void send_chat_arena(const std::string& message);
    void send_chat_private(std::int64_t target_id, const std::string& message);
    void send_tracker_docked(std::int64_t player_id);
    void send_tracker_undocked(std::int64_t player_id, double x, double y, double heading, double velocity);
    void send_tracker_ship_change(std::int64_t player_id, const std::string& ship_def_id, std::int64_t error_check);
    void send_tracker_team_change(std::int64_t player_id, std::int64_t team_number);
    void send_tracker_score(std::int64_t player_id, std::int64_t score_award);
    void send_tracker_ship_destroyed(std::int64_t player_id, std::int64_t killer_id, std::int64_t veteran_level,
                                     std::int64_t total_bounty, std::int64_t veteran_bounty);
    void send_trade_request_prices(std::int64_t station_id);
    void send_trade_buy(std::int64_t station_id, const std::string& trade_good_id, std::int64_t quantity);
    void send_trade_sell(std::int64_t station_id, const std::string& trade_good_id, std::int64_t quantity);
    void send_squad_base_request_info(std::int64_t base_id);
    void send_squad_base_damage(std::int64_t base_id, double damage);
    void send_set_jump_point(double x, double y);
    void send_clear_jump_point();
    void send_pickup_cargo(std::int64_t fire_id);
    void send_meteor_damage(std::int64_t meteor_id, std::int64_t player_id, std::int64_t error_check);

    // ---- account service (outbound_account.cpp) ----
    void begin_connection_attempt();
    void login(const std::string& username, const std::string& password);
    void create_account(const std::string& username, const std::string& password, const std::string& email);
    void change_password(const std::string& username, const std::string& old_password, const std::string& new_password,
                         const std::string& email);
    void forgot_password(const std::string& email);
    void request_leaderboard(const std::string& category);
    void transfer_funds(std::int64_t target_id, std::int64_t amount);
    void add_bounty(std::int64_t target_id, std::int64_t amount);
    void request_zone_token(std::int64_t zone_id);
    void squad_create(const std::string& squad_name, const std::string& squad_password);
    void squad_join(const std::string& squad_name, const std::string& squad_password);
    void squad_leave();
    void squad_request_info(const std::string& squad_name);

    // One account result or event, handed to the world; one that throws is reported and costs only itself.
    void dispatch_auth_event(AuthEvent event);
    void set_account_service(std::unique_ptr<AccountService> service) { account_ = std::move(service); }

    // ---- link statistics (stats.cpp) ----
    double rx_kbps() const { return stats_.rx_kbps; }
    double tx_kbps() const { return stats_.tx_kbps; }
    double rx_pps() const { return stats_.rx_pps; }
    double tx_pps() const { return stats_.tx_pps; }
    double tx_fps() const { return stats_.tx_fps; }
    double tx_batch_avg() const { return stats_.tx_batch_avg; }

    // ---- inbound (inbound_server.cpp) ----
    // One frame's message, counted into the statistics first; none (with a warning) when it does not decode.
    std::optional<ServerMsg> decode_frame(const Bytes& frame);
    // Hands one message to the client world. A message whose handling throws is reported and dropped alone.
    void dispatch_server_msg(ServerMsg&& msg);

    // ---- the game link ----
    void set_link_opener(LinkOpener opener) { open_link_ = std::move(opener); }
    // Opens a new link as the connect actions do, replacing the present one after the new one has started.
    void open_game_link(const std::string& url, const std::string& token);
    bool has_game_link() const { return game_transport_ != nullptr; }
    const LinkStats& link_stats() const { return stats_; }
    // The flush counter that every link's writer adds to.
    const FlushCount& flush_counter() const { return flush_counter_; }

private:
    // The client world while the node knows it; null before the first lookup has found it.
    OvWorld* world() const;
    // Looks "World" up under the tree's root and keeps it when found.
    void find_world();
    // The account service's results and events, each dispatched on its own (inbound_auth.cpp).
    void drain_auth_events();
    // The tracked account requests that the world's actions start (outbound_account.cpp).
    void start_login(std::string username, std::string password);
    void start_register(std::string username, std::string password, std::string email);
    void start_zone_token(std::uint64_t zone_id);
    void drain_link_events();
    // Takes the link's frames, decodes them all, then dispatches them in arrival order.
    void take_frames();
    void perform_actions();
    void perform(world::NetAction& action);
    // Opens a link for a connect action; one that cannot be opened, with no link left, ends the session.
    void connect_game_link(const std::string& url, const std::string& token);

    // Kept as a plain node handle: the world's class is not complete here, and is cast to when used.
    std::optional<engine::Handle<engine::Node>> world_node_;
    // The action step has said that the world it knew was freed; a world found again clears it.
    bool world_loss_told_ = false;
    FlushCount flush_counter_;
    std::unique_ptr<Transport> game_transport_;
    // Frames of a link count only once its Connected has wiped the world they fill.
    bool link_connected_ = false;
    // From a zone transfer's start to its link's Connected: position reports, of the zone being left, are dropped.
    bool transfer_pending_ = false;
    LinkOpener open_link_;
    std::unique_ptr<AccountService> account_;
    bool event_stream_started_ = false;
    LinkStats stats_;
};

}  // namespace ov
