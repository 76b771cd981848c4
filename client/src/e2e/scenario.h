#pragma once
// The contract between the scenario runner and its scenarios, and the catalogue that builds one by id.
//
// A scenario is a small state machine stepped once a frame. A step never waits: it looks at the client world,
// acts, and returns Running until it can say Pass or Fail; whatever it asked for arrives on later frames.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "engine/engine.h"
#include "net/socket/network_socket.h"
#include "world/world.h"

namespace ov::e2e {

// What one step sees. Valid for that step only.
struct ScenarioCtx {
    std::string_view actor_username;
    engine::Handle<OvWorld> world;
    engine::Handle<OvNetworkSocket> socket;
    std::int64_t zone_id = 200;
    float elapsed = 0;  // since the scenario started, this step's dt included
    float dt = 0;
    // The last server error as the runner caught it at the start of this step. The docked screen takes the world's
    // error every frame to show it, so the runner keeps its own copy for take_last_server_error.
    std::string* server_error = nullptr;
};

struct Running {};
struct Pass {};
struct Fail {
    std::string message;
};
using StepOutcome = std::variant<Running, Pass, Fail>;

class Scenario {
public:
    virtual ~Scenario() = default;
    virtual StepOutcome step(const ScenarioCtx& ctx) = 0;
};

// A new scenario in its initial state for one of the catalogue's ids, matched exactly; none for any other text.
std::unique_ptr<Scenario> make_scenario(std::string_view id);

}  // namespace ov::e2e
