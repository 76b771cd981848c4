// "0024": a fitted jump drive. A jump point on the home station is refused (the ship stays, the cooldown does not
// start); one in open space moves the ship there and starts the cooldown.
#include <fmt/format.h>

#include <cmath>
#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

enum class Phase : std::uint8_t {
    DockHome,
    AwaitDocked,
    BuyJumpDrive,
    AwaitBuy,
    EquipJumpDrive,
    AwaitEquip,
    Undock,
    AwaitUndocked,
    MoveToStart,
    Settle,
    SetBlockedPoint,
    PressBlocked,
    CheckRefused,
    SetClearPoint,
    PressClear,
    AwaitJump,
};

constexpr const char* kJumpDrive = "jump_drive";
constexpr float kLimit = 120.0F;
constexpr float kArrivalRadius = 250.0F;
// Both points lie far outside kArrivalRadius of the start that MoveToStart sets, (10000, 10000):
// the blocked one about 9122 units away, the clear one about 2236 (1000 across, 2000 down). A ship
// that stays put therefore never counts as having arrived at either.
constexpr float kBlockedX = 3600.0F, kBlockedY = 3500.0F;
constexpr float kClearX = 11000.0F, kClearY = 8000.0F;

// The local ship is within the arrival radius of (x, y); a missing ship stands at the origin.
bool local_ship_within(const ScenarioCtx& ctx, float x, float y) {
    // The edge counts as inside: a ship at (11150, 8200) is 150 and 200 off the clear point, so
    // exactly 250 away, and passes. The origin, where a missing ship stands, is about 5021 units
    // from the blocked point and 13601 from the clear one, so no ship never reads as an arrival.
    const float dx = local_ship_x(ctx) - x, dy = local_ship_y(ctx) - y;
    return std::sqrt(dx * dx + dy * dy) <= kArrivalRadius;
}

class JumpDriveScenario final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, kLimit, [&] { return fmt::format("timeout at {:.1f}s", ctx.elapsed); }))
            return *ended;
        const std::int64_t pid = get_local_player_id(ctx);
        switch (clock.phase) {
            case Phase::DockHome: {
                // A pilot who is already docked goes straight to the purchase; otherwise a
                // negative station id means there is none to dock at, and the run fails at once.
                if (is_docked(ctx)) return clock.go(Phase::BuyJumpDrive);
                const std::int64_t station = nearest_station_id(ctx);
                if (station < 0) return fail("no station to dock");
                dock_at(ctx, station);
                return clock.go(Phase::AwaitDocked);
            }
            case Phase::AwaitDocked:
                if (is_docked(ctx)) return clock.go(Phase::BuyJumpDrive);
                if (clock.over(6.0F)) return fail("dock did not settle");
                return Running{};
            case Phase::BuyJumpDrive:
                funds_before = account_funds(ctx);
                buy_module(ctx, "special", kJumpDrive);
                return clock.go(Phase::AwaitBuy);
            case Phase::AwaitBuy:
                if (special_inventory_count_of(ctx, kJumpDrive) > 0) {
                    // The balance is judged in the very step that first shows the drive in the
                    // inventory: if it is not lower by then, the run fails without waiting
                    // further.
                    if (account_funds(ctx) < funds_before) return clock.go(Phase::EquipJumpDrive);
                    return fail("buy did not deduct funds");
                }
                if (clock.over(8.0F))
                    return fail(fmt::format("buy jump drive failed: {}", take_last_server_error(ctx)));
                return Running{};
            case Phase::EquipJumpDrive:
                // The drive goes into special slot 0 of the selected hangar ship. The same index
                // is read back in AwaitEquip, pressed as number key 0 and used for the cooldown
                // checks, so these must change together.
                call_socket(ctx, "send_equip_module", account_selected_slot(ctx), std::string("special"),
                            std::int64_t{0}, std::string(kJumpDrive));
                return clock.go(Phase::AwaitEquip);
            case Phase::AwaitEquip:
                if (hangar_special_at(ctx, account_selected_slot(ctx), 0) == kJumpDrive) return clock.go(Phase::Undock);
                if (clock.over(6.0F)) return fail("equip jump drive failed");
                return Running{};
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                return await_flying(ctx, clock, pid, Phase::MoveToStart, 6.0F, "undock with jump drive failed");
            case Phase::MoveToStart:
                set_local_ship_position(ctx, 10000.0F, 10000.0F, 0.0F);
                return clock.go(Phase::Settle);
            case Phase::Settle:
                // Here the clock serves as a plain delay, not as a time limit: the ship gets 1.5 s
                // at its new position before the first jump point is sent.
                if (clock.over(1.5F)) return clock.go(Phase::SetBlockedPoint);
                return Running{};
            case Phase::SetBlockedPoint:
                call_socket(ctx, "send_set_jump_point", kBlockedX, kBlockedY);
                return clock.go(Phase::PressBlocked);
            case Phase::PressBlocked:
                if (!clock.over(1.0F)) return Running{};
                press_number_key(0);
                return clock.go(Phase::CheckRefused);
            case Phase::CheckRefused:
                // A refusal shows as nothing happening, so it cannot be polled for: the key stays
                // held for the full 2 s and only then are position and cooldown looked at. The key
                // is released before the checks, so that neither failure leaves it down and
                // PressClear makes a new press.
                if (!clock.over(2.0F)) return Running{};
                release_number_key(0);
                if (local_ship_within(ctx, kBlockedX, kBlockedY)) return fail("ship teleported onto a station");
                if (ship_special_cooldown_remaining(ctx, pid, 0) > 0.0F)
                    return fail("refused jump still started the cooldown");
                return clock.go(Phase::SetClearPoint);
            case Phase::SetClearPoint:
                call_socket(ctx, "send_set_jump_point", kClearX, kClearY);
                return clock.go(Phase::PressClear);
            case Phase::PressClear:
                if (!clock.over(1.0F)) return Running{};
                press_number_key(0);
                return clock.go(Phase::AwaitJump);
            case Phase::AwaitJump:
                // The key stays held while the ship is awaited, so both ways out of this phase,
                // arrival and the 6 s limit, must release it. The cooldown has to be running
                // already in the step that first sees the ship within the radius.
                if (local_ship_within(ctx, kClearX, kClearY)) {
                    release_number_key(0);
                    if (ship_special_cooldown_remaining(ctx, pid, 0) > 0.0F) return Pass{};
                    return fail("jump arrived but did not start the cooldown");
                }
                if (clock.over(6.0F)) {
                    release_number_key(0);
                    return fail(
                        fmt::format("jump did not arrive: at ({:.0f},{:.0f})", local_ship_x(ctx), local_ship_y(ctx)));
                }
                return Running{};
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0024() { return std::make_unique<JumpDriveScenario>(); }

}  // namespace ov::e2e
