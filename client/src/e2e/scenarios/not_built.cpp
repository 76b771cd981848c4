// Catalogue entries whose scenarios are still being written: each fails at once, saying so.
#include <memory>
#include <string>
#include <utility>

#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// Stands in for a scenario under its catalogue id: the factory passes the id, and the first step
// call ends the run with a failure that names it. It reads nothing from the context and keeps no
// state but the id.
class NotBuilt final : public Scenario {
public:
    explicit NotBuilt(std::string id) : id_(std::move(id)) {}
    // For the id "0012" the text is "scenario 0012 is not built yet". Failing, rather than
    // passing, keeps an entry without checks from counting as a success.
    StepOutcome step(const ScenarioCtx&) override { return Fail{"scenario " + id_ + " is not built yet"}; }

private:
    std::string id_;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0011() { return std::make_unique<NotBuilt>("0011"); }
// The id is plain text that nothing compares with the function name, so the two have to be kept in
// step by hand.
std::unique_ptr<Scenario> make_scenario_0012() { return std::make_unique<NotBuilt>("0012"); }
std::unique_ptr<Scenario> make_scenario_0014() { return std::make_unique<NotBuilt>("0014"); }
std::unique_ptr<Scenario> make_scenario_0015() { return std::make_unique<NotBuilt>("0015"); }
std::unique_ptr<Scenario> make_scenario_0016() { return std::make_unique<NotBuilt>("0016"); }
std::unique_ptr<Scenario> make_scenario_0017() { return std::make_unique<NotBuilt>("0017"); }
std::unique_ptr<Scenario> make_scenario_0018() { return std::make_unique<NotBuilt>("0018"); }
std::unique_ptr<Scenario> make_scenario_0019() { return std::make_unique<NotBuilt>("0019"); }
std::unique_ptr<Scenario> make_scenario_0020() { return std::make_unique<NotBuilt>("0020"); }
std::unique_ptr<Scenario> make_scenario_0021() { return std::make_unique<NotBuilt>("0021"); }
std::unique_ptr<Scenario> make_scenario_0022() { return std::make_unique<NotBuilt>("0022"); }
std::unique_ptr<Scenario> make_scenario_0024() { return std::make_unique<NotBuilt>("0024"); }

}  // namespace ov::e2e
