#pragma once
// How the client world talks to the rest of the program without calling it: the outbound action queue that the
// network socket node empties every frame, the chat, system-line and news queues and the one pending notice that
// the interface takes.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "net/zoned_ws.h"
#include "protocol/client_msg.h"

namespace ov::world {

// One line of the client's own for the chat log; every line the client world writes is from "HOST".
struct ChatLine {
    std::string sender;
    std::string text;
    bool operator==(const ChatLine&) const = default;
};

// One chat message from the zone server.
struct ChatEntry {
    std::string channel;  // "Global", "Private", "Team", "Squad", "Arena", "War" or "Staff"
    std::uint64_t sender_id = 0;
    std::int64_t private_partner = -1;  // the target of a private message, -1 on every other channel
    std::string text;
    bool operator==(const ChatEntry&) const = default;
};

struct NewsItem {
    std::string text;
    bool base_icon = false;
    bool operator==(const NewsItem&) const = default;
};

// The pending interface notice. The variant index is its number.
namespace notice {
struct ZoneTokenDenied {
    std::string text;
    bool operator==(const ZoneTokenDenied&) const = default;
};
struct LoginForbidden {
    std::string text;
    bool operator==(const LoginForbidden&) const = default;
};
struct PasswordChanged {
    bool operator==(const PasswordChanged&) const = default;
};
struct PasswordChangeFailed {
    bool operator==(const PasswordChangeFailed&) const = default;
};
struct ServerError {
    std::string text;
    bool operator==(const ServerError&) const = default;
};
struct LoginFailed {
    std::string text;
    bool operator==(const LoginFailed&) const = default;
};
struct LoadoutSaved {
    bool operator==(const LoadoutSaved&) const = default;
};
struct ShipBought {
    std::string ship_def_id;
    std::uint8_t hangar_slot = 0;
    std::int64_t new_funds = 0;
    bool operator==(const ShipBought&) const = default;
};
struct ShipSold {
    std::uint8_t hangar_slot = 0;
    std::int64_t refund = 0;
    std::int64_t new_funds = 0;
    bool operator==(const ShipSold&) const = default;
};
struct ShipSwapped {
    std::uint8_t new_active_slot = 0;
    std::int64_t cost = 0;
    std::int64_t new_funds = 0;
    bool operator==(const ShipSwapped&) const = default;
};
struct RespawnRefused {
    bool operator==(const RespawnRefused&) const = default;
};
struct Disconnected {
    DisconnectReason reason;
    bool operator==(const Disconnected&) const = default;
};
struct AuthError {
    std::string text;
    bool operator==(const AuthError&) const = default;
};
}  // namespace notice

using UiNotice =
    std::variant<notice::ZoneTokenDenied, notice::LoginForbidden, notice::PasswordChanged, notice::PasswordChangeFailed,
                 notice::ServerError, notice::LoginFailed, notice::LoadoutSaved, notice::ShipBought, notice::ShipSold,
                 notice::ShipSwapped, notice::RespawnRefused, notice::Disconnected, notice::AuthError>;

// What the client world asks of the network. The socket node performs the whole queue, in order, once a frame.
// Payload fields carry the names of the message or request each becomes.
namespace action {
struct ConnectGame {
    std::string token;
    std::uint64_t zone_id = 0;
    bool operator==(const ConnectGame&) const = default;
};
struct ReconnectForZoneTransfer {
    std::string ws_url;
    std::string token;
    std::uint64_t zone_id = 0;
    bool operator==(const ReconnectForZoneTransfer&) const = default;
};
struct SendUseWarpGate {
    std::uint32_t gate_id = 0;
    bool operator==(const SendUseWarpGate&) const = default;
};
struct SendCancelWarpGateSpinup {
    bool operator==(const SendCancelWarpGateSpinup&) const = default;
};
struct SendBuyShip {
    std::string ship_def_id;
    std::uint8_t slot = 0;
    bool operator==(const SendBuyShip&) const = default;
};
struct SendSellShip {
    std::uint8_t slot = 0;
    bool operator==(const SendSellShip&) const = default;
};
struct SendSwapShip {
    std::uint8_t slot = 0;
    bool operator==(const SendSwapShip&) const = default;
};
struct SendTrackerDocked {
    std::string station_name;  // empty: sent without a name
    std::uint64_t player_id = 0;
    bool operator==(const SendTrackerDocked&) const = default;
};
struct SendTrackerUndocked {
    std::uint64_t player_id = 0;
    float x = 0, y = 0, heading = 0, velocity = 0;
    bool operator==(const SendTrackerUndocked&) const = default;
};
struct SendPosition {
    client_msg::Position position;
    bool operator==(const SendPosition&) const = default;
};
struct SendTrackerTeamChange {
    std::uint64_t player_id = 0;
    std::uint8_t team_number = 0;
    bool operator==(const SendTrackerTeamChange&) const = default;
};
struct SendTrackerShipChange {
    std::string ship_def_id;
    std::uint64_t player_id = 0;
    bool operator==(const SendTrackerShipChange&) const = default;
};
struct SendBuyModule {
    std::string module_type;
    std::string def_id;
    bool operator==(const SendBuyModule&) const = default;
};
struct SendSellModule {
    std::string module_type;
    std::string def_id;
    bool operator==(const SendSellModule&) const = default;
};
struct SendEquipModule {
    std::uint8_t hangar_slot = 0;
    std::string module_type;
    std::uint32_t module_slot = 0;
    std::string def_id;
    bool operator==(const SendEquipModule&) const = default;
};
struct SendUnequipModule {
    std::uint8_t hangar_slot = 0;
    std::string module_type;
    std::uint32_t module_slot = 0;
    bool operator==(const SendUnequipModule&) const = default;
};
struct SendTradeRequestPrices {
    std::int64_t station_id = 0;
    bool operator==(const SendTradeRequestPrices&) const = default;
};
struct SendTradeBuy {
    std::int64_t station_id = 0;  // packed
    std::string trade_good_id;
    std::uint32_t quantity = 0;
    bool operator==(const SendTradeBuy&) const = default;
};
struct SendTradeSell {
    std::int64_t station_id = 0;  // packed
    std::string trade_good_id;
    std::uint32_t quantity = 0;
    bool operator==(const SendTradeSell&) const = default;
};
struct AuthLogin {
    std::string username;
    std::string password;
    bool operator==(const AuthLogin&) const = default;
};
struct AuthRegister {
    std::string username;
    std::string password;
    std::string email;
    bool operator==(const AuthRegister&) const = default;
};
struct AuthRequestZoneToken {
    std::uint64_t zone_id = 0;
    bool operator==(const AuthRequestZoneToken&) const = default;
};
}  // namespace action

using NetAction =
    std::variant<action::ConnectGame, action::ReconnectForZoneTransfer, action::SendUseWarpGate,
                 action::SendCancelWarpGateSpinup, action::SendBuyShip, action::SendSellShip, action::SendSwapShip,
                 action::SendTrackerDocked, action::SendTrackerUndocked, action::SendPosition,
                 action::SendTrackerTeamChange, action::SendTrackerShipChange, action::SendBuyModule,
                 action::SendSellModule, action::SendEquipModule, action::SendUnequipModule,
                 action::SendTradeRequestPrices, action::SendTradeBuy, action::SendTradeSell, action::AuthLogin,
                 action::AuthRegister, action::AuthRequestZoneToken>;

struct Queues {
    std::vector<ChatEntry> chat_queue;
    std::vector<ChatLine> host_lines;
    std::vector<NewsItem> news_queue;
    std::vector<NetAction> net_actions;
    std::optional<UiNotice> pending_notice;  // a write replaces the notice before it
    std::optional<std::string> disconnect_text;
    std::optional<std::string> last_server_error;

    void host_line(std::string text) { host_lines.push_back({"HOST", std::move(text)}); }
    void push(NetAction a) { net_actions.push_back(std::move(a)); }
};

}  // namespace ov::world
