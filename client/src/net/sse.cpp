/*
 * Cuts the incoming text into lines and builds events from them, keeping the unfinished line, name
 * and data between calls so that a piece may end anywhere. feed finds the line ends and enforces
 * the bound; end_line interprets a finished line and delivers the event on an empty one.
 */
#include "net/sse.h"

namespace ov::net {

bool SseParser::feed(std::string_view piece, const std::function<void(SseEvent)>& on_event) {
    if (failed_) return false;
    std::size_t at = 0;
    if (after_cr_ && !piece.empty()) {
        after_cr_ = false;
        if (piece.front() == '\n') at = 1;
    }
    while (at < piece.size()) {
        const std::size_t end = piece.find_first_of("\r\n", at);
        const std::size_t stop = end == std::string_view::npos ? piece.size() : end;
        line_.append(piece.substr(at, stop - at));
        // Checked before the line is interpreted, so an endless line without a terminator also
        // hits the bound.
        if (line_.size() + data_.size() + name_.size() > max_event_bytes_) {
            failed_ = true;
            return false;
        }
        if (end == std::string_view::npos) break;
        at = end + 1;
        if (piece[end] == '\r') {
            if (at == piece.size())
                after_cr_ = true;
            else if (piece[at] == '\n')
                ++at;
        }
        end_line(on_event);
    }
    return true;
}

void SseParser::end_line(const std::function<void(SseEvent)>& on_event) {
    std::string_view line = line_;
    if (first_line_) {
        first_line_ = false;
        if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    }
    if (line.empty()) {
        if (!data_.empty()) {
            // "data: a" and "data: b" gather as "a\nb\n" and are delivered as "a\nb". A lone
            // "data:" leaves just the LF, so it still yields an event, with empty data.
            data_.pop_back();  // the LF after the last data line
            on_event(SseEvent{name_.empty() ? std::string("message") : std::move(name_), std::move(data_)});
        }
        name_.clear();
        data_.clear();
    } else if (line.front() != ':') {
        const std::size_t colon = line.find(':');
        const std::string_view field = line.substr(0, colon);
        std::string_view value = colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        if (field == "event") {
            name_.assign(value);
        } else if (field == "data") {
            data_.append(value);
            data_.push_back('\n');
        }
        // "id" and "retry" are not used: every reconnection is a fresh subscription.
    }
    // Must come last: line, field and value are views into line_.
    line_.clear();
}

}  // namespace ov::net
