// The binding as the engine sees it: a test extension, loaded into the stand-in engine, whose classes are driven by
// the engine (calls by name, as untyped scripts make them) and by a driver node inside the extension (pointer calls,
// handles, scenes, callables), which prints what it observes.
#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "host/runtime.h"
#include "ov_host/host.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;
using ::testing::SizeIs;
using HostVariant = ov::host::Variant;

ov::host::Options options(std::string scene, std::string library = OV_BINDING_LIB) {
    return {.project_dir = OV_BINDING_PROJECT, .library = std::move(library), .main_scene = std::move(scene)};
}

struct Played {
    bool started = false;
    int exit_code = -1;
    std::vector<std::string> prints, errors, warnings;
    int errors_at_exit = -1;  // leaks included

    std::vector<std::string> errors_naming(std::string_view function) const {
        std::vector<std::string> out;
        for (const auto& e : errors)
            if (e.find(function) != std::string::npos) out.push_back(e);
        return out;
    }
    std::string log() const {
        std::string out;
        for (const auto& p : prints) out += p + "\n";
        for (const auto& e : errors) out += "ERROR " + e + "\n";
        return out;
    }
};

// Plays one driver scenario to its end, its frames `delta` seconds apart.
Played play(const std::string& name, double delta = 1.0 / 60) {
    ov::host::Host host(options("res://" + name + ".tscn"));
    Played out;
    out.started = host.started();
    if (out.started) host.run_until_quit(delta, 30);
    out.exit_code = host.exit_code();
    out.errors_at_exit = host.shutdown();
    out.prints = host.prints();
    out.errors = host.errors_text();
    for (const auto& entry : host.log())
        if (entry.kind == ov::host::LogEntry::WARNING) out.warnings.push_back(entry.text);
    return out;
}

// Each scenario is played once and shared by the tests that read it.
const Played& scenario(const std::string& name) {
    static std::map<std::string, Played> played;
    if (auto found = played.find(name); found != played.end()) return found->second;
    return played.emplace(name, play(name)).first->second;
}

// The lines of `text` that begin with `start`.
std::size_t lines_starting(const std::string& text, std::string_view start) {
    std::size_t n = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        if (std::string_view(text).substr(at, end - at).starts_with(start)) ++n;
        at = end + 1;
    }
    return n;
}

TEST(Binding, MethodsTakeAndReturnEachKindOfValueByName) {
    const Played& run = scenario("calls");
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.prints, IsSupersetOf({"add 5", "halve 1.5", "greet hello pilot", "swap 2 1", "invert 0.75 0.5 0 1",
                                          "tag go!", "tally 2 1 shared 2", "index 3 5", "doubled 2 4 6", "identity 7",
                                          "narrow 7", "partner true", "extra 40"}))
        << run.log();
}

TEST(Binding, MethodsRefuseWrongArgumentsWithTheEngineCallError) {
    const Played& run = scenario("calls");
    EXPECT_THAT(run.prints, IsSupersetOf({
                                "wrong type: error 2 argument 0 expected 2",
                                "too few: error 4 argument 0 expected 2",
                                "too many: error 3 argument 0 expected 2",
                                "out of range: error 2 argument 0 expected 2",
                                "not a subject: error 2 argument 0 expected 24",
                            }))
        << run.log();
}

TEST(Binding, MethodsAnswerPointerCallsWithPlainValues) {
    const Played& run = scenario("calls");
    EXPECT_THAT(run.prints, IsSupersetOf({"ptr add 42", "ptr halve 2.5", "ptr greet hello typed", "ptr partner true",
                                          "ptr narrow out of range leaves 99"}))
        << run.log();
    // The engine cannot know that a parameter is 32-bit: both refusals of a wide value are reported by name.
    EXPECT_THAT(run.errors_naming("Subject.narrow"), SizeIs(2)) << run.log();
    EXPECT_EQ(run.errors_at_exit, static_cast<int>(run.errors.size())) << run.log();
    EXPECT_EQ(run.exit_code, 0);
}

