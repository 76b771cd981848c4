// "0013": the mining loop end to end. The local ship shoots an asteroid, the yield of "raw_minerals" reaches its
// cargo bay (picked up from a drop, or credited directly), and back at the home station it is sold for a higher
// balance.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// Runs a state machine: every step call first lets the clock end the run, then acts on the phase
// held in clock.phase. The mining phases all go to MiningRun, which works on the same clock and is
// given FlyToStation as the phase to continue with. MineAndSell handles the rest itself: it places
// the ship, docks, and offers mining.mined units for sale. The sale passes only when the bay reads
// zero and the balance is above funds_before, so that field has to be set before the sale is sent.
enum class Phase : std::uint8_t {
    AwaitLogin,
    Undock,
    AwaitUndocked,
    AwaitAsteroid,
    AlignAndFire,
    AwaitCargo,
    PickupCargo,
    AwaitCargoBay,
    FlyToStation,
    Dock,
    AwaitDocked,
    Sell,
    AwaitSell,
};

// Indexed by the numeric value of Phase in the timeout message, so both lists must keep the same
// order and length. FlyToStation has the value 8 and picks the ninth name.
constexpr const char* kPhaseNames[] = {
    "AwaitLogin",    "Undock",       "AwaitUndocked", "AwaitAsteroid", "AlignAndFire", "AwaitCargo", "PickupCargo",
    "AwaitCargoBay", "FlyToStation", "Dock",          "AwaitDocked",   "Sell",         "AwaitSell",
};

class MineAndSell final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.tick(ctx, 90.0F, [&] {
                return fmt::format("timeout at {:.1f}s phase={}", ctx.elapsed,
                                   kPhaseNames[static_cast<std::size_t>(clock.phase)]);
            }))
            return *ended;
        // Stands after clock.tick so that the 90 s limit is also checked while the player is still
        // absent.
        if (clock.phase == Phase::AwaitLogin && !local_player_present(ctx)) return Running{};
        switch (clock.phase) {
            case Phase::AwaitLogin:
                return clock.go(Phase::Undock);
            case Phase::Undock:
            case Phase::AwaitUndocked:
            case Phase::AwaitAsteroid:
            case Phase::AlignAndFire:
            case Phase::AwaitCargo:
            case Phase::PickupCargo:
            case Phase::AwaitCargoBay:
                return mining.step(ctx, clock, Phase::FlyToStation);
            case Phase::FlyToStation:
                set_local_ship_position(ctx, 3500.0F, 3500.0F, 0.0F);
                return clock.go(Phase::Dock);
            case Phase::Dock: {
                const std::int64_t station = nearest_station_id(ctx);
                if (station < 0) return fail("no station near spawn");
                dock_at(ctx, station);
                return clock.go(Phase::AwaitDocked);
            }
            case Phase::AwaitDocked:
                if (is_docked(ctx)) return clock.go(Phase::Sell);
                if (clock.over(5.0F)) return fail("dock did not settle at home base");
                return Running{};
            case Phase::Sell:
                // Read before the sale goes out, because AwaitSell needs the old balance to
                // compare with.
                funds_before = account_funds(ctx);
                call_socket(ctx, "send_trade_sell", docked_at(ctx), std::string(kRawMinerals), mining.mined);
                return clock.go(Phase::AwaitSell);
            case Phase::AwaitSell: {
                const std::int64_t left = raw_minerals_in_bay(ctx);
                if (left != 0) {
                    if (clock.over(6.0F))
                        return fail(fmt::format("sell did not complete: qty_remaining={} err='{}'", left,
                                                take_last_server_error(ctx)));
                    return Running{};
                }
                const std::int64_t after = account_funds(ctx);
                // Judged on the first step that sees an empty bay, with no further wait. An equal
                // balance is not enough: 500 before and 500 after fails.
                if (after > funds_before) return Pass{};
                return fail(fmt::format("funds did not increase: before={} after={}", funds_before, after));
            }
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    MiningRun mining;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0013() { return std::make_unique<MineAndSell>(); }

}  // namespace ov::e2e
