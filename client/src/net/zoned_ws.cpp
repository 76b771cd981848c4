// The main thread's side of the game link: channel ends and the cached status, nothing that can wait.

#include "net/zoned_ws.h"

#include <stdexcept>

#include "protocol/client_msg.h"
#include "protocol/wire.h"

namespace ov {

// Keeps the main thread's ends of the channels and turns queued link events into a cached status.
// `connect` makes fresh frame channels and hands their far ends to the link task, while the events
// channel comes from the constructor. `drain_events` has to see Connected before `drain_frames`
// returns anything, so a caller that drains events first gets the frames in the same round.
ZonedWsTransport::ZonedWsTransport(Sender<TransportEvent> events_tx, Receiver<TransportEvent> events_rx,
                                   FlushCount flush_count, LinkOptions options)
    : flush_count_(std::move(flush_count)),
      options_(std::move(options)),
      events_rx_(std::move(events_rx)),
      events_tx_(std::move(events_tx)) {}

void ZonedWsTransport::connect(const std::string& url, const std::string& token) {
    auto [out_tx, out_rx] = unbounded<Bytes>("client-zoned-out");
    auto [in_tx, in_rx] = unbounded<Bytes>("client-zoned-in");
    out_tx_.emplace(std::move(out_tx));
    in_rx_.emplace(std::move(in_rx));
    connected_drained_ = false;
    status_ = {TransportStatus::State::Connecting, {}};
    if (!events_tx_) throw std::logic_error("events_tx should be set at construction");
    // A copy, so the transport keeps its own sender.
    Sender<TransportEvent> events = *events_tx_;

    WireWriter writer;
    // A failed encoding is reported like a failed link: the status stays Connecting until
    // `drain_events` reads the event and makes it Failed.
    if (auto encoded = encode_zone_handshake(ZoneHandshake{.token = token}, writer); !encoded) {
        events.send(
            transport_event::Disconnected{DisconnectReason::connect_failed("encode handshake: " + encoded.error())});
        return;
    }
    spawn_zoned_link(url, std::move(writer).take(),
                     LinkEnds{std::move(events), std::move(out_rx), std::move(in_tx), flush_count_}, options_);
}

std::vector<Bytes> ZonedWsTransport::drain_frames() {
    std::vector<Bytes> frames;
    // Until Connected has been drained the frames belong to a world that its handling is about to clear.
    if (!in_rx_ || !connected_drained_) return frames;
    for (auto got = in_rx_->try_recv(); got; got = in_rx_->try_recv()) frames.push_back(std::move(*got.item));
    return frames;
}

std::vector<TransportEvent> ZonedWsTransport::drain_events() {
    std::vector<TransportEvent> events;
    for (auto got = events_rx_.try_recv(); got; got = events_rx_.try_recv()) {
        if (std::holds_alternative<transport_event::Connected>(*got.item)) {
            status_ = {TransportStatus::State::Connected, {}};
            connected_drained_ = true;
        } else {
            const auto& reason = std::get<transport_event::Disconnected>(*got.item).reason;
            // Only a failed connect keeps its text in the status; for other endings the reason is
            // found in the returned event alone.
            status_ = reason.kind == DisconnectReason::Kind::ConnectFailed
                          ? TransportStatus{TransportStatus::State::Failed, reason.text}
                          : TransportStatus{TransportStatus::State::Disconnected, {}};
        }
        events.push_back(std::move(*got.item));
    }
    return events;
}

void ZonedWsTransport::send(Bytes message) {
    // Before `connect` there is no channel, and the message is dropped.
    if (out_tx_) out_tx_->send(std::move(message));
}

}  // namespace ov
