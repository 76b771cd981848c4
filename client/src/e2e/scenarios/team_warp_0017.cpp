// "0017": a team chosen before a warp survives the zone transfer. The pilot takes team 3, flies through the gate of
// the starting zone and is still on team 3 in zone 300.
#include <fmt/format.h>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

enum class Phase : std::uint8_t {
    Start,
    SetTeam,
    Settle,
    Undock,
    AwaitUndocked,
    FlyToGate,
    UseGate,
    AwaitSpinupStart,
    AwaitSpinupComplete,
    AwaitDestZone,
    CheckTeam,
    Done,
};

constexpr std::int64_t kTeam = 3;
constexpr std::int64_t kDestZone = 300;
constexpr float kLimit = 100.0F;

class TeamWarp final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        clock.phase_timer += ctx.dt;
        if (ctx.elapsed > kLimit) return fail(fmt::format("timeout at {:.1f}s", kLimit));
        if (!local_player_present(ctx)) return Running{};
        switch (clock.phase) {
            case Phase::Start:
                player_id = get_local_player_id(ctx);
                return clock.go(Phase::SetTeam);
            case Phase::SetTeam:
                set_local_ship_team(ctx, kTeam);
                return clock.go(Phase::Settle);
            case Phase::Settle:
                if (clock.phase_timer < 2.0F) return Running{};
                return clock.go(is_docked(ctx) ? Phase::Undock : Phase::FlyToGate);
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                if (!is_docked(ctx) && ship_exists(ctx, player_id)) return clock.go(Phase::FlyToGate);
                if (clock.over(5.0F)) return fail("undock failed");
                return Running{};
            case Phase::FlyToGate:
                if (!fly_to_nearest_gate(ctx)) return fail("no warp gate in starting zone");
                return clock.go(Phase::UseGate);
            case Phase::UseGate: {
                if (clock.phase_timer < 0.5F) return Running{};
                const float x = local_ship_x(ctx), y = local_ship_y(ctx);
                if (try_use_nearest_warp_gate(ctx)) return clock.go(Phase::AwaitSpinupStart);
                return fail(fmt::format("try_use_nearest_warp_gate=false at ship=({:.0f},{:.0f})", x, y));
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
                if (connected_zone_id(ctx) == kDestZone) return clock.go(Phase::CheckTeam);
                if (clock.over(15.0F))
                    return fail(
                        fmt::format("expected reconnect to zone 300; connected_zone_id={}", connected_zone_id(ctx)));
                return Running{};
            case Phase::CheckTeam: {
                const std::int64_t team = local_ship_team(ctx);
                if (team == kTeam) return clock.go(Phase::Done);
                if (team >= 1) return fail(fmt::format("team after warp: expected {}, got {}", kTeam, team));
                if (clock.over(3.0F))
                    return fail(fmt::format("team still {} after {:.1f}s in zone 300", team, clock.phase_timer));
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

std::unique_ptr<Scenario> make_scenario_0017() { return std::make_unique<TeamWarp>(); }

}  // namespace ov::e2e
