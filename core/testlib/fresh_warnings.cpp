// Each test of a program that runs many in one process starts with no warning held back by the one before it: a
// test that counts the lines a warning writes sees the same lines whatever ran first.
#include <gtest/gtest.h>

#include "common/log.h"

namespace {

class FreshWarnings : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ov::reset_warning_limits(); }
};

const bool kListening = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshWarnings);
    return true;
}();

}  // namespace
