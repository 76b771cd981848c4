// "0018": a team chosen before a reconnect survives it. The pilot takes team 3, drops the zone link, waits for its
// ship to leave the client world, enters the zone again with a fresh zone token and is still on team 3.
#include <fmt/format.h>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

enum class Phase : std::uint8_t {
    Start,
    SetTeam,
    Settle,
    Disconnect,
    AwaitGone,
    RequestToken,
    AwaitSession,
    CheckTeam,
    Done,
};

constexpr std::int64_t kTeam = 3;
constexpr float kLimit = 120.0F;
constexpr float kSessionLimit = 20.0F;

class ReconnectTeam final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        // No wait for the pilot here: the states that need one wait themselves.
        if (auto ended = clock.tick(ctx, kLimit, [] { return fmt::format("timeout at {:.1f}s", kLimit); }))
            return *ended;
        switch (clock.phase) {
            case Phase::Start:
                if (!local_player_present(ctx)) return Running{};
                player_id = get_local_player_id(ctx);
                return clock.go(Phase::SetTeam);
            case Phase::SetTeam:
                set_local_ship_team(ctx, kTeam);
                return clock.go(Phase::Settle);
            case Phase::Settle:
                if (clock.phase_timer >= 2.0F) return clock.go(Phase::Disconnect);
                return Running{};
            case Phase::Disconnect:
                call_socket(ctx, "disconnect_game");
                return clock.go(Phase::AwaitGone);
            case Phase::AwaitGone:
                if (!ship_exists(ctx, player_id)) return clock.go(Phase::RequestToken);
                if (clock.over(10.0F))
                    return fail(fmt::format("ship still present {:.1f}s after disconnect", clock.phase_timer));
                return Running{};
            case Phase::RequestToken:
                call_socket(ctx, "request_zone_token", ctx.zone_id);
                return clock.go(Phase::AwaitSession);
            case Phase::AwaitSession:
                if (local_player_present(ctx)) {
                    player_id = get_local_player_id(ctx);
                    return clock.go(Phase::CheckTeam);
                }
                if (clock.over(kSessionLimit))
                    return fail(fmt::format("session did not return within {:.1f}s", kSessionLimit));
                return Running{};
            case Phase::CheckTeam:
                return await_team(ctx, clock, kTeam, Phase::Done, "team after reconnect: expected {}, got {}",
                                  "team still {} after {:.1f}s post-reconnect");
            case Phase::Done:
                return Pass{};
        }
        return Running{};
    }

    std::int64_t player_id = -1;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0018() { return std::make_unique<ReconnectTeam>(); }

}  // namespace ov::e2e