TEST(Binding, PropertiesGoThroughTheirAccessors) {
    const Played& run = scenario("properties");
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.prints, IsSupersetOf({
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
        << run.log();
    // An int32 property refuses a value outside its range and keeps the one it had.
    EXPECT_EQ(std::count(run.prints.begin(), run.prints.end(), "level 9 changes 1"), 2) << run.log();
}

TEST(Binding, ScriptsReachMethodsAndPropertiesByName) {
    ov::host::Host host(options("res://subject.tscn"));
    ASSERT_TRUE(host.started());
    host.step();
    EXPECT_EQ(host.call("/root/Subject", "add", {HostVariant(40), HostVariant(2)}).inum(), 42);
    EXPECT_EQ(host.call("/root/Subject", "extra", {HostVariant(3)}).inum(), 30);  // from a second block
    EXPECT_EQ(host.get("/root/Subject", "speed").num(), 1.5);
    EXPECT_TRUE(host.set("/root/Subject", "level", HostVariant(12)));
    EXPECT_EQ(host.call("/root/Subject", "get_level").inum(), 12);
    EXPECT_EQ(host.get("/root/Subject", "level_changes").inum(), 1);
    EXPECT_EQ(host.get("/root/Subject", "title").text(), "start");
    EXPECT_EQ(host.errors(), 0) << testing::PrintToString(host.errors_text());
    host.set("/root/Subject", "level", HostVariant(int64_t{3'000'000'000}));
    EXPECT_EQ(host.get("/root/Subject", "level").inum(), 12);
    EXPECT_EQ(host.get("/root/Subject", "level_changes").inum(), 1);
    EXPECT_GE(host.errors(), 1);
    host.clear_log();
    EXPECT_EQ(host.shutdown(), 0) << testing::PrintToString(host.errors_text());
}

TEST(Binding, SignalsReachRegisteredMethodsAndCallables) {
    const Played& run = scenario("signals");
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.prints, IsSupersetOf({"heard 2.5", "callable 2.5"})) << run.log();
    EXPECT_EQ(run.errors_at_exit, 0) << run.log();
}

TEST(Binding, AFailureIsReportedUnderItsFunctionAndFailsOnlyThatCall) {
    const Played& run = scenario("failures");
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.prints, IsSupersetOf({"fail: error 1 argument 0 expected 0", "after fail add 2",
                                          "after ptr fail add 4", "callable result nil true"}))
        << run.log();
    EXPECT_THAT(run.errors_naming("Subject.fail"), IsSupersetOf({HasSubstr("boom"), HasSubstr("quietly")}))
        << run.log();
    EXPECT_THAT(run.errors_naming("Driver.thrower"), Contains(HasSubstr("callable refused"))) << run.log();
}

TEST(Binding, AFailureThatNamesItsPlaceInTheSourceIsReportedWithIt) {
    const Played& run = scenario("failures");
    EXPECT_THAT(run.prints, Contains("look_up: error 1 argument 0 expected 0")) << run.log();
    EXPECT_THAT(run.errors_naming("Subject.look_up"),
                ElementsAre(HasSubstr("Invalid definition ID. (at core/src/def/registry:108:5)")))
        << run.log();
}

TEST(Binding, AHeldObjectRefusesACallBackFromItsOwnSignalAndIsFreeAgainAfterAFailure) {
    const Played& run = scenario("failures");
    // Only the outer pokes count: the nested ones were refused before they ran, and the failure let go of the hold.
    EXPECT_THAT(run.prints, IsSupersetOf({"nested poke: error 1 argument 0 expected 0",
                                          "nested count: error 1 argument 0 expected 0",
                                          "held fail: error 1 argument 0 expected 0", "held pokes 2"}))
        << run.log();
    EXPECT_THAT(run.errors_naming("Held.poke"), Contains(HasSubstr("refused: Held is still in Held.poke")))
        << run.log();
    EXPECT_THAT(run.errors_naming("Held.count"), Contains(HasSubstr("refused: Held is still in Held.poke")))
        << run.log();
}

TEST(Binding, AnObjectTheEngineCannotMakeFailsItsConstructionWithTheFixedText) {
    const Played& run = scenario("failures");
    EXPECT_THAT(run.prints, Contains("unmakeable: the engine cannot make a Unmakeable")) << run.log();
    EXPECT_THAT(run.errors_naming("Unmakeable"),
                Contains("Unmakeable: Cannot construct Base; was object freed during initialization?"))
        << run.log();
}

TEST(Binding, CallbacksRunAndTheFrameAfterAFailingOneRunsToo) {
    const Played& run = scenario("callbacks");
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.prints,
                IsSupersetOf({"frame 4: ready 1 processed 3 physics true inputs 1 key 49 draws true delta true",
                              "frame 7: processed 6", "frame 8: processed 7"}))
        << run.log();
    EXPECT_THAT(run.errors_naming("Subject._process"), SizeIs(3)) << run.log();
    EXPECT_EQ(run.errors_at_exit, 3) << run.log();
}

TEST(Binding, AHandleToAFreedObjectReadsAsEmpty) {
    const Played& run = scenario("handles");
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.prints, IsSupersetOf({"friend Friend alive true", "made subject alive true class Subject",
                                          "destroyed subject alive false found true",
                                          "after free alive false name '' handle false property null true"}))
        << run.log();
    EXPECT_EQ(run.errors_at_exit, 0) << run.log();
}

TEST(Binding, ScenesAreHeldAndAMissingOneIsAskedForNotLoaded) {
    const Played& run = scenario("scenes");
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.prints, IsSupersetOf({"part Part", "same scene held true", "missing false", "missing again false",
                                          "wrong root false"}))
        << run.log();
    EXPECT_EQ(run.errors_at_exit, 0) << run.log();  // asking first: no load of a missing path, no leak at exit
    // A missing scene is told once, however often it is asked for; a scene that is there is never told of.
    EXPECT_THAT(run.warnings, Contains(HasSubstr("no scene at res://none.tscn")).Times(1))
        << testing::PrintToString(run.warnings);
    EXPECT_THAT(run.warnings, Not(Contains(HasSubstr("not a scene")))) << testing::PrintToString(run.warnings);
}

