#include "common/log.h"
#include "common/random.h"

#include <gtest/gtest.h>

#include <thread>

namespace ov {
namespace {

TEST(Random, FollowsTheWyrandStep) {
    WyRand rng{.state = 0};
    EXPECT_EQ(rng.next(), 0x9a45cd888d59f0d6ULL);
    EXPECT_EQ(rng.state, 0x2d358dccaa6c78a5ULL);
    EXPECT_EQ(rng.next(), 0x01445b6a189663f5ULL);
    EXPECT_EQ(rng.next(), 0x1842218b97e7a496ULL);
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

}  // namespace
}  // namespace ov
