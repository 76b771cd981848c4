#pragma once
// The game link: one WebSocket connection to the zone server, one message per binary frame in each direction.
//
// `ZonedWsTransport` is a thin object on the main thread in front of one task on the runtime that owns the socket.
// The two share three named channels and the counter of flushed writes, nothing else, so the main thread never waits
// on the network. A link is never reopened: every connection is a new transport with new channels and a new task.

#include "channel/named_channel.h"
#include "net/tls.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ov {

using Bytes = std::vector<std::uint8_t>;

// Why a link ended.
struct DisconnectReason {
    enum class Kind : std::uint8_t { LocalShutdown, ServerClosed, PeerHangup, ReadError, WriteError, ConnectFailed };
    Kind kind = Kind::LocalShutdown;
    std::string text;  // for ReadError, WriteError and ConnectFailed

    static DisconnectReason local_shutdown() { return {Kind::LocalShutdown, {}}; }
    static DisconnectReason server_closed() { return {Kind::ServerClosed, {}}; }
    static DisconnectReason peer_hangup() { return {Kind::PeerHangup, {}}; }
    static DisconnectReason read_error(std::string t) { return {Kind::ReadError, std::move(t)}; }
    static DisconnectReason write_error(std::string t) { return {Kind::WriteError, std::move(t)}; }
    static DisconnectReason connect_failed(std::string t) { return {Kind::ConnectFailed, std::move(t)}; }

    // The text the player is shown.
    std::string describe() const;
    // The form in log lines: the kind's name, then the text in quotes for the three kinds that carry one.
    std::string debug() const;

    bool operator==(const DisconnectReason&) const = default;
};

namespace transport_event {
struct Connected {
    bool operator==(const Connected&) const = default;
};
struct Disconnected {
    DisconnectReason reason;
    bool operator==(const Disconnected&) const = default;
};
}  // namespace transport_event

// A link sends at most one Connected, then at most one Disconnected, and nothing after.
using TransportEvent = std::variant<transport_event::Connected, transport_event::Disconnected>;

struct TransportStatus {
    enum class State : std::uint8_t { Disconnected, Connecting, Connected, Failed };
    State state = State::Disconnected;
    std::string failure;  // the ConnectFailed text, for Failed

    bool operator==(const TransportStatus&) const = default;
};

// The game link as the network socket node sees it.
class Transport {
public:
    virtual ~Transport() = default;
    // Frames received since the last call, in arrival order.
    virtual std::vector<Bytes> drain_frames() = 0;
    // Status events received since the last call, in order; updates the cached status.
    virtual std::vector<TransportEvent> drain_events() = 0;
    // Queues one encoded client message. Dropped without notice when no link task takes it.
    virtual void send(Bytes message) = 0;
    virtual TransportStatus status() const = 0;
};

using FlushCount = std::shared_ptr<std::atomic<std::uint32_t>>;

// How a link connects. Tests give a root of their own and shorter bounds.
struct LinkOptions {
    net::TlsContext tls;                                // none: the built-in roots
    std::chrono::milliseconds connect_timeout{10'000};  // resolving, connecting and every handshake, together
    std::size_t max_message_bytes = std::size_t{64} << 20;
};

// The link task's ends of the three channels, and the counter it adds 1 to per flushed batch.
struct LinkEnds {
    Sender<TransportEvent> events;
    Receiver<Bytes> outbound;
    Sender<Bytes> inbound;
    FlushCount flush_count;
};

// Starts the link task on the shared runtime: connects to `url` (ws or wss), sends `handshake` as the first frame,
// then carries frames both ways until the link ends. Every outcome arrives on `ends.events`.
void spawn_zoned_link(std::string url, Bytes handshake, LinkEnds ends, LinkOptions options);

class ZonedWsTransport final : public Transport {
public:
    ZonedWsTransport(Sender<TransportEvent> events_tx, Receiver<TransportEvent> events_rx, FlushCount flush_count,
                     LinkOptions options = {});

    // Opens the link to `url` with the zone `token`; every outcome arrives later as an event.
    void connect(const std::string& url, const std::string& token);

    std::vector<Bytes> drain_frames() override;
    std::vector<TransportEvent> drain_events() override;
    void send(Bytes message) override;
    TransportStatus status() const override { return status_; }

private:
    TransportStatus status_;
    FlushCount flush_count_;
    LinkOptions options_;
    std::optional<Sender<Bytes>> out_tx_;
    std::optional<Receiver<Bytes>> in_rx_;
    Receiver<TransportEvent> events_rx_;
    std::optional<Sender<TransportEvent>> events_tx_;
    // Frames count only from the link's Connected on, which wipes the world that they fill.
    bool connected_drained_ = false;
};

}  // namespace ov