TEST(Binding, TheEnginesRandomDrawsFallInsideTheirRangesAndDiffer) {
    const Played& run = scenario("random");
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.prints, IsSupersetOf({"randf inside true spread true", "randf_range inside true spread true",
                                          "randi_range inside true spread true"}))
        << run.log();
}

TEST(Binding, ShutdownWorkJoinsThreadsAndReleasesValuesBeforeTheClassesGo) {
    const Played& run = scenario("shutdown");
    ASSERT_TRUE(run.started);
    // Last registered first; the failing piece is reported and the rest still run.
    EXPECT_THAT(run.prints, IsSupersetOf({"held value released", "worker joined, classes registered true"}))
        << run.log();
    auto released = std::find(run.prints.begin(), run.prints.end(), "held value released");
    auto joined = std::find(run.prints.begin(), run.prints.end(), "worker joined, classes registered true");
    EXPECT_LT(released, joined) << run.log();
    EXPECT_THAT(run.prints, Not(Contains("cancelled work ran"))) << run.log();
    EXPECT_THAT(run.errors_naming("shutdown: failing"),
                ElementsAre(HasSubstr("unknown failure"), HasSubstr("went wrong")))  // whatever was thrown
        << run.log();
    EXPECT_EQ(run.errors_at_exit, 2) << run.log();  // those failures alone: no leaked value
}

// The engine may be called from its main thread alone: what another thread warns of, or fails at, goes to standard
// error.
TEST(Binding, WarningsErrorsAndFailuresOfOtherThreadsGoToStandardError) {
    ::testing::internal::CaptureStderr();
    const Played run = play("warnings");
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(run.started);
    EXPECT_THAT(run.prints, Contains("warnings done")) << run.log();
    EXPECT_THAT(err, HasSubstr("WARNING: worker burst 0 (in "));
    EXPECT_THAT(err, HasSubstr("ERROR: worker error (in "));
    EXPECT_THAT(err, HasSubstr("ERROR: Driver.worker: worker failure\n"));
    EXPECT_THAT(run.warnings, Not(Contains(HasSubstr("worker")))) << run.log();
}

// The count of a burst that has stopped is written, once its second has passed, before the next warning from any
// place: no frame's work of the game's need come in between.
TEST(Binding, TheNextWarningWritesTheCountOfABurstWhoseSecondHasPassed) {
    const Played run = play("warnings", 0.25);  // the ninth frame at 2.25 s
    ASSERT_TRUE(run.started);
    const auto after = std::find(run.warnings.begin(), run.warnings.end(), "after the burst");
    ASSERT_NE(after, run.warnings.end()) << run.log();
    ASSERT_NE(after, run.warnings.begin()) << run.log();
    EXPECT_THAT(*(after - 1), testing::StartsWith("3 more like it suppressed (")) << run.log();
}

