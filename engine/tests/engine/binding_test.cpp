// The binding as the engine sees it: a test extension loaded into the stand-in engine drives its own classes
// through the engine, by name and by pointer call, and prints what it observes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "host_run.h"

namespace ov::engine::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::SizeIs;

const Run& scenario(const std::string& name) {
    static std::map<std::string, Run> runs;
    auto found = runs.find(name);
    if (found == runs.end()) found = runs.emplace(name, run_host({.scene = "res://" + name + ".tscn"})).first;
    return found->second;
}

std::vector<std::string> errors_naming(const Run& run, std::string_view function) {
    std::vector<std::string> out;
    for (const auto& line : run.containing(function))
        if (line.find("ERROR") != std::string::npos) out.push_back(line);
    return out;
}

TEST(Binding, MethodsTakeAndReturnEachKindOfValueByName) {
    const Run& run = scenario("calls");
    ASSERT_EQ(run.exit_code, 0) << run.text();
    EXPECT_THAT(run.lines, IsSupersetOf({"add 5", "halve 1.5", "greet hello pilot", "swap 2 1", "invert 0.75 0.5 0 1",
                                         "tag go!", "tally 2 1 shared 2", "index 3 5", "doubled 2 4 6", "identity 7",
                                         "narrow 7", "partner true", "extra 40"}))
        << run.text();
}

TEST(Binding, MethodsRefuseWrongArgumentsWithTheEngineCallError) {
    const Run& run = scenario("calls");
    EXPECT_THAT(run.lines, IsSupersetOf({
                               "wrong type: error 2 argument 0 expected 2",
                               "too few: error 4 argument 0 expected 2",
                               "too many: error 3 argument 0 expected 2",
                               "out of range: error 2 argument 0 expected 2",
                               "not a subject: error 2 argument 0 expected 24",
                           }))
        << run.text();
    // Only the out-of-range refusal is news to the caller: the engine does not know the parameter is 32-bit.
    EXPECT_THAT(errors_naming(run, "Subject.narrow"), Contains(HasSubstr("out of range")));
}

TEST(Binding, MethodsAnswerPointerCallsWithPlainValues) {
    const Run& run = scenario("calls");
    EXPECT_THAT(run.lines, IsSupersetOf({"ptr add 42", "ptr halve 2.5", "ptr greet hello typed", "ptr partner true",
                                         "ptr narrow out of range leaves 99"}))
        << run.text();
    EXPECT_THAT(errors_naming(run, "Subject.narrow"), SizeIs(2)) << run.text();
}

TEST(Binding, PropertiesGoThroughTheirAccessors) {
    const Run& run = scenario("properties");
    ASSERT_EQ(run.exit_code, 0) << run.text();
    EXPECT_THAT(run.lines, IsSupersetOf({
                               "speed 1.5",
                               "speed 4.0 field 4",
                               "level 9 changes 1",  // the class's own setter ran
                               "set_level out of range: error 2 argument 0 expected 2",
                               "title start",
                               "title renamed get_title renamed",
                               "texture null true",
                               "texture true held PlaceholderTexture2D",
                               "texture cleared true",
                           }))
        << run.text();
    // An int32 property refuses a value outside its range and keeps the one it had.
    EXPECT_EQ(run.containing("level 9 changes 1").size(), 2U) << run.text();
}

TEST(Binding, SignalsReachRegisteredMethodsAndCallables) {
    const Run& run = scenario("signals");
    ASSERT_EQ(run.exit_code, 0) << run.text();
    EXPECT_THAT(run.lines, IsSupersetOf({"heard 2.5", "callable 2.5"})) << run.text();
}

TEST(Binding, AFailureIsReportedUnderItsFunctionAndFailsOnlyThatCall) {
    const Run& run = scenario("failures");
    ASSERT_EQ(run.exit_code, 0) << run.text();
    EXPECT_THAT(run.lines, IsSupersetOf({"fail: error 1 argument 0 expected 0", "after fail add 2",
                                         "after ptr fail add 4", "callable result nil true"}))
        << run.text();
    EXPECT_THAT(errors_naming(run, "Subject.fail"), IsSupersetOf({HasSubstr("boom"), HasSubstr("quietly")}));
    EXPECT_THAT(errors_naming(run, "Driver.thrower"), Contains(HasSubstr("callable refused")));
}

TEST(Binding, CallbacksRunAndTheFrameAfterAFailingOneRunsToo) {
    const Run& run = scenario("callbacks");
    ASSERT_EQ(run.exit_code, 0) << run.text();
    EXPECT_THAT(run.lines,
                IsSupersetOf({"frame 4: ready 1 processed 3 physics true inputs 1 key 49 draws true delta true",
                              "frame 7: processed 6", "frame 8: processed 7"}))
        << run.text();
    EXPECT_THAT(errors_naming(run, "Subject._process"), SizeIs(3)) << run.text();
}

TEST(Binding, AHandleToAFreedObjectReadsAsEmpty) {
    const Run& run = scenario("handles");
    ASSERT_EQ(run.exit_code, 0) << run.text();
    EXPECT_THAT(run.lines, IsSupersetOf({"friend Friend alive true", "made subject alive true class Subject",
                                         "destroyed subject alive false found true",
                                         "after free alive false name '' handle false property null true"}))
        << run.text();
}

TEST(Binding, ScenesAreHeldAndAMissingOneIsAskedForNotLoaded) {
    const Run& run = scenario("scenes");
    ASSERT_EQ(run.exit_code, 0) << run.text();
    EXPECT_THAT(run.lines, IsSupersetOf({"part Part", "same scene held true", "missing false", "missing again false",
                                         "wrong root false"}))
        << run.text();
    EXPECT_THAT(run.containing("no scene at res://none.tscn"), SizeIs(1)) << run.text();
}

TEST(Binding, TwoClassesOfOneNameStopRegistration) {
    Run run = run_host({.library = "libov_engine_testlib_twins.so", .scene = "res://empty.tscn", .flags = {"--quit"}});
    EXPECT_THAT(run.lines, Contains(HasSubstr("two classes are named Twin"))) << run.text();
}

}  // namespace
}  // namespace ov::engine::testing
