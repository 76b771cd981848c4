// "0008": three times in a row, drop the zone link (the own ship leaves the world within 10 s) and enter the zone
// again with a new zone token (the player is back within 20 s).
#include <fmt/format.h>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// After AwaitLogin the other four form a loop, from Disconnect to AwaitSession and back. The
// timeout message prints the phase as a number, so 4 is AwaitSession.
enum class Phase : std::uint8_t { AwaitLogin, Disconnect, AwaitGone, Reenter, AwaitSession };

class ZoneReconnect final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        // One limit for all three rounds. The waits in a round add up to 30 s at most, 90 s in
        // all, so a stalled round is normally reported by its own limit first.
        if (auto ended = clock.tick(ctx, 120.0F, [&] {
                return fmt::format("timeout at cycle {} phase {}", cycle, static_cast<int>(clock.phase));
            }))
            return *ended;
        switch (clock.phase) {
            case Phase::AwaitLogin:
                if (!local_player_present(ctx)) return Running{};
                player_id = get_local_player_id(ctx);
                return clock.go(Phase::Disconnect);
            case Phase::Disconnect:
                call_socket(ctx, "disconnect_game");
                return clock.go(Phase::AwaitGone);
            case Phase::AwaitGone:
                // Entering again has to wait for this: with the old ship still there, AwaitSession
                // could take the old player for the new session.
                if (!ship_exists(ctx, player_id)) return clock.go(Phase::Reenter);
                if (clock.over(10.0F))
                    return fail(fmt::format("ship still present {:.1f}s after disconnect (cycle {})", clock.phase_timer,
                                            cycle));
                return Running{};
            case Phase::Reenter:
                call_socket(ctx, "request_zone_token", ctx.zone_id);
                return clock.go(Phase::AwaitSession);
            case Phase::AwaitSession:
                if (local_player_present(ctx)) {
                    // Read again in each round, as the new session may bring another id and
                    // AwaitGone must watch the present ship.
                    player_id = get_local_player_id(ctx);
                    ++cycle;
                    // Counts finished rounds: 1 and 2 go round again, 3 passes. Messages therefore
                    // call the first round cycle 0.
                    if (cycle > 2) return Pass{};
                    return clock.go(Phase::Disconnect);
                }
                if (clock.over(20.0F))
                    return fail(fmt::format("session did not return within {:.1f}s (cycle {})", 20.0F, cycle));
                return Running{};
        }
        return Running{};
    }

    std::int64_t player_id = -1;
    std::uint32_t cycle = 0;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0008() { return std::make_unique<ZoneReconnect>(); }

}  // namespace ov::e2e
