// "0001-actor": undock, dock at the nearest station, undock again, the own ship in the world after each undock.
// Its other half, "0001-observer", watches this ship from a second client.
#include <fmt/format.h>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// The two undocks have separate phases because they lead to different places: the first to Settle
// and a docking, the second to Linger and the end.
enum class Phase : std::uint8_t {
    Start,
    Undock,
    AwaitUndocked,
    Settle,
    DockNearest,
    AwaitDocked,
    UndockAgain,
    AwaitUndockedAgain,
    Linger,
};

class DockCycleActor final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, kLimit, [] { return fmt::format("actor timeout {:.1f}s", kLimit); }))
            return *ended;
        switch (clock.phase) {
            case Phase::Start:
                // Stored once and used for both checks that the own ship is in the world.
                player_id = get_local_player_id(ctx);
                // A pilot who is already flying skips the first undock and goes straight to
                // Settle.
                return clock.go(is_docked(ctx) ? Phase::Undock : Phase::Settle);
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                return await_flying(ctx, clock, player_id, Phase::Settle, 5.0F, "actor: initial undock failed");
            case Phase::Settle:
                return clock.phase_timer >= 1.5F ? clock.go(Phase::DockNearest) : Running{};
            case Phase::DockNearest: {
                const std::int64_t station = nearest_station_id(ctx);
                // A negative id is the answer for no station, so it must be caught before it is
                // passed to dock_at.
                if (station < 0) return fail("actor: no station found");
                dock_at(ctx, station);
                return clock.go(Phase::AwaitDocked);
            }
            case Phase::AwaitDocked:
                // The second counts from the start of the phase, not from the docking: docked
                // after 0.4 s, the ship waits until 1.0 s; docked after 1.3 s, it leaves at once.
                // The stay gives the observer time to see the ship gone.
                if (is_docked(ctx)) return clock.phase_timer >= 1.0F ? clock.go(Phase::UndockAgain) : Running{};
                if (clock.over(5.0F)) return fail("actor: is_docked never became true");
                return Running{};
            case Phase::UndockAgain:
                undock(ctx);
                return clock.go(Phase::AwaitUndockedAgain);
            case Phase::AwaitUndockedAgain: {
                const bool docked = is_docked(ctx);
                const bool ship = ship_exists(ctx, player_id);
                // Both conditions must hold on the same step, since leaving the station and having
                // a ship in the world are separate facts.
                if (!docked && ship) return clock.go(Phase::Linger);
                // If both are wrong, still being docked is reported first.
                if (clock.over(5.0F))
                    return fail(docked ? "actor: still docked after undock" : "actor: ship missing after undock");
                return Running{};
            }
            case Phase::Linger:
                // The ship stays out a little longer, so the observer can see it return before
                // this side ends. Pass is wrapped in StepOutcome because the two branches of the
                // conditional need a common type.
                return clock.phase_timer >= 1.5F ? StepOutcome(Pass{}) : Running{};
        }
        return Running{};
    }

    static constexpr float kLimit = 60.0F;
    std::int64_t player_id = -1;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0001_actor() { return std::make_unique<DockCycleActor>(); }

}  // namespace ov::e2e
