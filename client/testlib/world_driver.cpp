/*
 * Plays the game server and the account service to the client from memory, then reads back what
 * the client did. When the node becomes ready it gives the NetworkSocket node an account service
 * and a link opener that share one DriverLinks record with the driver's methods. What a test
 * pushes waits in that record until the socket drains it, and what the socket sends or asks for is
 * noted there for the test to read. A second path goes around the socket: queue_action puts a
 * named action into the world's queue, and peek returns a named piece of the world's state.
 */
#include "world_driver.h"

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <vector>

#include "net/clock_sync/ov_clock_sync.h"
#include "net/socket/network_socket.h"
#include "protocol/json.h"
#include "world/world.h"

namespace ov::testlib {

OV_CLASS(WorldDriver);

// One in-memory link: what the test queued for the socket to read, and what the socket sent.
struct MemoryLink {
    std::string url, token;
    std::vector<TransportEvent> events;
    std::deque<Bytes> frames;
    std::vector<Bytes> sent;
    // Starts as Connecting and changes only when the socket drains events, so pushing a Connected
    // event does not by itself alter what status() reports.
    TransportStatus status{TransportStatus::State::Connecting, {}};
    // Tells whether the socket still holds its transport, not whether the link is connected. It
    // starts true and turns false when the transport is destroyed.
    bool open = true;
};

// State shared through a shared_ptr by the driver, the recording account service and the link
// opener. Whichever of them lives longest keeps it alive, so the socket can go on using its parts
// after the driver node is gone.
struct DriverLinks {
    std::vector<std::shared_ptr<MemoryLink>> links;
    std::vector<std::string> account_requests;
    std::deque<AuthEvent> auth_events;
    // While set, opening a link fails with this text, as the real opener does when no network task can start.
    std::string refusal;

    MemoryLink& at(std::int64_t link) {
        if (links.empty()) throw std::out_of_range("no link has been opened");
        // A negative number means the newest link, so a test that works with one link at a time
        // can pass -1. Other numbers count from 0 in order of opening, and one past the end
        // throws. The empty check comes first because back() on an empty vector is undefined.
        if (link < 0) return *links.back();
        return *links.at(static_cast<std::size_t>(link));
    }
};

namespace {

// Hands out what the test queued, as the WebSocket link would: status events and frames each in arrival order.
class MemoryTransport final : public Transport {
public:
    explicit MemoryTransport(std::shared_ptr<MemoryLink> link) : link_(std::move(link)) {}
    // The link record outlives the transport, because DriverLinks holds it too. A test can
    // therefore still read the url, the token and the sent messages after the socket has dropped
    // the link.
    ~MemoryTransport() override { link_->open = false; }

    std::vector<Bytes> drain_frames() override {
        std::vector<Bytes> out(std::make_move_iterator(link_->frames.begin()),
                               std::make_move_iterator(link_->frames.end()));
        // The frames were moved from, not removed, so without the clear the next drain would hand
        // out their emptied remains as frames.
        link_->frames.clear();
        return out;
    }
    std::vector<TransportEvent> drain_events() override {
        // The status follows the last event in the batch: Connected and then Disconnected, drained
        // together, end as Disconnected. Whatever is not Connected counts as a disconnect. An
        // empty batch leaves the status as it was.
        for (const TransportEvent& event : link_->events) {
            if (std::holds_alternative<transport_event::Connected>(event)) {
                link_->status = {TransportStatus::State::Connected, {}};
            } else {
                link_->status = {TransportStatus::State::Disconnected, {}};
            }
        }
        // Returns the whole batch and leaves an empty vector behind, so each event is delivered
        // once.
        return std::exchange(link_->events, {});
    }
    // Messages are kept in sending order whatever the status is, so a test also sees what was sent
    // before the link reported itself connected.
    void send(Bytes message) override { link_->sent.push_back(std::move(message)); }
    TransportStatus status() const override { return link_->status; }

private:
    std::shared_ptr<MemoryLink> link_;
};

// The account service as the tests play it: requests are written down, events are the ones the test queued.
class RecordingAccount final : public AccountService {
public:
    explicit RecordingAccount(std::shared_ptr<DriverLinks> state) : state_(std::move(state)) {}

