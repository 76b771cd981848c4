// "0004": a second hull bought into hangar slot 1 lowers the funds and sold again raises them, leaving slot 0
// alone; selling the last hull is refused by the server with "CannotSellLastShip", slot 0 and the funds unchanged.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// Each sale or purchase is a pair of phases: one sends the request, the next polls the hangar or
// the server error until the result shows or time runs out.
enum class Phase : std::uint8_t {
    DockHome,
    AwaitDocked,
    CheckStarter,
    BuyShipB,
    AwaitShipB,
    SellShipB,
    AwaitSaleB,
    SellLastShip,
    AwaitRefusal,
};

constexpr const char* kStarter = "human_scout";
constexpr const char* kHullB = "human_hornet";

class ShipBuySell final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, 60.0F, [&] { return fmt::format("timeout at {:.1f}s", ctx.elapsed); }))
            return *ended;
        switch (clock.phase) {
            case Phase::DockHome:
                // Two ways on are handed over: CheckStarter, or AwaitDocked, which leads to
                // CheckStarter itself.
                return dock_home(ctx, clock, Phase::CheckStarter, Phase::AwaitDocked);
            case Phase::AwaitDocked:
                return await_docked(ctx, clock, Phase::CheckStarter);
            case Phase::CheckStarter: {
                const std::string def = hangar_ship_def_at(ctx, 0);
                // Fixes the starting state. The later tests that slot 0 still holds the starter
                // mean something only if it held it at the outset.
                if (def != kStarter)
                    return fail(fmt::format("expected starter '{}' in slot 0, got '{}'", kStarter, def));
                funds_before = account_funds(ctx);
                return clock.go(Phase::BuyShipB);
            }
            case Phase::BuyShipB:
                buy_ship_into(ctx, kHullB, 1);
                return clock.go(Phase::AwaitShipB);
            case Phase::AwaitShipB:
                // The hull showing up in slot 1 is the signal that the purchase went through, and
                // the funds are judged in that same step, without a further wait.
                if (hangar_ship_def_at(ctx, 1) == kHullB) {
                    funds_after_buy = account_funds(ctx);
                    // Any decrease will do, as the price is not checked: 1000 to 800 passes, 1000
                    // to 1000 fails.
                    if (funds_after_buy >= funds_before)
                        return fail(
                            fmt::format("buy B did not deduct funds: {}\u2192{}", funds_before, funds_after_buy));
                    return clock.go(Phase::SellShipB);
                }
                if (clock.over(6.0F)) return fail("buy B did not land");
                return Running{};
            case Phase::SellShipB:
                (void)take_last_server_error(ctx);
                sell_hangar_ship(ctx, 1);
                return clock.go(Phase::AwaitSaleB);
            case Phase::AwaitSaleB:
                if (hangar_ship_def_at(ctx, 1).empty()) {
                    funds_after_sell = account_funds(ctx);
                    // Compared with the funds after the purchase, not with those at the start, so
                    // a partial refund passes: 1000, then 800, then 900 is accepted, while staying
                    // at 800 fails.
                    if (funds_after_buy >= funds_after_sell)
                        return fail(fmt::format("sell did not credit: {}\u2192{}", funds_after_buy, funds_after_sell));
                    // Guards against a sale that clears slot 1 but also touches the other slot,
                    // which would spoil the last-ship test that follows.
                    if (hangar_ship_def_at(ctx, 0) != kStarter) return fail("sell B mutated slot 0");
                    return clock.go(Phase::SellLastShip);
                }
                if (clock.over(6.0F)) return fail("sell B did not clear slot 1");
                return Running{};
            // Any error still pending is taken and dropped before the request, so that
            // AwaitRefusal does not judge an answer to something earlier.
            case Phase::SellLastShip:
                (void)take_last_server_error(ctx);
                sell_hangar_ship(ctx, 0);
                return clock.go(Phase::AwaitRefusal);
            case Phase::AwaitRefusal: {
                // An empty string means no answer yet and keeps the phase waiting, for up to 5 s.
                const std::string err = take_last_server_error(ctx);
                if (err == "CannotSellLastShip") {
                    if (hangar_ship_def_at(ctx, 0) != kStarter) return fail("last-ship reject but slot 0 emptied");
                    // The funds must equal the value after the first sale exactly; a refusal that
                    // still paid out or charged something fails.
                    if (account_funds(ctx) == funds_after_sell) return Pass{};
                    return fail("last-ship reject but funds changed");
                }
                // Any other error ends the run at once with its text, instead of being hidden
                // behind the timeout.
                if (!err.empty()) return fail(fmt::format("expected {}, got '{}'", "CannotSellLastShip", err));
                if (clock.over(5.0F)) return fail("server did not reject sell-last");
                return Running{};
            }
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    std::int64_t funds_after_buy = 0;
    std::int64_t funds_after_sell = 0;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0004() { return std::make_unique<ShipBuySell>(); }

}  // namespace ov::e2e
