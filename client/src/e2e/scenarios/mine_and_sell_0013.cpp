// "0013": the mining loop end to end. The local ship shoots an asteroid, the yield of "raw_minerals" reaches its
// cargo bay (picked up from a drop, or credited directly), and back at the home station it is sold for a higher
// balance.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

enum class Phase : std::uint8_t {
    AwaitLogin,
    Undock,
    AwaitUndocked,
    AwaitAsteroid,
    AlignAndFire,
    AwaitCargo,
    PickupCargo,
    AwaitCargoBay,
    FlyToStation,
    Dock,
    AwaitDocked,
    Sell,
    AwaitSell,
};

constexpr const char* kPhaseNames[] = {
    "AwaitLogin",    "Undock",       "AwaitUndocked", "AwaitAsteroid", "AlignAndFire", "AwaitCargo", "PickupCargo",
    "AwaitCargoBay", "FlyToStation", "Dock",          "AwaitDocked",   "Sell",         "AwaitSell",
};

constexpr const char* kMinerals = "raw_minerals";

class MineAndSell final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        clock.phase_timer += ctx.dt;
        if (ctx.elapsed > 90.0F)
            return fail(fmt::format("timeout at {:.1f}s phase={}", ctx.elapsed,
                                    kPhaseNames[static_cast<std::size_t>(clock.phase)]));
        if (clock.phase == Phase::AwaitLogin && !local_player_present(ctx)) return Running{};
        switch (clock.phase) {
            case Phase::AwaitLogin:
                return clock.go(Phase::Undock);
            case Phase::Undock:
                if (!is_docked(ctx)) return clock.go(Phase::AwaitAsteroid);
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                if (!is_docked(ctx)) return clock.go(Phase::AwaitAsteroid);
                if (clock.over(5.0F)) return fail("undock did not settle");
                return Running{};
            case Phase::AwaitAsteroid:
                if (asteroid_count(ctx) >= 1) return clock.go(Phase::AlignAndFire);
                if (clock.over(30.0F)) return fail("no asteroid spawned within 30s");
                return Running{};
            case Phase::AlignAndFire:
                if (aim_at_nearest_asteroid(ctx, 100.0F)) {
                    if (!fire_held) {
                        press_fire_gun();
                        fire_held = true;
                    }
                    return clock.go(Phase::AwaitCargo);
                }
                if (clock.over(5.0F)) return fail("asteroid disappeared before fire");
                return Running{};
            case Phase::AwaitCargo:
                if (cargo_count(ctx) >= 1) {
                    release_fire();
                    return clock.go(Phase::PickupCargo);
                }
                if (bay(ctx) >= 1) {
                    release_fire();
                    return clock.go(Phase::AwaitCargoBay);
                }
                if (clock.over(30.0F)) {
                    release_fire();
                    return fail(fmt::format("no cargo dropped within 30s; asteroid_count={}", asteroid_count(ctx)));
                }
                // Keep facing a live rock: the first may have broken without a drop in reach.
                (void)aim_at_nearest_asteroid(ctx, 80.0F);
                return Running{};
            case Phase::PickupCargo:
                (void)fly_to_nearest_cargo(ctx);
                return clock.go(Phase::AwaitCargoBay);
            case Phase::AwaitCargoBay: {
                const std::int64_t held = bay(ctx);
                if (held >= 1) {
                    mined_qty = held;
                    return clock.go(Phase::FlyToStation);
                }
                if (clock.over(8.0F))
                    return fail(fmt::format("raw_minerals not credited within 8s; cargo_count={}", cargo_count(ctx)));
                return Running{};
            }
            case Phase::FlyToStation:
                set_local_ship_position(ctx, 3500.0F, 3500.0F, 0.0F);
                return clock.go(Phase::Dock);
            case Phase::Dock: {
                const std::int64_t station = nearest_station_id(ctx);
                if (station < 0) return fail("no station near spawn");
                dock_at(ctx, station);
                return clock.go(Phase::AwaitDocked);
            }
            case Phase::AwaitDocked:
                if (is_docked(ctx)) return clock.go(Phase::Sell);
                if (clock.over(5.0F)) return fail("dock did not settle at home base");
                return Running{};
            case Phase::Sell:
                funds_before = account_funds(ctx);
                call_socket(ctx, "send_trade_sell", docked_at(ctx), std::string(kMinerals), mined_qty);
                return clock.go(Phase::AwaitSell);
            case Phase::AwaitSell: {
                const std::int64_t left = bay(ctx);
                if (left != 0) {
                    if (clock.over(6.0F))
                        return fail(fmt::format("sell did not complete: qty_remaining={} err='{}'", left,
                                                take_last_server_error(ctx)));
                    return Running{};
                }
                const std::int64_t after = account_funds(ctx);
                if (after > funds_before) return Pass{};
                return fail(fmt::format("funds did not increase: before={} after={}", funds_before, after));
            }
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    std::int64_t mined_qty = 0;
    PhaseClock<Phase> clock;
    bool fire_held = false;

private:
    static std::int64_t bay(const ScenarioCtx& ctx) {
        return hangar_cargo_qty(ctx, account_selected_slot(ctx), kMinerals);
    }
    void release_fire() {
        if (!fire_held) return;
        release_fire_gun();
        fire_held = false;
    }
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0013() { return std::make_unique<MineAndSell>(); }

}  // namespace ov::e2e