    // Each request becomes one line, the request's name followed by its values with spaces
    // between; enter_zone for zone 300 is noted as "enter_zone 300". No request produces a reply
    // by itself: the test has to queue the answer through auth_event or auth_stream_event.
    void login(std::string username, std::string password) override { note("login " + username + " " + password); }
    void register_account(std::string username, std::string password, std::string email) override {
        note("register " + username + " " + password + " " + email);
    }
    void enter_zone(std::uint64_t zone_id) override { note("enter_zone " + std::to_string(zone_id)); }
    void change_password(std::string old_password, std::string new_password) override {
        note("change_password " + old_password + " " + new_password);
    }
    void post_json(const std::string& path, const JsonBody& body) override {
        note("post " + path + " " + write_json_body(body));
    }
    void begin_connection_attempt() override { note("begin_connection_attempt"); }
    void start_event_stream() override { note("start_event_stream"); }
    // Hands out one event per call, oldest first, and nullopt once the queue is empty. The event
    // is moved out before pop_front destroys its place in the queue.
    std::optional<AuthEvent> next_event() override {
        if (state_->auth_events.empty()) return std::nullopt;
        AuthEvent event = std::move(state_->auth_events.front());
        state_->auth_events.pop_front();
        return event;
    }

private:
    void note(std::string line) { state_->account_requests.push_back(std::move(line)); }
    std::shared_ptr<DriverLinks> state_;
};

// The socket is looked up by path at each call instead of being kept, so no pointer can go stale
// when a test replaces the node. A missing node and a node of another class both throw.
OvNetworkSocket& socket_of(const engine::Node& self) {
    auto* socket = engine::cast<OvNetworkSocket>(self.get_tree().get_root().get_node_or_null("NetworkSocket"));
    if (socket == nullptr) throw std::logic_error("no OvNetworkSocket \"NetworkSocket\" under the root");
    return *socket;
}

OvWorld& world_of(const engine::Node& self) {
    auto* world = engine::cast<OvWorld>(self.get_tree().get_root().get_node_or_null("World"));
    if (world == nullptr) throw std::logic_error("no OvWorld \"World\" under the root");
    return *world;
}

engine::PackedByteArray to_packed(const Bytes& bytes) { return engine::PackedByteArray(std::span(bytes)); }

// The payload fields of a queued action, read in order.
struct Args {
    const engine::Array& array;
    std::int64_t next = 0;
    engine::Variant take() {
        // Guards against a short argument array. Values left over at the end are not checked, so
        // an array that is too long passes.
        if (next >= array.size()) throw std::invalid_argument("too few arguments for the action");
        return array.get(next++);
    }
    std::int64_t i() { return engine::as<std::int64_t>(take()); }
    // Script integers are signed, so a value above the signed range has to be passed as its
    // negative twin: -1 becomes 18446744073709551615.
    std::uint64_t u() { return static_cast<std::uint64_t>(i()); }
    float f() { return static_cast<float>(engine::as<double>(take())); }
    std::string s() { return engine::as<std::string>(take()); }
};

using ActionBuilder = std::function<world::NetAction(Args&)>;

// Maps an action's name to a function that builds it from the test's argument array. Each take()
// moves the reader on, so the order of the reads is the order in which the test must list the
// values. Reads inside braces run from left to right, which the language guarantees for brace
// lists but not for the arguments of a function call. Keep the braces, or read into locals first,
// when changing an entry.
const std::map<std::string, ActionBuilder>& action_builders() {
    namespace a = world::action;
    // Built once, on the first call, and kept until the program ends. That is why queue_action may
    // compare an iterator from one call with the end() of another.
    static const std::map<std::string, ActionBuilder> table = {
        {"ConnectGame",
         [](Args& x) -> world::NetAction {
             return a::ConnectGame{x.s(), x.u()};
         }},
        {"ReconnectForZoneTransfer",
         [](Args& x) -> world::NetAction {
             auto url = x.s();
             auto token = x.s();
             return a::ReconnectForZoneTransfer{url, token, x.u()};
         }},
        {"SendUseWarpGate",
         [](Args& x) -> world::NetAction { return a::SendUseWarpGate{static_cast<std::uint32_t>(x.i())}; }},
        {"SendCancelWarpGateSpinup", [](Args&) -> world::NetAction { return a::SendCancelWarpGateSpinup{}; }},
        {"SendBuyShip",
         [](Args& x) -> world::NetAction {
             auto hull = x.s();
             return a::SendBuyShip{hull, static_cast<std::uint8_t>(x.i())};
         }},
        {"SendSellShip", [](Args& x) -> world::NetAction { return a::SendSellShip{static_cast<std::uint8_t>(x.i())}; }},
        {"SendSwapShip", [](Args& x) -> world::NetAction { return a::SendSwapShip{static_cast<std::uint8_t>(x.i())}; }},
        {"SendTrackerDocked",
         [](Args& x) -> world::NetAction {
             auto name = x.s();
             return a::SendTrackerDocked{name, x.u()};
         }},
        {"SendTrackerUndocked",
         [](Args& x) -> world::NetAction {
             a::SendTrackerUndocked out;
             out.player_id = x.u();
             out.x = x.f();
             out.y = x.f();
             out.heading = x.f();
             out.velocity = x.f();
             return out;
         }},
        {"SendPosition",
         [](Args& x) -> world::NetAction {
             // Takes eleven values, from the player id to the error check, in the order of the
             // assignments below. Moving one of these lines changes which argument each later
             // field receives.
             client_msg::Position p;
             p.player_id = x.u();
             p.x = x.f();
             p.y = x.f();
             p.heading = x.f();
             p.velocity = x.f();
             p.keys = x.s();
             p.cloak = x.s();
             p.timestamp = x.u();
             p.old_sector_x = x.f();
             p.old_sector_y = x.f();
             p.error_check = static_cast<std::uint32_t>(x.i());
             return a::SendPosition{p};
         }},
        {"SendTrackerTeamChange",
         [](Args& x) -> world::NetAction {
             auto id = x.u();
             return a::SendTrackerTeamChange{id, static_cast<std::uint8_t>(x.i())};
         }},
        {"SendTrackerShipChange",
         [](Args& x) -> world::NetAction {
             auto hull = x.s();
             return a::SendTrackerShipChange{hull, x.u()};
         }},
        {"SendBuyModule",
         [](Args& x) -> world::NetAction {
             auto type = x.s();
             return a::SendBuyModule{type, x.s()};
         }},
        {"SendSellModule",
         [](Args& x) -> world::NetAction {
             auto type = x.s();
             return a::SendSellModule{type, x.s()};
         }},
        {"SendEquipModule",
         [](Args& x) -> world::NetAction {
             a::SendEquipModule out;
             out.hangar_slot = static_cast<std::uint8_t>(x.i());
             out.module_type = x.s();
             out.module_slot = static_cast<std::uint32_t>(x.i());
             out.def_id = x.s();
             return out;
         }},
        {"SendUnequipModule",
         [](Args& x) -> world::NetAction {
             a::SendUnequipModule out;
             out.hangar_slot = static_cast<std::uint8_t>(x.i());
             out.module_type = x.s();
             out.module_slot = static_cast<std::uint32_t>(x.i());
             return out;
         }},
        {"SendTradeRequestPrices", [](Args& x) -> world::NetAction { return a::SendTradeRequestPrices{x.i()}; }},
        {"SendTradeBuy",
         [](Args& x) -> world::NetAction {
             a::SendTradeBuy out;
             out.station_id = x.i();
             out.trade_good_id = x.s();
             out.quantity = static_cast<std::uint32_t>(x.i());
             return out;
         }},
        {"SendTradeSell",
         [](Args& x) -> world::NetAction {
             a::SendTradeSell out;
             out.station_id = x.i();
             out.trade_good_id = x.s();
             out.quantity = static_cast<std::uint32_t>(x.i());
             return out;
         }},
        {"AuthLogin",
         [](Args& x) -> world::NetAction {
             auto name = x.s();
             return a::AuthLogin{name, x.s()};
         }},
        {"AuthRegister",
         [](Args& x) -> world::NetAction {
             auto name = x.s();
             auto password = x.s();
             return a::AuthRegister{name, password, x.s()};
         }},
        {"AuthRequestZoneToken", [](Args& x) -> world::NetAction { return a::AuthRequestZoneToken{x.u()}; }},
    };
    return table;
}

// What tests read of the world, by name.
using Peek = std::function<engine::Variant(const OvWorld&)>;

// Maps a key to a function that reads one value from the world and turns it into an engine value.
// Counts and ids are cast to signed 64-bit integers for that. The text under "disconnect_text" is
// empty both when none is set and when an empty one is set; "has_disconnect_text" tells the two
// apart.
const std::map<std::string, Peek>& peeks() {
    static const std::map<std::string, Peek> table = {
        {"game_link_up", [](const OvWorld& w) -> engine::Variant { return w.session.game_link_up; }},
        {"current_zone_id",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.session.current_zone_id); }},
        {"connected_zone_id",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.session.connected_zone_id); }},
        {"auth_token", [](const OvWorld& w) -> engine::Variant { return w.session.auth_token; }},
        {"funds", [](const OvWorld& w) -> engine::Variant { return w.hangar.funds; }},
        {"has_server_loadout", [](const OvWorld& w) -> engine::Variant { return w.hangar.server_loadout.has_value(); }},
        {"docked_station_id", [](const OvWorld& w) -> engine::Variant { return w.travel.docked_station_id; }},
        {"has_pending_warp", [](const OvWorld& w) -> engine::Variant { return w.travel.pending_warp.has_value(); }},
        // The pending notice's variant number, -1 when none is pending.
        {"pending_notice",
         [](const OvWorld& w) -> engine::Variant {
             return w.queues.pending_notice ? static_cast<std::int64_t>(w.queues.pending_notice->index())
                                            : std::int64_t{-1};
         }},
        {"disconnect_text", [](const OvWorld& w) -> engine::Variant { return w.queues.disconnect_text.value_or(""); }},
        {"has_disconnect_text",
         [](const OvWorld& w) -> engine::Variant { return w.queues.disconnect_text.has_value(); }},
        {"net_actions",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.queues.net_actions.size()); }},
        {"chat_queue",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.queues.chat_queue.size()); }},
        {"host_lines",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.queues.host_lines.size()); }},
        {"last_host_line",
         [](const OvWorld& w) -> engine::Variant {
             // The check is needed because back() on an empty container is undefined; with no
             // lines the key reads as an empty string.
             return w.queues.host_lines.empty() ? std::string() : w.queues.host_lines.back().text;
         }},
        {"local_player_id",
         [](const OvWorld& w) -> engine::Variant {
             // Gives -1 when there is no local player, so that an id of 0 can still be told from
             // none.
             return w.local.local_player_id ? static_cast<std::int64_t>(*w.local.local_player_id) : std::int64_t{-1};
         }},
        // The kills of every known pilot, summed.
        {"kills",
         [](const OvWorld& w) -> engine::Variant {
             std::int64_t total = 0;
             for (const auto& [id, player] : w.world.players) total += player.kills;
             return total;
         }},
        {"ship_count",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.world.ships.size()); }},
        {"security_zone_id",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.zone.security_zone_id); }},
        {"clock_offset_ms",
         [](const OvWorld& w) -> engine::Variant {
             auto* clock = engine::cast<OvClockSync>(w.get_tree().get_root().get_node_or_null("ClockSync"));
             // The clock node is optional here, unlike the socket and the world. Without it the
             // offset reads 0, the same as for a clock that has no offset.
             return clock != nullptr ? clock->offset_ms() : std::int64_t{0};
         }},
        {"world_clock_ms",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.world.now_ms); }},
        {"has_network_socket", [](const OvWorld& w) -> engine::Variant { return w.network_socket.has_value(); }},
        // How much of what the zone server sent the world holds.
        {"position_buffers",
         [](const OvWorld& w) -> engine::Variant {
             return static_cast<std::int64_t>(w.world.position_buffers.size());
         }},
        {"players",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.world.players.size()); }},
        {"flares",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.world.flares.size()); }},
        // The world's record of its first projectile: where the tick tests it.
        {"first_projectile_x",
         [](const OvWorld& w) -> engine::Variant {
             // With no projectile this reads 0.0, which is also a possible coordinate, so a test
             // should make sure that a projectile exists before relying on it.
             return w.world.projectiles.empty() ? 0.0 : static_cast<double>(w.world.projectiles[0].x);
         }},
        {"first_projectile_y",
         [](const OvWorld& w) -> engine::Variant {
             return w.world.projectiles.empty() ? 0.0 : static_cast<double>(w.world.projectiles[0].y);
         }},
        {"trade_prices",
         [](const OvWorld& w) -> engine::Variant { return static_cast<std::int64_t>(w.zone.trade_prices.size()); }},
        {"module_types",
         [](const OvWorld& w) -> engine::Variant {
             return static_cast<std::int64_t>(w.hangar.module_inventory.size());
         }},
    };
    return table;
}

}  // namespace

