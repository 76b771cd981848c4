/*
 * Drives one unattended test session from its set-up to its exit code. ready fills the fields from
 * the JSON config and looks up the nodes; process then hands each frame's time to step, which
 * builds a new context, runs the scenario and reads its outcome. done_ is the latch they share: a
 * failure in ready sets it too, so the next process skips the scenario and goes straight to
 * quitting. server_error_ carries a caught error from frame to frame until a scenario takes it.
 */
#include "e2e/e2e_scenario.h"

#include <cmath>
#include <limits>
#include <utility>
#include <variant>

#include "entities/scene_loading.h"
#include "net/socket/network_socket.h"
#include "ui/ui_controller.h"
#include "world/world.h"

namespace ov {

OV_CLASS(OvE2EScenario);

namespace {

constexpr const char* kConfigVariable = "OV_E2E_CONFIG";
constexpr const char* kMapsScene = "res://scenes/ui/maps.tscn";

// The fallback stands in for a value of the wrong type as well as for an absent key: a test_id
// written as the number 12 reads as "unknown", not "12".
std::string text_or(const engine::Dictionary& config, const char* key, std::string fallback) {
    const engine::Variant value = config.get(key);
    if (value.type() != engine::Type::String) return fallback;
    return engine::as<std::string>(value);
}

// The engine's JSON reader gives every number as a float; an integer value is taken as it is, a float truncated
// toward zero and held within the 64-bit range.
std::int64_t zone_or(const engine::Dictionary& config, const char* key, std::int64_t fallback) {
    const engine::Variant value = config.get(key);
    if (value.type() == engine::Type::Int) return engine::as<std::int64_t>(value);
    if (value.type() != engine::Type::Float) return fallback;
    const double number = engine::as<double>(value);
    // NaN would pass both range checks below, and casting it to an integer is undefined. It gives
    // 0 here, not the fallback.
    if (std::isnan(number)) return 0;
    // As a double this literal is 2^63, the first value that no longer fits, hence >=. Only
    // numbers inside the range reach the cast below: 200.9 becomes 200.
    if (number >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (number <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(number);
}

// Whole tens of seconds, as a 32-bit count: truncated toward zero, NaN as 0, held within the 32-bit range.
std::int32_t tens_of_seconds(float seconds) {
    // For example 47 s gives 4.7 and so 4; the count first changes at 50 s.
    const float tens = seconds / 10.0F;
    if (std::isnan(tens)) return 0;
    // The float literal rounds to 2147483648, one above the largest 32-bit value, so everything
    // that passes this test can be cast.
    if (tens >= 2147483647.0F) return std::numeric_limits<std::int32_t>::max();
    if (tens <= -2147483648.0F) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(tens);
}

}  // namespace

OvE2EScenario::OvE2EScenario() = default;
OvE2EScenario::~OvE2EScenario() = default;

void OvE2EScenario::bind(engine::Class<OvE2EScenario>& c) {
    c.describe(
        "Runs one scripted scenario of the client, unattended, and reports pass or fail.[br]At ready it reads the JSON "
        "file that the environment variable [code]OV_E2E_CONFIG[/code] names, finds the autoloads \"World\" and "
        "\"NetworkSocket\" and adds an interface controller in test mode, which logs in on its own; each frame then "
        "steps the scenario. The result is one printed line, [code]TEST_PASS:<id>[/code] or "
        "[code]TEST_FAIL:<id>:<message>[/code], after which the node asks the engine to quit with [method exit_code].");
    c.method<&OvE2EScenario::step>("step", "dt")
        .doc(
            "Advance the scenario by [code]dt[/code] seconds. Returns [code]true[/code] once the test is settled (pass "
            "or fail). [code]exit_code[/code] is 0 on pass, 1 on fail.");
    c.method<&OvE2EScenario::exit_code>("exit_code")
        .doc("Exit code to pass to [code]get_tree().quit()[/code]. 0 = pass, 1 = fail.");
    // The engine finds these two callbacks by their exact names; under another name they would not
    // run at start or on each frame.
    c.callback<&OvE2EScenario::ready>("_ready");
    c.callback<&OvE2EScenario::process>("_process");
}

// Settles the test as failed. The callers return right after it, and step does nothing once done_
// is set, so a single result line is printed.
void OvE2EScenario::fail(const std::string& message) {
    done_ = true;
    exit_code_ = 1;
    engine::print("TEST_FAIL:{}:{}", test_id_, message);
}

void OvE2EScenario::ready() {
    const std::string path = engine::OS::singleton().get_environment(kConfigVariable);
    if (path.empty()) return fail("OV_E2E_CONFIG env var not set");
    engine::Dictionary config;
    {
        // The file and the parser are needed only inside this block; the dictionary taken from
        // them is kept in config outside it.
        const engine::Ref<engine::FileAccess> file = engine::FileAccess::open(path, engine::FileAccess::kRead);
        if (!file) return fail("unable to read config at " + path);
        // Read quietly: text that is not JSON is this test's failure, not an engine error.
        const auto json = engine::make<engine::JSON>();
        if (json->parse(file->get_as_text()) != 0) return fail("unable to read config at " + path);
        const engine::Variant parsed = json->get_data();
        if (parsed.type() != engine::Type::Dictionary) return fail("unable to read config at " + path);
        config = engine::as<engine::Dictionary>(parsed);
    }
    // Read before the other keys so that the failures below carry the test's id. The failures
    // above are printed before any id is known.
    test_id_ = text_or(config, "test_id", "unknown");
    scenario_id_ = text_or(config, "scenario_id", "");
    role_ = text_or(config, "role", "actor");
    actor_username_ = text_or(config, "actor_username", "");
    zone_id_ = zone_or(config, "zone_id", 200);
    if (scenario_id_.empty()) return fail("scenario_id missing from config");

    // Built before the tree is searched, so a mistyped id is reported as such even where the
    // autoloads are missing too.
    std::unique_ptr<e2e::Scenario> made = e2e::make_scenario(scenario_id_);
    if (!made) return fail("unknown scenario_id: " + scenario_id_);
    scenario_ = std::move(made);

    if (!is_inside_tree()) return fail("no scene tree root");
    const engine::SceneTree tree = get_tree();
    if (!tree) return fail("no scene tree root");
    const engine::Window root = tree.get_root();
    if (!root) return fail("no scene tree root");

    // A node of another class under either name is a broken project, not a failed test.
    world_.reset();
    if (const engine::Node node = root.get_node_or_null("World")) {
        auto* world = engine::cast<OvWorld>(node);
        if (world == nullptr) throw std::logic_error("the node \"World\" is a " + node.get_class());
        world_ = engine::Handle<OvWorld>(world);
    }
    const engine::Node socket_node = root.get_node_or_null("NetworkSocket");
    if (!socket_node) {
        socket_.reset();
        return fail("one or more autoloads missing");
    }
    auto* socket = engine::cast<OvNetworkSocket>(socket_node);
    if (socket == nullptr) throw std::logic_error("the node \"NetworkSocket\" is a " + socket_node.get_class());
    socket_ = engine::Handle<OvNetworkSocket>(socket);
    // Reported only after the socket has been looked at, so a "NetworkSocket" of the wrong class
    // throws even when "World" is absent.
    if (!world_) return fail("one or more autoloads missing");

    const std::string username = text_or(config, "username", "");
    const std::string password = text_or(config, "password", "");
    const std::string ship_def = text_or(config, "test_ship_def", "human_hornet");
    auto* ui = engine::make<OvUiController>();
    // Has to come before add_child: entering the tree can run the controller's own ready at once,
    // and the login data must be in place by then.
    ui->e2e_configure(username, password, ship_def, zone_id_);
    add_child(*ui);
    ui_ = engine::Handle<OvUiController>(ui);
    // The sector and galaxy maps beside the interface, as the main scene holds them, opened by their keys.
    if (const auto maps = load_packed_scene(kMapsScene)) add_child(maps->instantiate());
}

void OvE2EScenario::progress_line(float dt) const {
    // Prints in the frame that crosses a multiple of ten seconds: with dt 0.05 and elapsed 10.02
    // the counts are 1 and 0, and in the next frame 1 and 1. One long frame over several multiples
    // prints once.
    if (tens_of_seconds(elapsed_) > tens_of_seconds(elapsed_ - dt))
        engine::print("[e2e] scenario={} role={} t={:.1f}", scenario_id_, role_, elapsed_);
}

bool OvE2EScenario::step(float dt) {
    // Keeps a settled result: the scenario is not stepped again and no second line is printed,
    // however often the engine or a script calls.
    if (done_) return true;
    elapsed_ += dt;
    progress_line(dt);
    // Both handles are set by ready, so this catches a step called before it. A handle can be
    // present while its node is gone, which is why the world is tested again below.
    if (!world_ || !socket_) {
        fail("autoloads unavailable at step time");
        return true;
    }
    // Caught before the interface's own frame, which would take it to show it.
    if (OvWorld* w = world_->get()) {
        std::string fresh = w->take_last_server_error();
        // An empty take leaves the stored error alone, so an error from an earlier frame stays
        // until a scenario asks for it; a newer one replaces it.
        if (!fresh.empty()) server_error_ = std::move(fresh);
    }
    // Rebuilt on each step with the current times. server_error points at the member itself, so a
    // take through the context also clears the runner's copy.
    const e2e::ScenarioCtx ctx{.actor_username = actor_username_,
                               .world = *world_,
                               .socket = *socket_,
                               .zone_id = zone_id_,
                               .elapsed = elapsed_,
                               .dt = dt,
                               .server_error = &server_error_};
    if (!scenario_) {
        fail("no scenario");
        return true;
    }
    e2e::StepOutcome outcome = scenario_->step(ctx);
    if (std::holds_alternative<e2e::Running>(outcome)) return false;
    if (std::holds_alternative<e2e::Pass>(outcome)) {
        done_ = true;
        exit_code_ = 0;
        engine::print("TEST_PASS:{}", test_id_);
        return true;
    }
    // With Running and Pass ruled out, Fail is what remains. A further outcome type would need its
    // own branch above, as std::get throws on a mismatch.
    fail(std::get<e2e::Fail>(outcome).message);
    return true;
}

void OvE2EScenario::process(double delta) {
    if (!step(static_cast<float>(delta))) return;
    // The scenario has just run and may have changed the tree, so the node checks that it is still
    // in one before asking for it.
    if (!is_inside_tree()) return;
    if (const engine::SceneTree tree = get_tree()) tree.quit(exit_code_);
}

}  // namespace ov
