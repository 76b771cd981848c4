// "0015": cargo bought in the starting zone survives a warp-gate transit and sells in zone 300 at a profit.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

enum class Phase : std::uint8_t {
    AwaitLogin,
    Buy,
    AwaitBuy,
    Undock,
    AwaitUndocked,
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
    "AwaitLogin",          "Buy",           "AwaitBuy",        "Undock",
    "AwaitUndocked",       "FlyToGate",     "UseGate",         "AwaitSpinupStart",
    "AwaitSpinupComplete", "AwaitDestZone", "FlyToDstStation", "Dock",
    "AwaitDocked",         "Sell",          "AwaitSell",
};

constexpr const char* kGood = "food";
constexpr std::int64_t kQuantity = 10;
constexpr std::int64_t kDestZone = 300;
constexpr float kLimit = 120.0F;

class CrossZoneTrade final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        clock.phase_timer += ctx.dt;
        if (ctx.elapsed > kLimit)
            return fail(fmt::format("timeout at {:.1f}s phase={}", ctx.elapsed,
                                    kPhaseNames[static_cast<std::size_t>(clock.phase)]));
        // Only the login waits for the pilot: the later phases run on through the reconnect to zone 300.
        if (clock.phase == Phase::AwaitLogin && !local_player_present(ctx)) return Running{};
        switch (clock.phase) {
            case Phase::AwaitLogin:
                if (is_docked(ctx)) return clock.go(Phase::Buy);
                if (clock.over(10.0F)) return fail("did not log in docked within 10s");
                return Running{};
            case Phase::Buy:
                funds_before = account_funds(ctx);
                call_socket(ctx, "send_trade_buy", docked_at(ctx), std::string(kGood), kQuantity);
                return clock.go(Phase::AwaitBuy);
            case Phase::AwaitBuy: {
                const std::int64_t held = hold(ctx);
                if (held == kQuantity) {
                    funds_after_buy = account_funds(ctx);
                    if (funds_after_buy < funds_before) return clock.go(Phase::Undock);
                    return fail(
                        fmt::format("buy did not debit funds: before={} after={}", funds_before, funds_after_buy));
                }
                if (clock.over(6.0F))
                    return fail(fmt::format("buy stuck at z200: qty={} err='{}'", held, take_last_server_error(ctx)));
                return Running{};
            }
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                if (!is_docked(ctx)) return clock.go(Phase::FlyToGate);
                if (clock.over(5.0F)) return fail("undock did not settle");
                return Running{};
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
            case Phase::AwaitDestZone: {
                if (connected_zone_id(ctx) == kDestZone) {
                    const std::int64_t held = hold(ctx);
                    if (held == kQuantity) return clock.go(Phase::FlyToDstStation);
                    return fail(fmt::format("cargo did not survive transit: expected {} got {}", kQuantity, held));
                }
                if (clock.over(15.0F))
                    return fail(
                        fmt::format("expected reconnect to zone 300; connected_zone_id={}", connected_zone_id(ctx)));
                return Running{};
            }
            case Phase::FlyToDstStation:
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
                call_socket(ctx, "send_trade_sell", docked_at(ctx), std::string(kGood), kQuantity);
                return clock.go(Phase::AwaitSell);
            case Phase::AwaitSell: {
                const std::int64_t held = hold(ctx);
                if (held == 0) {
                    const std::int64_t after = account_funds(ctx);
                    if (after > funds_after_buy) return Pass{};
                    return fail(fmt::format("funds did not rise after sell: after_buy={} after_sell={}",
                                            funds_after_buy, after));
                }
                if (clock.over(6.0F))
                    return fail(fmt::format("cross-zone sell did not complete: qty_remaining={} err='{}'", held,
                                            take_last_server_error(ctx)));
                return Running{};
            }
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    std::int64_t funds_after_buy = 0;
    PhaseClock<Phase> clock;

private:
    static std::int64_t hold(const ScenarioCtx& ctx) {
        return hangar_cargo_qty(ctx, account_selected_slot(ctx), kGood);
    }
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0015() { return std::make_unique<CrossZoneTrade>(); }

}  // namespace ov::e2e