// The record is made here and not in ready(), so links_ is set before any method can run.
WorldDriver::WorldDriver() : links_(std::make_shared<DriverLinks>()) {}

void WorldDriver::bind(engine::Class<WorldDriver>& c) {
    c.callback<&WorldDriver::ready>("_ready");
    c.method<&WorldDriver::open_link>("open_link", "url", "token");
    c.method<&WorldDriver::link_count>("link_count");
    c.method<&WorldDriver::link_url>("link_url", "link");
    c.method<&WorldDriver::link_token>("link_token", "link");
    c.method<&WorldDriver::link_open>("link_open", "link");
    c.method<&WorldDriver::push_connected>("push_connected", "link");
    c.method<&WorldDriver::push_disconnected>("push_disconnected", "link", "kind", "text");
    c.method<&WorldDriver::push_frame>("push_frame", "link", "frame");
    c.method<&WorldDriver::push_flushes>("push_flushes", "count");
    c.method<&WorldDriver::sent_count>("sent_count", "link");
    c.method<&WorldDriver::sent_message>("sent_message", "link", "index");
    c.method<&WorldDriver::clear_sent>("clear_sent", "link");
    c.method<&WorldDriver::forget_links>("forget_links");
    c.method<&WorldDriver::refuse_links>("refuse_links", "text");
    c.method<&WorldDriver::account_requests>("account_requests");
    c.method<&WorldDriver::clear_account_requests>("clear_account_requests");
    c.method<&WorldDriver::auth_event>("auth_event", "name", "text", "number");
    c.method<&WorldDriver::auth_stream_event>("auth_stream_event", "name", "data");
    c.method<&WorldDriver::queue_action>("queue_action", "name", "args");
    c.method<&WorldDriver::peek>("peek", "key");
}

