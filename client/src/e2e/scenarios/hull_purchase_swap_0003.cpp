// "0003": a second hull ("human_hornet") bought into hangar slot 1 takes money; making that slot active is
// acknowledged by the server; undocking then flies that hull.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// The phases come in pairs: one sends a request and moves on in the same step, the Await phase
// after it polls until the result shows or its own time limit ends the run. DockHome can go
// straight to BuyHull and skip AwaitDocked.
enum class Phase : std::uint8_t {
    DockHome,
    AwaitDocked,
    BuyHull,
    AwaitHull,
    SwapHull,
    AwaitSwap,
    Undock,
    AwaitUndocked
};

constexpr const char* kHull = "human_hornet";

class HullPurchaseSwap final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, 45.0F, [&] { return fmt::format("timeout at {:.1f}s", ctx.elapsed); }))
            return *ended;
        switch (clock.phase) {
            case Phase::DockHome:
                return dock_home(ctx, clock, Phase::BuyHull, Phase::AwaitDocked);
            case Phase::AwaitDocked:
                return await_docked(ctx, clock, Phase::BuyHull);
            case Phase::BuyHull:
                // Read before the purchase is sent, since AwaitHull can only tell that money was
                // taken by comparing with this balance.
                funds_before = account_funds(ctx);
                buy_ship_into(ctx, kHull, 1);
                return clock.go(Phase::AwaitHull);
            case Phase::AwaitHull: {
                const std::string def = hangar_ship_def_at(ctx, 1);
                // Both signs are needed in the same step. With 5000 before and 5000 now, a filled
                // slot alone keeps the phase waiting, and after 6 s the failure reports
                // funds_delta=0; a purchase that was paid for gives a negative delta.
                if (def == kHull && account_funds(ctx) < funds_before) return clock.go(Phase::SwapHull);
                if (clock.over(6.0F))
                    return fail(
                        fmt::format("buy stuck: slot='{}' funds_delta={}", def, account_funds(ctx) - funds_before));
                return Running{};
            }
            case Phase::SwapHull:
                swap_to_hangar_slot(ctx, 1);
                return clock.go(Phase::AwaitSwap);
            case Phase::AwaitSwap:
                if (account_selected_slot(ctx) == 1) return clock.go(Phase::Undock);
                if (clock.over(5.0F)) return fail("swap did not register");
                return Running{};
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked: {
                const bool docked = is_docked(ctx);
                const std::string hull = local_ship_def_id(ctx);
                if (!docked && hull == kHull) return Pass{};
                // Up to here a docked pilot or another hull only means waiting. At the limit the
                // two cases are told apart: still docked, or flying the wrong hull.
                if (clock.over(5.0F)) {
                    if (docked) return fail("still docked after undock");
                    return fail(fmt::format("undocked as '{}', expected '{}'", hull, kHull));
                }
                return Running{};
            }
        }
        return Running{};
    }

    std::int64_t funds_before = -1;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0003() { return std::make_unique<HullPurchaseSwap>(); }

}  // namespace ov::e2e
