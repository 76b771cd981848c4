// "0014": the trade loop across zones. The pilot mines an asteroid of the starting zone, gets the raw minerals
// into its cargo bay, warps to zone 300, docks at the station there and sells them for higher funds.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// The values index kPhaseNames, so a phase added or moved here needs the same change there.
enum class Phase : std::uint8_t {
    AwaitLogin,
    Undock,
    AwaitUndocked,
    AwaitAsteroid,
    AlignAndFire,
    AwaitCargo,
    PickupCargo,
    AwaitCargoBay,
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

// Kept in the order of Phase and with one entry for each value: a missing entry would shift the
// names in the timeout text, and the last phase would read past the end of the array.
constexpr const char* kPhaseNames[] = {
    "AwaitLogin",
    "Undock",
    "AwaitUndocked",
    "AwaitAsteroid",
    "AlignAndFire",
    "AwaitCargo",
    "PickupCargo",
    "AwaitCargoBay",
    "FlyToGate",
    "UseGate",
    "AwaitSpinupStart",
    "AwaitSpinupComplete",
    "AwaitDestZone",
    "FlyToDstStation",
    "Dock",
    "AwaitDocked",
    "Sell",
    "AwaitSell",
};

constexpr float kLimit = 120.0F;

class CrossZoneMining final : public Scenario {
public:
    // Each call works on the current phase only and hands back that phase's outcome, so the
    // scenario advances over many calls, with the clock holding its place between them.
    StepOutcome step(const ScenarioCtx& ctx) override {
        // The time limit is checked ahead of the phases, so it covers the whole run. The text is
        // passed as a callable that reads clock.phase when it runs, so it names the phase that was
        // stuck.
        if (auto ended = clock.tick(ctx, kLimit, [&] {
                return fmt::format("timeout at {:.1f}s phase={}", ctx.elapsed,
                                   kPhaseNames[static_cast<std::size_t>(clock.phase)]);
            }))
            return *ended;
        // Only the login waits for the pilot: the later states run on through the reconnect to zone 300.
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
                // These seven phases belong to the mining helper, which gets the clock to work
                // with; FlyToGate is where the scenario carries on once the minerals are aboard.
                return mining.step(ctx, clock, Phase::FlyToGate);
            case Phase::FlyToGate:
            case Phase::UseGate:
            case Phase::AwaitSpinupStart:
            case Phase::AwaitSpinupComplete:
            case Phase::AwaitDestZone:
                return warp_to_next_zone(
                    ctx, clock, "no warp gate found in z200",
                    [](float, float) { return std::string("try_use_nearest_warp_gate=false at gate"); },
                    [&] { return clock.go(Phase::FlyToDstStation); });
            case Phase::FlyToDstStation:
            case Phase::Dock:
            case Phase::AwaitDocked:
                return dock_in_next_zone(ctx, clock, Phase::Sell);
            case Phase::Sell:
                // The balance has to be read before the sale goes out, because AwaitSell compares
                // against it; read later, it could already contain the proceeds.
                funds_before = account_funds(ctx);
                // The amount sold is the one the mining run recorded, not a fixed number, so it
                // follows what was really gathered.
                call_socket(ctx, "send_trade_sell", docked_at(ctx), std::string(kRawMinerals), mining.mined);
                return clock.go(Phase::AwaitSell);
            case Phase::AwaitSell:
                return await_sold_in_next_zone(ctx, clock, kRawMinerals, funds_before,
                                               "funds did not increase across cross-zone sell: before={} after={}");
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    MiningRun mining;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0014() { return std::make_unique<CrossZoneMining>(); }

}  // namespace ov::e2e