// Installs both replacements on the socket, so NetworkSocket must already be under the root when
// this node becomes ready; otherwise socket_of throws. Links opened before this point do not
// appear in the record.
void WorldDriver::ready() {
    socket_of(*this).set_account_service(std::make_unique<RecordingAccount>(links_));
    socket_of(*this).set_link_opener(
        [links = links_](const std::string& url, const std::string& token) -> std::unique_ptr<Transport> {
            // The refusal is tested before anything is recorded, so a refused link adds no entry
            // and link_count() stays the same. An empty text, set through refuse_links, allows
            // links again.
            if (!links->refusal.empty()) throw std::runtime_error(links->refusal);
            auto link = std::make_shared<MemoryLink>();
            link->url = url;
            link->token = token;
            links->links.push_back(link);
            return std::make_unique<MemoryTransport>(link);
        });
}

std::int64_t WorldDriver::open_link(const std::string& url, const std::string& token) {
    socket_of(*this).open_game_link(url, token);
    // The index is worked out after the call, from the end of the list: with two links already
    // recorded, a new one gives 3 - 1 = 2. It can shift later, when forget_links drops closed
    // links.
    return link_count() - 1;
}

std::int64_t WorldDriver::link_count() const { return static_cast<std::int64_t>(links_->links.size()); }
std::string WorldDriver::link_url(std::int64_t link) const { return links_->at(link).url; }
std::string WorldDriver::link_token(std::int64_t link) const { return links_->at(link).token; }
bool WorldDriver::link_open(std::int64_t link) const { return links_->at(link).open; }
void WorldDriver::refuse_links(const std::string& text) { links_->refusal = text; }

