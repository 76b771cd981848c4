// "0015": cargo bought in the starting zone survives a warp-gate transit and sells in zone 300 at a profit.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// The values index kPhaseNames, so the order of the two lists must stay the same.
enum class Phase : std::uint8_t {
    AwaitLogin,
    Buy,
    AwaitBuy,
    Undock,
    AwaitUndocked,
    FlyToGate,
    UseGate,
    AwaitSpinupStart,
    AwaitSpinupComplete,
    AwaitDestZone,
    FlyToDstStation,
    Dock,
    AwaitDocked,
    Sell,
    AwaitSell,
};

// Laid out four to a row but still one name per Phase value, in enum order: Buy is 1 and reads
// "Buy", FlyToGate is 5 and reads "FlyToGate".
constexpr const char* kPhaseNames[] = {
    "AwaitLogin",          "Buy",           "AwaitBuy",        "Undock",
    "AwaitUndocked",       "FlyToGate",     "UseGate",         "AwaitSpinupStart",
    "AwaitSpinupComplete", "AwaitDestZone", "FlyToDstStation", "Dock",
    "AwaitDocked",         "Sell",          "AwaitSell",
};

constexpr const char* kGood = "food";
// Used for the purchase, the check after the transit and the sale, so changing it here keeps all
// three in step.
constexpr std::int64_t kQuantity = 10;
constexpr float kLimit = 120.0F;

class CrossZoneTrade final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.tick(ctx, kLimit, [&] {
                return fmt::format("timeout at {:.1f}s phase={}", ctx.elapsed,
                                   kPhaseNames[static_cast<std::size_t>(clock.phase)]);
            }))
            return *ended;
        // Only the login waits for the pilot: the later phases run on through the reconnect to zone 300.
        if (clock.phase == Phase::AwaitLogin && !local_player_present(ctx)) return Running{};
        switch (clock.phase) {
            case Phase::AwaitLogin:
                // Trading needs a station, so being logged in is not enough: the pilot must also
                // be docked before the purchase is sent. This check is reached only when the pilot
                // is present.
                if (is_docked(ctx)) return clock.go(Phase::Buy);
                if (clock.over(10.0F)) return fail("did not log in docked within 10s");
                return Running{};
            case Phase::Buy:
                // Taken before the request goes out, so that the debit can be proved against it in
                // AwaitBuy.
                funds_before = account_funds(ctx);
                call_socket(ctx, "send_trade_buy", docked_at(ctx), std::string(kGood), kQuantity);
                return clock.go(Phase::AwaitBuy);
            case Phase::AwaitBuy: {
                const std::int64_t held = hold(ctx);
                // The match is exact, so the hold must have no food at the start: with 2 units
                // already aboard, the purchase would give 12 and this phase would run into its
                // time limit.
                if (held == kQuantity) {
                    funds_after_buy = account_funds(ctx);
                    // Only the direction of the change is tested, not the price. The balance is
                    // read on the step that first shows the full cargo, so the debit must be
                    // visible no later than the goods.
                    if (funds_after_buy < funds_before) return clock.go(Phase::Undock);
                    return fail(
                        fmt::format("buy did not debit funds: before={} after={}", funds_before, funds_after_buy));
                }
                // Reached only while the quantity is still wrong; the text carries the amount held
                // and the last server error, which tells a refused purchase from a slow one.
                if (clock.over(6.0F))
                    return fail(fmt::format("buy stuck at z200: qty={} err='{}'", held, take_last_server_error(ctx)));
                return Running{};
            }
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                // Here the docked flag alone decides; the phase does not ask whether the ship is
                // in the world yet.
                if (!is_docked(ctx)) return clock.go(Phase::FlyToGate);
                if (clock.over(5.0F)) return fail("undock did not settle");
                return Running{};
            case Phase::FlyToGate:
            case Phase::UseGate:
            case Phase::AwaitSpinupStart:
            case Phase::AwaitSpinupComplete:
            case Phase::AwaitDestZone:
                return warp_to_next_zone(
                    ctx, clock, "no warp gate found in z200",
                    [](float, float) { return std::string("try_use_nearest_warp_gate=false at gate"); },
                    [&]() -> StepOutcome {
                        // The cargo is counted again on arrival, before the flight to the station
                        // starts, so a loss in transit is reported as such and not as a failed
                        // sale later on.
                        const std::int64_t held = hold(ctx);
                        if (held == kQuantity) return clock.go(Phase::FlyToDstStation);
                        return fail(fmt::format("cargo did not survive transit: expected {} got {}", kQuantity, held));
                    });
            case Phase::FlyToDstStation:
            case Phase::Dock:
            case Phase::AwaitDocked:
                return dock_in_next_zone(ctx, clock, Phase::Sell);
            case Phase::Sell:
                // Sells the same amount that the arrival check has just confirmed, at the station
                // the pilot is docked at now, not the one where it was bought.
                call_socket(ctx, "send_trade_sell", docked_at(ctx), std::string(kGood), kQuantity);
                return clock.go(Phase::AwaitSell);
            case Phase::AwaitSell:
                // The baseline is the balance after the purchase, so the sale is measured alone.
                // With 1000 before, 900 after buying and 950 after selling, the figure to beat is
                // 900.
                return await_sold_in_next_zone(ctx, clock, kGood, funds_after_buy,
                                               "funds did not rise after sell: after_buy={} after_sell={}");
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    // Set once in AwaitBuy and kept through the zone change, because the sale at the far end is
    // compared with it.
    std::int64_t funds_after_buy = 0;
    PhaseClock<Phase> clock;

private:
    // Asks for the currently selected hangar slot on each call instead of remembering it, so the
    // count before and after the transit follows the active ship.
    static std::int64_t hold(const ScenarioCtx& ctx) {
        return hangar_cargo_qty(ctx, account_selected_slot(ctx), kGood);
    }
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0015() { return std::make_unique<CrossZoneTrade>(); }

}  // namespace ov::e2e