// The core's counts too: the frame's end writes the count of a burst of the core's once its second has passed, long
// before the session's end would.
TEST(Binding, TheFramesEndWritesTheCountOfABurstOfTheCoresOnceItsSecondHasPassed) {
    ::testing::internal::CaptureStderr();
    const Played run = play("core_counts");
    const std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(run.started);
    const std::size_t count = err.find("WARN: 3 more like it suppressed (");
    const std::size_t later = err.find("WARNING: a second later");
    ASSERT_NE(later, std::string::npos) << err;
    EXPECT_LT(count, later) << err;
}

// A library that the engine could not unload (a thread of it still running, here a hold of the test's own) is entered
// again by the next session, which starts with no warning held back by the one before: a burst from one place writes
// its first five lines each time, on the engine's thread, on another and in the core.
TEST(Binding, ASessionOfALibraryStillLoadedStartsWithNoWarningHeldBack) {
    void* kept = dlopen(OV_BINDING_LIB, RTLD_NOW);
    ASSERT_NE(kept, nullptr) << dlerror();
    for (int session = 0; session < 2; ++session) {
        ::testing::internal::CaptureStderr();
        const Played run = play("warnings");
        const std::string err = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(run.started) << session;
        EXPECT_EQ(std::count_if(run.warnings.begin(), run.warnings.end(),
                                [](const std::string& w) { return w.starts_with("main burst"); }),
                  5)
            << "session " << session << "\n"
            << run.log();
        EXPECT_EQ(lines_starting(err, "WARNING: worker burst"), 5U) << "session " << session << "\n" << err;
        EXPECT_EQ(lines_starting(err, "WARN: core burst"), 5U) << "session " << session << "\n" << err;
    }
    dlclose(kept);
}

// ---- Start-up ----

TEST(Startup, TheGameLibraryLoadsAndLeavesNothingBehind) {
    ov::host::Host host({.project_dir = OV_GAME_PROJECT, .library = OV_GAME_LIB, .main_scene = "-"});
    ASSERT_TRUE(host.started()) << testing::PrintToString(host.errors_text());
    host.step(1.0 / 60, 2);
    EXPECT_EQ(host.shutdown(), 0) << testing::PrintToString(host.errors_text());
}

TEST(Startup, ClassesRegisterWhetherTheEngineBeginsAtCoreOrAtScene) {
    for (int first_level : {0, 2}) {
        auto o = options("res://subject.tscn");
        o.first_level = first_level;
        ov::host::Host host(o);
        ASSERT_TRUE(host.started()) << first_level;
        host.step(1.0 / 60, 3);
        EXPECT_EQ(host.call("/root/Subject", "add", {HostVariant(1), HostVariant(2)}).inum(), 3) << first_level;
        EXPECT_EQ(host.get("/root/Subject", "readies").inum(), 1) << first_level;
        EXPECT_EQ(host.shutdown(), 0) << first_level << testing::PrintToString(host.errors_text());
    }
}

TEST(Startup, RefusesEnginesItCannotRunIn) {
    struct Case {
        const char* what;
        ov::host::Options options;
        const char* error;
        bool loads;
        const char* unregistered = "";  // a class of the library that must not exist
    };
    auto old = options("-");
    old.version_minor = 4;
    auto older = options("-");
    older.hidden_functions = {"get_godot_version2"};
    auto wide = options("-");
    wide.double_precision = true;
    const Case cases[] = {
        {"4.4", old, "needs Godot 4.5 or newer; this engine is 4.4.0", false},
        {"before 4.5's interface", older, "lacks get_godot_version2", false},
        {"double precision", wide, "double-precision", true, "Subject"},
        {"two classes of one name", options("-", OV_BINDING_TWINS_LIB), "two classes are named Twin", true, "Loner"},
    };
    for (const auto& c : cases) {
        ov::host::Host host(c.options);
        EXPECT_EQ(host.started(), c.loads) << c.what;
        EXPECT_THAT(host.errors_text(), Contains(HasSubstr(c.error))) << c.what;
        if (*c.unregistered != 0) {
            EXPECT_EQ(host.runtime().find_class(c.unregistered), nullptr) << c.what;
        }
        host.shutdown();
        if (c.loads) {
            EXPECT_EQ(host.errors(), 1) << c.what << testing::PrintToString(host.errors_text());
        }
    }
}

}  // namespace
