// "smoke": the client logs in and its player is present, docked or flying, within 45 s.
#include <fmt/format.h>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

class LoginSmoke final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        // Presence first: a login seen on the very step that crosses the limit still passes.
        if (local_player_present(ctx)) return Pass{};
        if (ctx.elapsed > login_limit) return fail(fmt::format("login did not complete within {:.1f}s", login_limit));
        return Running{};
    }

    float login_limit = 45.0F;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_smoke() { return std::make_unique<LoginSmoke>(); }

}  // namespace ov::e2e