void WorldDriver::push_connected(std::int64_t link) {
    links_->at(link).events.emplace_back(transport_event::Connected{});
}

void WorldDriver::push_disconnected(std::int64_t link, std::int64_t kind, const std::string& text) {
    // Checks the number before the cast, because casting to an enum does not check that the value
    // names one of its kinds. ConnectFailed is the highest number accepted.
    if (kind < 0 || kind > static_cast<std::int64_t>(DisconnectReason::Kind::ConnectFailed))
        throw std::invalid_argument("no such disconnect reason");
    links_->at(link).events.emplace_back(
        transport_event::Disconnected{DisconnectReason{static_cast<DisconnectReason::Kind>(kind), text}});
}

void WorldDriver::push_frame(std::int64_t link, const engine::PackedByteArray& frame) {
    // Queued frames wait until the socket drains them. They are kept apart from the events, so the
    // record does not hold the order between a frame and a connect or disconnect pushed around it.
    links_->at(link).frames.push_back(frame.to_vector());
}

void WorldDriver::push_flushes(std::int64_t count) {
    if (count < 0) throw std::invalid_argument("a count of flushes is not negative");
    // Adds to the socket's own counter in one atomic step, so an increment made by another thread
    // at the same moment is not lost. The sum is 32 bits wide and wraps past its maximum.
    socket_of(*this).flush_counter()->fetch_add(static_cast<std::uint32_t>(count));
}

