// "0021": a seeking missile fired with no target picks one from its seeker cone at launch. A "dev_ship" bought into
// hangar slot 1 and made active carries "seek1"; placed before the stations with no target, it fires, and the
// missile has a target as it leaves and lowers the chosen station's shield.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// BuyHull to AwaitSwap and BuyMissile to AwaitUndocked are two runs that shared helpers drive.
// step names only the phase that follows a run; the moves inside it are left to the helper.
enum class Phase : std::uint8_t {
    AwaitLogin,
    BuyHull,
    AwaitHull,
    SwapHull,
    AwaitSwap,
    BuyMissile,
    AwaitBuy,
    EquipMissile,
    AwaitEquip,
    Undock,
    AwaitUndocked,
    PickStation,
    CheckNoTarget,
    Fire,
    AwaitMissile,
    AwaitShieldDrop,
};

constexpr float kLimit = 120.0F;

class SeekerConeFallback final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, kLimit, [&] { return fmt::format("timeout at {:.1f}s", ctx.elapsed); }))
            return *ended;
        const std::int64_t pid = get_local_player_id(ctx);
        switch (clock.phase) {
            case Phase::AwaitLogin:
                return clock.go(Phase::BuyHull);
            case Phase::BuyHull:
            case Phase::AwaitHull:
            case Phase::SwapHull:
            case Phase::AwaitSwap:
                return buy_dev_hull_and_swap(ctx, clock, Phase::BuyMissile);
            case Phase::BuyMissile:
            case Phase::AwaitBuy:
            case Phase::EquipMissile:
            case Phase::AwaitEquip:
            case Phase::Undock:
            case Phase::AwaitUndocked:
                return fit_seeker_and_undock(ctx, clock, pid, Phase::PickStation);
            case Phase::PickStation: {
                // The ship is moved and the target cleared in the same step, so the shot starts
                // from a known place without a chosen target.
                set_local_ship_position(ctx, 3600.0F, 3500.0F, 0.0F);
                set_pending_target(ctx, 0);
                const std::int64_t station = first_hostile_station(ctx);
                if (station < 0) return fail("no hostile station found in world");
                // Kept for the rest of the run: the shield reading before the shot and the one
                // after it must concern the same station.
                station_index = station;
                return clock.go(Phase::CheckNoTarget);
            }
            case Phase::CheckNoTarget: {
                // The first 0.1 s of the phase are let pass before the target is read, which gives
                // the clearing in PickStation time to show on the ship.
                if (clock.phase_timer < 0.1F) return Running{};
                const std::int64_t current = local_ship_current_target(ctx);
                // Zero and negative values both count as no target. A positive one ends the run
                // here, since a missile with a target would then prove nothing about the cone.
                if (current > 0)
                    return fail(fmt::format("expected no target before firing but current_target={}", current));
                // Both baselines must be read before the trigger is pressed; taken later, they
                // could already include the new missile or its damage.
                shield_before = station_shield_hp_at(ctx, station_index);
                missiles_before = local_player_missile_count(ctx);
                return clock.go(Phase::Fire);
            }
            case Phase::Fire:
                press_fire_missile();
                return clock.go(Phase::AwaitMissile);
            case Phase::AwaitMissile:
                // Compared with the baseline and not with zero: if 2 missiles were already
                // counted, a count of 3 is needed.
                if (local_player_missile_count(ctx) > missiles_before) {
                    release_fire_missile();
                    // Judged in the very step that first sees the missile, so a target gained
                    // later in flight does not pass for one assigned at launch.
                    if (last_local_player_missile_has_target(ctx)) return clock.go(Phase::AwaitShieldDrop);
                    return fail("seeker cone fallback did not assign a target at launch");
                }
                // The trigger stays pressed while waiting, so this exit has to release it too,
                // before the failure is returned.
                if (clock.over(6.0F)) {
                    release_fire_missile();
                    return fail("no missile projectile appeared");
                }
                return Running{};
            case Phase::AwaitShieldDrop:
                return await_shield_drop(ctx, clock, station_index, shield_before);
        }
        return Running{};
    }

    // -1 until PickStation stores a station; the phases that use it come after that.
    std::int64_t station_index = -1;
    std::int64_t missiles_before = 0;
    PhaseClock<Phase> clock;
    float shield_before = 0.0F;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0021() { return std::make_unique<SeekerConeFallback>(); }

}  // namespace ov::e2e
