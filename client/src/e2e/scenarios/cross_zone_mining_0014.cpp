// "0014": the trade loop across zones. The pilot mines an asteroid of the starting zone, gets the raw minerals
// into its cargo bay, warps to zone 300, docks at the station there and sells them for higher funds.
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
    FlyToGate,
    UseGate,
    AwaitSpinupStart,
    AwaitSpinupComplete,
    AwaitDestZone,
    FlyToDstStation,
    Dock,
    AwaitDocked,
    Sell,
    AwaitSell,
};

constexpr const char* kPhaseNames[] = {
    "AwaitLogin",
    "Undock",
    "AwaitUndocked",
    "AwaitAsteroid",
    "AlignAndFire",
    "AwaitCargo",
    "PickupCargo",
    "AwaitCargoBay",
    "FlyToGate",
    "UseGate",
    "AwaitSpinupStart",
    "AwaitSpinupComplete",
    "AwaitDestZone",
    "FlyToDstStation",
    "Dock",
    "AwaitDocked",
    "Sell",
    "AwaitSell",
};

constexpr const char* kMinerals = "raw_minerals";
constexpr std::int64_t kDestZone = 300;
constexpr float kLimit = 120.0F;

class CrossZoneMining final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        clock.phase_timer += ctx.dt;
        if (ctx.elapsed > kLimit)
            return fail(fmt::format("timeout at {:.1f}s phase={}", ctx.elapsed,
                                    kPhaseNames[static_cast<std::size_t>(clock.phase)]));
        // Only the login waits for the pilot: the later states run on through the reconnect to zone 300.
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
                if (asteroid_count(ctx) > 0) return clock.go(Phase::AlignAndFire);
                if (clock.over(30.0F)) return fail("no asteroid spawned within 30s");
                return Running{};
            case Phase::AlignAndFire:
                if (aim_at_nearest_asteroid(ctx, 100.0F)) {
                    if (!fire_held) press_fire_gun();
                    fire_held = true;
                    return clock.go(Phase::AwaitCargo);
                }
                if (clock.over(5.0F)) return fail("asteroid disappeared before fire");
                return Running{};
            case Phase::AwaitCargo:
                if (cargo_count(ctx) > 0) {
                    release_fire();
                    return clock.go(Phase::PickupCargo);
                }
                // The drop and its pickup can both arrive within one frame: the yield is then in the bay already.
                if (bay(ctx) >= 1) {
                    release_fire();
                    return clock.go(Phase::AwaitCargoBay);
                }
                if (clock.over(30.0F)) {
                    release_fire();
                    return fail(fmt::format("no cargo dropped within 30s; asteroid_count={}", asteroid_count(ctx)));
                }
                (void)aim_at_nearest_asteroid(ctx, 80.0F);
                return Running{};
            case Phase::PickupCargo:
                (void)fly_to_nearest_cargo(ctx);
                return clock.go(Phase::AwaitCargoBay);
            case Phase::AwaitCargoBay: {
                const std::int64_t held = bay(ctx);
                if (held > 0) {
                    mined_qty = held;
                    return clock.go(Phase::FlyToGate);
                }
                if (clock.over(8.0F))
                    return fail(fmt::format("raw_minerals not credited within 8s; cargo_count={}", cargo_count(ctx)));
                return Running{};
            }
            case Phase::FlyToGate:
                if (!fly_to_nearest_gate(ctx)) return fail("no warp gate found in z200");
                return clock.go(Phase::UseGate);
            case Phase::UseGate:
                if (clock.phase_timer < 0.5F) return Running{};
                if (!try_use_nearest_warp_gate(ctx)) return fail("try_use_nearest_warp_gate=false at gate");
                return clock.go(Phase::AwaitSpinupStart);
            case Phase::AwaitSpinupStart:
                if (is_warp_gate_spinning_up(ctx)) return clock.go(Phase::AwaitSpinupComplete);
                if (clock.over(3.0F)) return fail("WarpGateSpinupStarted never observed");
                return Running{};
            case Phase::AwaitSpinupComplete:
                if (!is_warp_gate_spinning_up(ctx)) return clock.go(Phase::AwaitDestZone);
                if (clock.over(8.0F)) return fail("spinup did not complete within window");
                return Running{};
            case Phase::AwaitDestZone:
                if (connected_zone_id(ctx) == kDestZone) return clock.go(Phase::FlyToDstStation);
                if (clock.over(15.0F))
                    return fail(
                        fmt::format("expected reconnect to zone 300; connected_zone_id={}", connected_zone_id(ctx)));
                return Running{};
            case Phase::FlyToDstStation:
                // A fixed point of zone 300, not the station itself: Dock takes the station nearest to it.
                if (nearest_station_id(ctx) >= 0) {
                    set_local_ship_position(ctx, 3500.0F, 3500.0F, 0.0F);
                    return clock.go(Phase::Dock);
                }
                if (clock.over(15.0F)) return fail("no station near spawn in z300");
                return Running{};
            case Phase::Dock: {
                const std::int64_t station = nearest_station_id(ctx);
                if (station >= 0) {
                    dock_at(ctx, station);
                    return clock.go(Phase::AwaitDocked);
                }
                if (clock.over(15.0F)) return fail("no station near spawn in z300");
                return Running{};
            }
            case Phase::AwaitDocked:
                if (is_docked(ctx)) return clock.go(Phase::Sell);
                if (clock.over(5.0F)) return fail("dock did not settle at z300 station");
                return Running{};
            case Phase::Sell:
                funds_before = account_funds(ctx);
                call_socket(ctx, "send_trade_sell", docked_at(ctx), std::string(kMinerals), mined_qty);
                return clock.go(Phase::AwaitSell);
            case Phase::AwaitSell: {
                const std::int64_t left = bay(ctx);
                if (left == 0) {
                    const std::int64_t after = account_funds(ctx);
                    if (after > funds_before) return Pass{};
                    return fail(fmt::format("funds did not increase across cross-zone sell: before={} after={}",
                                            funds_before, after));
                }
                if (clock.over(6.0F))
                    return fail(fmt::format("cross-zone sell did not complete: qty_remaining={} err='{}'", left,
                                            take_last_server_error(ctx)));
                return Running{};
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

std::unique_ptr<Scenario> make_scenario_0014() { return std::make_unique<CrossZoneMining>(); }

}  // namespace ov::e2e
