// "0001-observer": the ship of the actor named by actor_username shows up in this client's world, vanishes when it
// docks and shows up again when it undocks.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"
#include "world/world.h"

namespace ov::e2e {

namespace {

class DockCycleObserver final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (ctx.elapsed > 60.0F)
            return fail(
                fmt::format("observer timeout (actor_pid={} alive={} gone={})", actor_id, seen_alive, seen_gone));
        if (!local_player_present(ctx)) return Running{};
        if (actor_id < 0) {
            if (ctx.actor_username.empty()) return fail("observer: actor_username not in config");
            const std::string name(ctx.actor_username);
            const OvWorld* w = ctx.world.get();
            const std::int64_t id = w != nullptr ? w->player_id_by_name(name) : -1;
            if (id < 1) return Running{};
            actor_id = id;
        }
        const bool present = ship_exists(ctx, actor_id);
        if (!seen_alive) {
            seen_alive = present;
        } else if (!seen_gone) {
            seen_gone = !present;
        } else if (present) {
            return Pass{};
        }
        return Running{};
    }

    std::int64_t actor_id = -1;
    bool seen_alive = false;
    bool seen_gone = false;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0001_observer() { return std::make_unique<DockCycleObserver>(); }

}  // namespace ov::e2e
