// How much one kind of log line may write: a few lines a second, then the count of those left out, and a warning
// whose cause holds written once while it holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/log.h"
#include "common/log_limit.h"

namespace ov {
namespace {

using Limit = LogRateLimit<int>;
constexpr std::uint32_t kBurst = Limit::kLinesPerWindow;
constexpr std::uint64_t kWindow = Limit::kWindowMs;

// A burst of one kind writes the first few lines, counts the rest, and hands the count over once its second has
// passed, either with the kind's next line or to the frame's sweep; another kind meanwhile keeps its own budget.
TEST(LogRateLimit, WritesAFewLinesASecondAndCountsTheRest) {
    Limit limit;
    std::uint64_t written = 0, left_out = 0;
    for (int i = 0; i < 10'000; ++i) {
        const Limit::Verdict v = limit.admit(1, 100 + static_cast<std::uint64_t>(i) / 100);  // all inside 100 ms
        written += v.write ? 1 : 0;
        left_out += v.write ? 0 : 1;
        EXPECT_EQ(v.suppressed, 0U);
    }
    EXPECT_EQ(written, kBurst);
    EXPECT_TRUE(limit.admit(2, 150).write) << "another kind is not held back";
    EXPECT_TRUE(limit.expired(100 + kWindow - 1).empty()) << "the second has not passed";

    // The kind's next line, a second on: the count comes first, then the line is written.
    const Limit::Verdict next = limit.admit(1, 100 + kWindow);
    EXPECT_TRUE(next.write);
    EXPECT_EQ(next.suppressed, left_out);
    EXPECT_TRUE(limit.expired(100 + 5 * kWindow).empty()) << "a count is handed over once";

    // A burst that stops: the sweep hands its count over, once.
    for (std::uint64_t i = 0; i < kBurst + 7; ++i) limit.admit(3, 10'000 + i);
    EXPECT_TRUE(limit.expired(10'000 + kWindow / 2).empty());
    EXPECT_EQ(limit.expired(10'000 + kWindow), (std::vector<std::pair<int, std::uint64_t>>{{3, 7}}));
    EXPECT_TRUE(limit.expired(10'000 + 2 * kWindow).empty());

    // A steady flood writes a few lines and one count a second, whatever its rate.
    Limit flood;
    std::uint64_t lines = 0, counts = 0;
    for (std::uint64_t ms = 0; ms < 10 * kWindow; ++ms) {
        for (int k = 0; k < 20; ++k) {
            const Limit::Verdict v = flood.admit(9, ms);
            lines += v.write ? 1 : 0;
            counts += v.suppressed != 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(lines, 10 * kBurst);
    EXPECT_EQ(counts, 9U);
}

// A clock that goes back (a new engine session's) opens a new window rather than holding lines back for good.
TEST(LogRateLimit, AClockThatGoesBackOpensANewWindow) {
    Limit limit;
    for (std::uint32_t i = 0; i < kBurst + 3; ++i) limit.admit(1, 50'000);
    const Limit::Verdict v = limit.admit(1, 10);
    EXPECT_TRUE(v.write);
    EXPECT_EQ(v.suppressed, 3U);
}

TEST(WarningLatch, WritesACauseWhenItAppearsOrChangesNotWhileItHolds) {
    WarningLatch latch;
    std::vector<bool> told;
    for (const char* cause : {"gun x", "gun x", "gun x", "gun y", "gun y", "", "gun y"}) {
        if (std::string(cause).empty()) {
            latch.clear();
            continue;
        }
        told.push_back(latch.changed(cause));
    }
    EXPECT_EQ(told, (std::vector<bool>{true, false, false, true, false, true}));
}

// The core's own warning forms go through the limit, each call site and each format a kind of its own, and the
// count line names which kind it stands for.
TEST(LogRateLimit, TheCoresWarningsWriteAFewLinesAndTheirCount) {
    testing::internal::CaptureStderr();
    for (int i = 0; i < 50; ++i) {
        warn_line("no station " + std::to_string(i));
        log_warn("unknown hull ship={}", i);
    }
    logger().flush();
    const std::string err = testing::internal::GetCapturedStderr();
    const auto count = [&](const std::string& part) {
        std::size_t n = 0;
        for (std::size_t at = err.find(part); at != std::string::npos; at = err.find(part, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("WARN: no station "), kBurst) << err;
    EXPECT_EQ(count("unknown hull ship="), kBurst) << err;
    EXPECT_NE(err.find("WARN: no station 0\n"), std::string::npos) << "the first keeps its text";
    // Their counts wait for their second to pass, which this test does not sleep through.
    EXPECT_EQ(err.find("more like it suppressed"), std::string::npos) << err;
}

// A burst that stops is still accounted for once its second has passed: by the frame's sweep, or first thing by the
// next warning of any kind. The window is a second of the clock the limit reads, so this waits for that clock.
TEST(LogRateLimit, ABurstThatStopsIsCountedOnceItsSecondHasPassed) {
    const auto burst = [](auto&& warn, int lines) {
        for (int i = 0; i < lines; ++i) warn(i);
        std::this_thread::sleep_until(std::chrono::steady_clock::now() + std::chrono::milliseconds(kWindow + 1));
    };
    testing::internal::CaptureStderr();
    burst([](int i) { warn_line("no dock " + std::to_string(i)); }, 8);
    write_suppressed_warnings();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("WARN: 3 more like it suppressed ("), std::string::npos) << "the sweep writes it: " << err;

    testing::internal::CaptureStderr();
    burst([](int i) { warn_line("no lane " + std::to_string(i)); }, 9);
    warn_line("no beacon");
    err = testing::internal::GetCapturedStderr();
    const auto count = err.find("WARN: 4 more like it suppressed (");
    ASSERT_NE(count, std::string::npos) << "another kind's next line writes it: " << err;
    EXPECT_GT(err.find("WARN: no beacon\n"), count) << "first: " << err;
}

// Where a new run of work begins, what a burst held back is written at once and each kind writes afresh.
TEST(LogRateLimit, AResetWritesTheCountsHeldBackAndLetsEachKindWriteAgain) {
    // One call site for the burst and the line after it, so that the line is of the burst's kind.
    const auto gate = [](const std::string& text) { warn_line(text); };
    testing::internal::CaptureStderr();
    for (int i = 0; i < 12; ++i) {
        gate("no gate " + std::to_string(i));
        log_warn("unknown gate id={}", i);
    }
    reset_warning_limits();
    gate("no gate again");
    log_warn("unknown gate id={}", "again");
    logger().flush();
    const std::string err = testing::internal::GetCapturedStderr();
    // A format's count is a line of the levelled log, naming the format.
    const auto format_count = err.find("warning 7 more like it suppressed (unknown gate id={})\n");
    ASSERT_NE(format_count, std::string::npos) << err;
    EXPECT_GT(err.find("unknown gate id=again\n"), format_count) << err;
    const std::string count = "WARN: 7 more like it suppressed (";
    const auto at = err.find(count);
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_NE(err.find(std::string(__FILE__) + ":", at), std::string::npos) << "names its call site: " << err;
    const auto again = err.find("WARN: no gate again\n");
    ASSERT_NE(again, std::string::npos) << "the kind writes again at once: " << err;
    EXPECT_GT(again, at) << "after its count: " << err;
    EXPECT_EQ(err.find("WARN: no gate 5\n"), std::string::npos) << err;
}

}  // namespace
}  // namespace ov
