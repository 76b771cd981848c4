// The event-stream reader on its own: events come out whole whatever the pieces the body arrives in.

#include "net/sse.h"

#include <gtest/gtest.h>

namespace ov::net {
namespace {

std::vector<SseEvent> read_all(SseParser& parser, const std::vector<std::string>& pieces, bool* ok = nullptr) {
    std::vector<SseEvent> got;
    bool fine = true;
    for (const auto& p : pieces) fine = parser.feed(p, [&](SseEvent e) { got.push_back(std::move(e)); }) && fine;
    if (ok) *ok = fine;
    return got;
}

TEST(SseParser, EventsSurviveEveryPieceBoundary) {
    struct Case {
        const char* name;
        std::string stream;
        std::vector<SseEvent> events;
    };
    const std::vector<Case> cases = {
        {"LF lines", "event: A\ndata: one\n\n", {{"A", "one"}}},
        {"CRLF lines", "event: A\r\ndata: one\r\n\r\nevent: B\r\ndata: two\r\n\r\n", {{"A", "one"}, {"B", "two"}}},
        {"CR lines", "event: A\rdata: one\r\r", {{"A", "one"}}},
        {"a CRLF then an LF", "event: A\r\ndata: one\r\n\n", {{"A", "one"}}},
        {"comments and unknown fields", ": keep-alive\nid: 7\nretry: 10\nevent: A\n:x\ndata: one\n\n", {{"A", "one"}}},
        {"multi-line data", "event: A\ndata: {\"a\":\ndata:1}\n\n", {{"A", "{\"a\":\n1}"}}},
        {"no name", "data: x\n\n", {{"message", "x"}}},
        {"no data dispatches nothing", "event: A\n\nevent: B\ndata: b\n\n", {{"B", "b"}}},
        {"a name without data is forgotten", "event: A\n\ndata: b\n\n", {{"message", "b"}}},
        {"empty data line", "event: A\ndata\n\n", {{"A", ""}}},
        {"value without its space", "event:A\ndata:one\n\n", {{"A", "one"}}},
        {"only one space stripped", "event: A\ndata:  two\n\n", {{"A", " two"}}},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "event: A\ndata: one\n\n",
         {{"A", "one"}}},
        {"a byte order mark on a later line is part of its field",
         "data: one\n\n\xEF\xBB\xBF"
         "data: two\n\n",
         {{"message", "one"}}},
        {"unfinished event held back", "event: A\ndata: one\n\nevent: B\ndata: two\n", {{"A", "one"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            SseParser whole(1024);
            EXPECT_EQ(read_all(whole, {c.stream}), c.events);
        }
        // Every split into two pieces, and byte by byte.
        for (std::size_t at = 0; at <= c.stream.size(); ++at) {
            SseParser parser(1024);
            EXPECT_EQ(read_all(parser, {c.stream.substr(0, at), c.stream.substr(at)}), c.events) << "split at " << at;
        }
        std::vector<std::string> bytes;
        for (char ch : c.stream) bytes.emplace_back(1, ch);
        SseParser parser(1024);
        EXPECT_EQ(read_all(parser, bytes), c.events);
    }
}

TEST(SseParser, AnEventPastItsBoundFailsWhileItBuilds) {
    // The oversized event sits in the middle of one piece: it must not come out before the bound is seen.
    SseParser parser(16);
    bool ok = true;
    auto got = read_all(parser, {"data: ok\n\ndata: " + std::string(40, 'x') + "\n\ndata: after\n\n"}, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(got, (std::vector<SseEvent>{{"message", "ok"}}));
    // Spent: nothing more comes out.
    EXPECT_TRUE(read_all(parser, {"data: more\n\n"}, &ok).empty());
    EXPECT_FALSE(ok);

    // Many small data lines add up to the bound as well, and so do comments that never end.
    SseParser lines(16);
    read_all(lines, {"data: 12345\ndata: 12345\ndata: 12345\n"}, &ok);
    EXPECT_FALSE(ok);
    SseParser comment(16);
    read_all(comment, {": " + std::string(10, 'c'), std::string(10, 'c')}, &ok);
    EXPECT_FALSE(ok);

    // Right at the bound is fine.
    SseParser exact(10);
    EXPECT_EQ(read_all(exact, {"data:1234\n\n"}, &ok), (std::vector<SseEvent>{{"message", "1234"}}));
    EXPECT_TRUE(ok);
}

}  // namespace
}  // namespace ov::net
