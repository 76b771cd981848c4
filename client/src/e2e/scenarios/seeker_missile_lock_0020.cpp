// "0020": a seeking missile fired at a chosen hostile station. "seek1" is bought and fitted to the active hull, the
// ship is placed near the stations, the first station of another team is targeted, and the missile lowers its shield.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// BuyMissile to AwaitUndocked belong to one shared helper, which gets MoveNearStation as the phase
// to leave for. The order matters after that: the target is confirmed before Fire.
enum class Phase : std::uint8_t {
    AwaitLogin,
    BuyMissile,
    AwaitBuy,
    EquipMissile,
    AwaitEquip,
    Undock,
    AwaitUndocked,
    MoveNearStation,
    PickTarget,
    AwaitTarget,
    Fire,
    AwaitMissile,
    AwaitShieldDrop,
};

constexpr float kLimit = 120.0F;

class SeekerMissileLock final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, kLimit, [&] { return fmt::format("timeout at {:.1f}s", ctx.elapsed); }))
            return *ended;
        const std::int64_t pid = get_local_player_id(ctx);
        switch (clock.phase) {
            case Phase::AwaitLogin:
                return clock.go(Phase::BuyMissile);
            case Phase::BuyMissile:
            case Phase::AwaitBuy:
            case Phase::EquipMissile:
            case Phase::AwaitEquip:
            case Phase::Undock:
            case Phase::AwaitUndocked:
                return fit_seeker_and_undock(ctx, clock, pid, Phase::MoveNearStation);
            case Phase::MoveNearStation:
                // Done before the target is picked, so the ship is already in place when the
                // missile is fired.
                set_local_ship_position(ctx, 3700.0F, 3500.0F, 0.0F);
                return clock.go(Phase::PickTarget);
            case Phase::PickTarget: {
                const std::int64_t station = first_hostile_station(ctx);
                if (station < 0) return fail("no hostile station found in world");
                station_index = station;
                // A station has two numbers here: its index, used to look up the shield, and an
                // encoded target value, used for aiming. Passing the bare index as the target
                // would mix the two.
                set_pending_target(ctx, station_target_encoding_at(ctx, station_index));
                return clock.go(Phase::AwaitTarget);
            }
            case Phase::AwaitTarget: {
                // Encoded again at each step from the stored index, so the comparison uses the
                // present value for that station.
                const std::int64_t expected = station_target_encoding_at(ctx, station_index);
                const std::int64_t current = local_ship_current_target(ctx);
                // Equality is required, not just some target: a ship locked on to something else
                // keeps waiting and fails once the 3 s are over, with both values in the message.
                if (current == expected) return clock.go(Phase::Fire);
                if (clock.over(3.0F))
                    return fail(fmt::format("target not set: current={} expected={}", current, expected));
                return Running{};
            }
            case Phase::Fire:
                // Shield and missile count are read in the step that presses the trigger, just
                // before it, so whatever the shot changes shows up against them.
                shield_before = station_shield_hp_at(ctx, station_index);
                missiles_before = local_player_missile_count(ctx);
                press_fire_missile();
                return clock.go(Phase::AwaitMissile);
            case Phase::AwaitMissile:
                // A rise above the baseline marks the launch; missiles counted earlier do not.
                // With 1 before the shot, 2 moves on.
                if (local_player_missile_count(ctx) > missiles_before) {
                    release_fire_missile();
                    return clock.go(Phase::AwaitShieldDrop);
                }
                // Six seconds without a new missile end the run. The trigger is released first, so
                // the failure does not leave it pressed.
                if (clock.over(6.0F)) {
                    release_fire_missile();
                    return fail("no missile projectile spawned");
                }
                return Running{};
            case Phase::AwaitShieldDrop:
                release_fire_missile();
                // The drop is measured from the value stored in Fire, before the launch, so a hit
                // that lands early still counts.
                return await_shield_drop(ctx, clock, station_index, shield_before);
        }
        return Running{};
    }

    // Set in PickTarget, where a negative index has already ended the run.
    std::int64_t station_index = -1;
    std::int64_t missiles_before = 0;
    PhaseClock<Phase> clock;
    float shield_before = 0.0F;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0020() { return std::make_unique<SeekerMissileLock>(); }

}  // namespace ov::e2e
