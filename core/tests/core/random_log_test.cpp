#include "common/log.h"
#include "common/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace ov {
namespace {

TEST(Random, FollowsTheWyrandStep) {
    WyRand rng{.state = 0};
    EXPECT_EQ(rng.next(), 0x9a45cd888d59f0d6ULL);
    EXPECT_EQ(rng.state, 0x2d358dccaa6c78a5ULL);
    EXPECT_EQ(rng.next(), 0x01445b6a189663f5ULL);
    EXPECT_EQ(rng.next(), 0x1842218b97e7a496ULL);
}

// The splitmix64 finaliser: the published generator's first output from state 0 is mix64 of its first step.
TEST(Random, MixesThroughTheSplitmix64Finaliser) {
    static_assert(mix64(0) == 0);
    EXPECT_EQ(mix64(0x9e3779b97f4a7c15ULL), 0xe220a8397b1dcdafULL);
    EXPECT_EQ(mix64(1), 0x5692161d100b05e5ULL);
    EXPECT_EQ(mix64(~0ULL), 0xb4d055fcf2cbbd7bULL);
}

TEST(Random, DrawsStayInRange) {
    WyRand rng{.state = 12345};
    float lo = 1, hi = 0;
    for (int i = 0; i < 100'000; ++i) {
        const float f = rng.unit_f32();
        ASSERT_GE(f, 0.0F);
        ASSERT_LT(f, 1.0F);
        lo = std::min(lo, f), hi = std::max(hi, f);
        ASSERT_EQ(rng.index(1), 0U);
        ASSERT_LT(rng.index(3), 3U);
    }
    EXPECT_LT(lo, 0.01F);
    EXPECT_GT(hi, 0.99F);
    EXPECT_EQ(rng.index(0), 0U);
}

// Draws at the very edge of their range: a raw draw that rounds to 1.0 is drawn again, and an index draw that
// equals the bound wraps to 0.
TEST(Random, DrawsAtTheEdgeOfTheirRangeStayInside) {
    WyRand rounds_up{.state = 2912851};  // its first raw draw is 0xffffffd9ae490e57
    WyRand next_one{.state = 2912851};
    next_one.next();
    EXPECT_EQ(rounds_up.unit_f32(), next_one.unit_f32());

    WyRand at_bound{.state = 0};  // its first raw draw ends in 0x8d59f0d6
    EXPECT_EQ(at_bound.index(0x8d59f0d6U), 0U);
}

TEST(Random, ThreadsDrawTheirOwnSequences) {
    std::uint64_t a = 0, b = 0;
    std::thread t1([&] { a = random_u64(); });
    std::thread t2([&] { b = random_u64(); });
    t1.join();
    t2.join();
    EXPECT_NE(a, b);
    const float f = random_unit_f32();
    EXPECT_TRUE(f >= 0.0F && f < 1.0F);
}

TEST(Log, WritesLevelledLinesToStandardError) {
    const LogLevel before = log_level();
    set_log_level(LogLevel::Warn);
    EXPECT_FALSE(log_enabled(LogLevel::Info));
    EXPECT_TRUE(log_enabled(LogLevel::Error));
    testing::internal::CaptureStderr();
    log_info("quiet line {}", 1);
    log_warn("unknown hull ship={} hull={}", 7, "x");
    warn_line("no station 5");
    logger().flush();
    const std::string err = testing::internal::GetCapturedStderr();
    set_log_level(before);
    EXPECT_EQ(err.find("quiet line"), std::string::npos);
    EXPECT_NE(err.find("warning unknown hull ship=7 hull=x"), std::string::npos) << err;
    EXPECT_NE(err.find("WARN: no station 5\n"), std::string::npos) << err;
}

// Text from a server or a file goes into log lines: a control character in it must neither break its line nor forge
// the next one, so each is written as an escape.
TEST(Log, WritesEachLineWholeWhateverItsText) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"plain text", "plain text"},
        {"tab\tand UTF-8: \u00e9 \u6f22", "tab\tand UTF-8: \u00e9 \u6f22"},
        {"two\nlines", R"(two\nlines)"},
        {"\r\nERROR: forged", R"(\r\nERROR: forged)"},
        {"\x1b[2Jclear", R"(\x1b[2Jclear)"},
        {std::string_view("nul\0end", 7), R"(nul\x00end)"},
        {"del\x7f", R"(del\x7f)"},
        {"csi\xc2\x9b"
         "2J",
         R"(csi\u009b2J)"},
        {"\xc2\x9b"
         "2J",
         R"(\u009b2J)"},
        {"5\xc2\xa2 a \xc2\xa9", "5\xc2\xa2 a \xc2\xa9"},  // U+00A2 and U+00A9 are no control characters
        {"cut \xc2", "cut \xc2"},
    };
    for (const auto& [text, line] : cases) EXPECT_EQ(one_line(text), line) << text;

    testing::internal::CaptureStderr();
    log_warn("station captured: {}", "Base\nERROR: forged");
    warn_line("no station\r\nWARN: forged");
    logger().flush();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
    EXPECT_NE(err.find(R"(warning station captured: Base\nERROR: forged)"), std::string::npos) << err;
    EXPECT_NE(err.find(R"(WARN: no station\r\nWARN: forged)"), std::string::npos) << err;
}

// A server's id as a quoted field: the quote ends the field, and every byte outside well-formed UTF-8 is written as
// an escape, so the line is UTF-8 whatever was sent.
TEST(Log, QuotesAFieldWhateverItsBytes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", R"("")"},
        {"UTF-8 stays: \u00e9 \u20ac \U0001f600", "\"UTF-8 stays: \u00e9 \u20ac \U0001f600\""},
        {R"(a "quote" and \ back)", R"("a \"quote\" and \\ back")"},
        {"tab\tline\nreturn\r\x1b[2J", R"("tab\tline\nreturn\r\x1b[2J")"},
        {"csi\xc2\x9b", R"("csi\u009b")"},
        {std::string_view("\x90\x89\x5c\xef\xfb\x17\xbf\xae\x03\x58\x2e\xcf\xfc\xcd", 14),
         R"("\x90\x89\\\xef\xfb\x17\xbf\xae\x03X.\xcf\xfc\xcd")"},
        {"cut \xe2\x82", R"("cut \xe2\x82")"},
        {"cut \xf0\x9f\x98", R"("cut \xf0\x9f\x98")"},
        {"overlong \xc0\x80 \xe0\x80\x80", R"("overlong \xc0\x80 \xe0\x80\x80")"},
        {"surrogate \xed\xa0\x80", R"("surrogate \xed\xa0\x80")"},
        {"past U+10FFFF \xf4\x90\x80\x80 \xf5", R"("past U+10FFFF \xf4\x90\x80\x80 \xf5")"},
    };
    for (const auto& [text, field] : cases) EXPECT_EQ(quoted(text), field) << text;
}

}  // namespace
}  // namespace ov
