// "0012": a warp-gate hop. The pilot uses the nearest gate of the starting zone, is reconnected to zone 300 and
// arrives there within reach of one of its gates.
#include <fmt/format.h>

#include <cmath>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// The undocking pair is optional, while the gate phases from FlyToGate to AwaitDestZone are
// handled as one group.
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

// The limit is inclusive: 500 units from the gate is an arrival, 501 is not yet.
constexpr float kArrivalRadius = 500.0F;
constexpr float kLimit = 90.0F;

class WarpGateHop final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, kLimit, [] { return fmt::format("warp-gate actor timeout {:.1f}s", kLimit); }))
            return *ended;
        switch (clock.phase) {
            case Phase::Start:
                player_id = get_local_player_id(ctx);
                // docked_at gives a negative number when the ship is not docked, so station 0
                // counts as docked; testing for non-zero would get that case wrong.
                return clock.go(docked_at(ctx) >= 0 ? Phase::Undock : Phase::FlyToGate);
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
                return warp_to_next_zone(
                    ctx, clock, "no warp gate found in starting zone",
                    [&](float x, float y) {
                        // Gate count and player id are fetched when the message is built, so they
                        // describe the moment of the failure.
                        return fmt::format(
                            "try_use_nearest_warp_gate=false at ship=({:.0f},{:.0f}) gate_count={} pid={}", x, y,
                            warp_gate_count(ctx), get_local_player_id(ctx));
                    },
                    [&] { return clock.go(Phase::CheckArrival); });
            case Phase::CheckArrival: {
                // Measured anew at each step, as gates and ship position may still be arriving
                // after the reconnect. No value means that no gate is known, which must be told
                // apart from a distance of 0.
                const std::optional<float> d = distance_to_nearest_gate(ctx);
                if (!d) {
                    if (clock.over(5.0F)) return fail("no warp gate found in zone 300 after reconnect");
                    return Running{};
                }
                if (*d <= kArrivalRadius) return clock.go(Phase::Done);
                // Shares its 5 s with the missing-gate case above, since the phase does not
                // change: if the first gate shows up after 4 s, about one second is left for the
                // distance to come within the radius.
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

    // Holds the id from before the hop; the message above asks for the current one instead.
    std::int64_t player_id = -1;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0012() { return std::make_unique<WarpGateHop>(); }

}  // namespace ov::e2e
