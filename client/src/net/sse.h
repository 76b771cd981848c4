#pragma once
// The reader of a server-sent event stream: turns the pieces of a reply body into events, whatever the boundaries
// of the pieces. Lines end with CRLF, LF or CR; lines starting with ":" are comments; the data lines of one event
// are joined with LF; an empty line ends the event. An event that grows past its bound fails the stream as soon as
// it does, not once a piece has been taken in whole.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ov::net {

struct SseEvent {
    std::string name;  // "message" when the event names none
    std::string data;
    bool operator==(const SseEvent&) const = default;
};

class SseParser {
public:
    explicit SseParser(std::size_t max_event_bytes) : max_event_bytes_(max_event_bytes) {}

    // Takes one piece of the body and hands each event it completes to `on_event`. Returns false once an event has
    // outgrown the bound; the parser is then spent.
    bool feed(std::string_view piece, const std::function<void(SseEvent)>& on_event);

private:
    void end_line(const std::function<void(SseEvent)>& on_event);

    std::size_t max_event_bytes_;
    std::string line_;
    std::string name_;
    std::string data_;
    bool after_cr_ = false;  // the last piece ended with CR: a leading LF of the next one belongs to it
    bool first_line_ = true;
    bool failed_ = false;
};

}  // namespace ov::net
