#pragma once
// The scenario runner: a node that plays one scripted, unattended session of the client and reports its result.
//
// Its ready reads the JSON file named by OV_E2E_CONFIG, builds the scenario it names, finds the "World" and
// "NetworkSocket" autoloads and adds an interface controller in test mode, which logs in on its own. Each frame
// then steps the scenario once. The first pass or failure prints one line, "TEST_PASS:<id>" or
// "TEST_FAIL:<id>:<message>", and from then on every frame asks the engine to quit with 0 or 1. A broken set-up is
// a failed test like any other, never an engine error.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "e2e/scenario.h"
#include "engine/engine.h"
#include "net/socket/network_socket.h"
#include "ui/ui_controller.h"
#include "world/world.h"

namespace ov {

class OvE2EScenario : public engine::Extension<engine::Node2D> {
public:
    OvE2EScenario();
    ~OvE2EScenario();
    static void bind(engine::Class<OvE2EScenario>& c);

    void ready();
    void process(double delta);
    // Advances the scenario by dt seconds; true once the test is settled, and on every call after that.
    bool step(float dt);
    std::int32_t exit_code() const { return exit_code_; }

private:
    void fail(const std::string& message);
    void progress_line(float dt) const;

    std::optional<engine::Handle<OvWorld>> world_;
    std::optional<engine::Handle<OvNetworkSocket>> socket_;
    std::optional<engine::Handle<OvUiController>> ui_;
    std::string scenario_id_;
    std::string role_;
    std::string actor_username_;
    std::string test_id_;
    std::int64_t zone_id_ = 200;
    std::unique_ptr<e2e::Scenario> scenario_;
    float elapsed_ = 0.0F;
    std::int32_t exit_code_ = 1;
    bool done_ = false;
    // The server's last error as caught at the start of a step, until a scenario takes it.
    std::string server_error_;
};

}  // namespace ov
