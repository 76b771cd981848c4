// "0012": a warp-gate hop. The pilot uses the nearest gate of the starting zone, is reconnected to zone 300 and
// arrives there within reach of one of its gates.
#include <fmt/format.h>

#include <cmath>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

enum class Phase : std::uint8_t {
    Start,
    Undock,
    AwaitUndocked,
    FlyToGate,
    UseGate,
    AwaitSpinupStart,
    AwaitSpinupComplete,
    AwaitDestZone,
    CheckArrival,
    Done,
};

constexpr std::int64_t kDestZone = 300;
constexpr float kArrivalRadius = 500.0F;
constexpr float kLimit = 90.0F;

class WarpGateHop final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        clock.phase_timer += ctx.dt;
        if (ctx.elapsed > kLimit) return fail(fmt::format("warp-gate actor timeout {:.1f}s", kLimit));
        // While the link moves to the new zone the pilot is briefly absent; the state's timer keeps running.
        if (!local_player_present(ctx)) return Running{};
        switch (clock.phase) {
            case Phase::Start:
                player_id = get_local_player_id(ctx);
                return clock.go(docked_at(ctx) >= 0 ? Phase::Undock : Phase::FlyToGate);
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                if (docked_at(ctx) < 0 && ship_exists(ctx, player_id)) return clock.go(Phase::FlyToGate);
                if (clock.over(5.0F)) return fail("undock failed");
                return Running{};
            case Phase::FlyToGate:
                if (!fly_to_nearest_gate(ctx)) return fail("no warp gate found in starting zone");
                return clock.go(Phase::UseGate);
            case Phase::UseGate: {
                if (clock.phase_timer < 0.5F) return Running{};
                const float x = local_ship_x(ctx), y = local_ship_y(ctx);
                if (try_use_nearest_warp_gate(ctx)) return clock.go(Phase::AwaitSpinupStart);
                return fail(fmt::format("try_use_nearest_warp_gate=false at ship=({:.0f},{:.0f}) gate_count={} pid={}",
                                        x, y, warp_gate_count(ctx), get_local_player_id(ctx)));
            }
            case Phase::AwaitSpinupStart:
                if (is_warp_gate_spinning_up(ctx)) return clock.go(Phase::AwaitSpinupComplete);
                if (clock.over(3.0F)) return fail("WarpGateSpinupStarted never observed");
                return Running{};
            case Phase::AwaitSpinupComplete:
                if (!is_warp_gate_spinning_up(ctx)) return clock.go(Phase::AwaitDestZone);
                if (clock.over(8.0F)) return fail("spinup did not complete within window");
                return Running{};
            case Phase::AwaitDestZone:
                if (connected_zone_id(ctx) == kDestZone) return clock.go(Phase::CheckArrival);
                if (clock.over(15.0F))
                    return fail(
                        fmt::format("expected reconnect to zone 300; connected_zone_id={}", connected_zone_id(ctx)));
                return Running{};
            case Phase::CheckArrival: {
                const std::optional<float> d = distance_to_nearest_gate(ctx);
                if (!d) {
                    if (clock.over(5.0F)) return fail("no warp gate found in zone 300 after reconnect");
                    return Running{};
                }
                if (*d <= kArrivalRadius) return clock.go(Phase::Done);
                if (clock.over(5.0F))
                    return fail(fmt::format(
                        "arrived in zone 300 but {:.0f}u from the gate (ring radius {:.0f}u) — wrong-gate arrival", *d,
                        kArrivalRadius));
                return Running{};
            }
            case Phase::Done:
                return Pass{};
        }
        return Running{};
    }

    std::int64_t player_id = -1;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0012() { return std::make_unique<WarpGateHop>(); }

}  // namespace ov::e2e