std::int64_t WorldDriver::sent_count(std::int64_t link) const {
    return static_cast<std::int64_t>(links_->at(link).sent.size());
}

engine::PackedByteArray WorldDriver::sent_message(std::int64_t link, std::int64_t index) const {
    // A negative message index throws here, unlike a negative link number, which means the newest
    // link.
    return to_packed(links_->at(link).sent.at(static_cast<std::size_t>(index)));
}

void WorldDriver::clear_sent(std::int64_t link) { links_->at(link).sent.clear(); }

engine::PackedStringArray WorldDriver::account_requests() const {
    return engine::PackedStringArray(std::span<const std::string>(links_->account_requests));
}

void WorldDriver::forget_links() {
    // Removing closed links renumbers the rest: if link 0 is closed and link 1 open, the open one
    // becomes link 0. Open links stay because the socket still uses them. Their sent messages are
    // cleared, but events and frames not yet drained remain, and so do queued account events and
    // any refusal text.
    std::erase_if(links_->links, [](const auto& link) { return !link->open; });
    for (const auto& link : links_->links) link->sent.clear();
    links_->account_requests.clear();
}

void WorldDriver::clear_account_requests() { links_->account_requests.clear(); }

// Queues an account event built from its name; what `text` and `number` mean depends on that name,
// and most events ignore at least one of them. ZoneToken uses both, the text as the token and the
// number as the id. LoggedIn expects the login reply as JSON in `text`. An unreadable reply or an
// unknown name throws before anything is queued.
void WorldDriver::auth_event(const std::string& name, const std::string& text, std::int64_t number) {
    namespace e = auth_event;
    const auto id = static_cast<std::uint64_t>(number);
    AuthEvent event;
    if (name == "LoggedIn") {
        auto reply = read_json_text<LoginResp>(text);
        if (!reply) throw std::invalid_argument("the login reply does not read");
        event = e::LoggedIn{std::move(*reply)};
    } else if (name == "LoginFailed") {
        event = e::LoginFailed{text};
    } else if (name == "Registered") {
        event = e::Registered{};
    } else if (name == "AlreadyRegistered") {
        event = e::AlreadyRegistered{};
    } else if (name == "LoginForbidden") {
        event = e::LoginForbidden{text};
    } else if (name == "PasswordChanged") {
        event = e::PasswordChanged{};
    } else if (name == "PasswordChangeFailed") {
        event = e::PasswordChangeFailed{};
    } else if (name == "ZoneToken") {
        event = e::ZoneToken{text, id};
    } else if (name == "ZoneTokenDenied") {
        event = e::ZoneTokenDenied{text};
    } else if (name == "LoginFinished") {
        event = e::LoginFinished{};
    } else if (name == "Error") {
        event = e::Error{text};
    } else if (name == "PlayerLeftGalaxy") {
        event = e::PlayerLeftGalaxy{id};
    } else {
        throw std::invalid_argument("no account event " + name);
    }
    links_->auth_events.push_back(std::move(event));
}

bool WorldDriver::auth_stream_event(const std::string& name, const std::string& data) {
    // Uses the client's own stream parser, so a test can feed raw event names and data. If the
    // parser yields no event, nothing is queued and the result is false, where auth_event would
    // throw.
    auto event = parse_authd_sse_event(name, data);
    if (!event) return false;
    links_->auth_events.push_back(std::move(*event));
    return true;
}

void WorldDriver::queue_action(const std::string& name, const engine::Array& args) {
    auto found = action_builders().find(name);
    if (found == action_builders().end()) throw std::invalid_argument("no action " + name);
    Args reader{args};
    // The action is built completely before push runs, so a short argument array throws and leaves
    // the queue unchanged.
    world_of(*this).queues.push(found->second(reader));
}

engine::Variant WorldDriver::peek(const std::string& key) const {
    auto found = peeks().find(key);
    // An unknown key throws instead of returning an empty value, so a misspelt key cannot pass for
    // a real reading.
    if (found == peeks().end()) throw std::invalid_argument("nothing to peek under " + key);
    return found->second(world_of(*this));
}

}  // namespace ov::testlib
