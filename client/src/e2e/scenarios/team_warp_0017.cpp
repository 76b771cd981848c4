// "0017": a team chosen before a warp survives the zone transfer. The pilot takes team 3, flies through the gate of
// the starting zone and is still on team 3 in zone 300.
#include <fmt/format.h>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// Undock and AwaitUndocked are skipped when the pilot is already flying; FlyToGate to
// AwaitDestZone are driven together by warp_to_next_zone.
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
constexpr float kLimit = 100.0F;

class TeamWarp final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, kLimit, [] { return fmt::format("timeout at {:.1f}s", kLimit); }))
            return *ended;
        switch (clock.phase) {
            case Phase::Start:
                // Needed for the undocking wait alone. It is not read again after the transfer,
                // and the team check does not use it.
                player_id = get_local_player_id(ctx);
                return clock.go(Phase::SetTeam);
            case Phase::SetTeam:
                set_local_ship_team(ctx, kTeam);
                return clock.go(Phase::Settle);
            case Phase::Settle:
                // A plain wait of two seconds between asking for the team and leaving. The team
                // itself is not checked here, so a request that had no effect shows up in
                // CheckTeam.
                if (clock.phase_timer < 2.0F) return Running{};
                return clock.go(is_docked(ctx) ? Phase::Undock : Phase::FlyToGate);
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                return await_flying(ctx, clock, player_id, Phase::FlyToGate, 5.0F, "undock failed");
            case Phase::FlyToGate:
            case Phase::UseGate:
            case Phase::AwaitSpinupStart:
            case Phase::AwaitSpinupComplete:
            case Phase::AwaitDestZone:
                // The two callbacks are the scenario's own share of the warp: the first words the
                // failure from the ship's position, the second picks the phase that follows
                // arrival.
                return warp_to_next_zone(
                    ctx, clock, "no warp gate in starting zone",
                    [](float x, float y) {
                        return fmt::format("try_use_nearest_warp_gate=false at ship=({:.0f},{:.0f})", x, y);
                    },
                    [&] { return clock.go(Phase::CheckTeam); });
            case Phase::CheckTeam:
                // Expects the same constant that SetTeam sent. Success leads to Done, so Pass is
                // returned from a later step.
                return await_team(ctx, clock, kTeam, Phase::Done, "team after warp: expected {}, got {}",
                                  "team still {} after {:.1f}s in zone 300");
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
