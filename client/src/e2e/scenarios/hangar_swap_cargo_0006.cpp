// "0006": each hangar slot keeps its own cargo. Ten "food" bought while slot 0 is active stay on slot 0, do not
// show on slot 1 after swapping to it, are still on slot 0 after swapping back, and a sale of four leaves six; the
// funds drop by exactly 1000 with the purchase and end exactly 600 below their start.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// Both ships are bought before any cargo, so that slot 1 holds a real ship when it is checked for
// food that does not belong there.
enum class Phase : std::uint8_t {
    DockHome,
    AwaitDocked,
    BuyShipA,
    AwaitShipA,
    BuyShipB,
    AwaitShipB,
    SwapToSlot0,
    BuyFood,
    AwaitFood,
    SwapToSlot1,
    CheckSlot1,
    SwapBack,
    CheckSlot0,
    SellFood,
    AwaitSale,
};

constexpr const char* kGood = "food";

class HangarSwapCargo final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, 75.0F, [&] { return fmt::format("timeout at {:.1f}s", ctx.elapsed); }))
            return *ended;
        switch (clock.phase) {
            case Phase::DockHome:
                // The helper gets two phases to choose from: straight on to the purchase, or the
                // wait for docking first.
                return dock_home(ctx, clock, Phase::BuyShipA, Phase::AwaitDocked);
            case Phase::AwaitDocked:
                return await_docked(ctx, clock, Phase::BuyShipA);
            case Phase::BuyShipA:
                buy_ship_into(ctx, "human_scout", 0);
                return clock.go(Phase::AwaitShipA);
            case Phase::AwaitShipA:
                // The slot must show the new hull before the next purchase is sent, so a failure
                // can be put down to one ship.
                if (hangar_ship_def_at(ctx, 0) == "human_scout") return clock.go(Phase::BuyShipB);
                if (clock.over(6.0F)) return fail("buy A did not land");
                return Running{};
            case Phase::BuyShipB:
                buy_ship_into(ctx, "human_hornet", 1);
                return clock.go(Phase::AwaitShipB);
            case Phase::AwaitShipB:
                if (hangar_ship_def_at(ctx, 1) == "human_hornet") return clock.go(Phase::SwapToSlot0);
                if (clock.over(6.0F)) return fail("buy B did not land");
                return Running{};
            case Phase::SwapToSlot0:
                // Buying into slot 1 came last, so slot 0 is selected explicitly before the food
                // is bought; the purchase names no slot.
                return swap(ctx, 0, Phase::BuyFood, "swap to slot 0 failed");
            case Phase::BuyFood:
                // The only balance that is stored. Both later checks count from it, the one after
                // the purchase and the one after the sale.
                funds_before = account_funds(ctx);
                call_socket(ctx, "send_trade_buy", docked_at(ctx), std::string(kGood), std::int64_t{10});
                return clock.go(Phase::AwaitFood);
            case Phase::AwaitFood: {
                const std::int64_t q0 = hangar_cargo_qty(ctx, 0, kGood);
                // The amount must be exactly ten, so slot 0 has to be free of food beforehand.
                if (q0 == 10) {
                    // Checked on the same step the goods arrive, before any swap, so food booked
                    // to the wrong ship is told apart from food that moved with a swap.
                    if (hangar_cargo_qty(ctx, 1, kGood) != 0) return fail("slot 1 contaminated");
                    // Ten units for 1000 means a price of 100 each: a start of 5000 must leave
                    // 4000. The check is exact, so another price at this station fails the
                    // scenario.
                    const std::int64_t expected = funds_before - 1000;
                    const std::int64_t funds = account_funds(ctx);
                    if (funds != expected) return fail(fmt::format("funds expected {} got {}", expected, funds));
                    return clock.go(Phase::SwapToSlot1);
                }
                if (clock.over(6.0F))
                    return fail(fmt::format("buy food stuck: slot0_food={} err='{}'", q0, take_last_server_error(ctx)));
                return Running{};
            }
            case Phase::SwapToSlot1:
                return swap(ctx, 1, Phase::CheckSlot1, "swap to slot 1 failed");
            case Phase::CheckSlot1:
                // Waits 0.2 s after the swap is seen, so that a cargo update that follows the swap
                // is in place before the slots are compared.
                if (clock.phase_timer < 0.2F) return Running{};
                // The two slots are checked separately, because food copied to slot 1 and food
                // lost from slot 0 are different failures; food that moved over shows up as the
                // first.
                if (hangar_cargo_qty(ctx, 1, kGood) != 0) return fail("slot 1 cargo leaked");
                if (hangar_cargo_qty(ctx, 0, kGood) != 10) return fail("slot 0 cargo lost on swap");
                return clock.go(Phase::SwapBack);
            case Phase::SwapBack:
                return swap(ctx, 0, Phase::CheckSlot0, "swap back to slot 0 failed");
            case Phase::CheckSlot0:
                if (clock.phase_timer < 0.2F) return Running{};
                // Slot 0 was right while inactive; this asks again now that it is active, before
                // the sale changes the amount.
                if (hangar_cargo_qty(ctx, 0, kGood) != 10) return fail("cargo did not persist on slot 0");
                return clock.go(Phase::SellFood);
            case Phase::SellFood:
                // Only part of the cargo is sold, so the result shows that the sale takes off the
                // amount asked for and does not empty the slot.
                call_socket(ctx, "send_trade_sell", docked_at(ctx), std::string(kGood), std::int64_t{4});
                return clock.go(Phase::AwaitSale);
            case Phase::AwaitSale: {
                const std::int64_t q0 = hangar_cargo_qty(ctx, 0, kGood);
                if (q0 == 6) {
                    // Four units at 100 bring back 400 of the 1000 spent, which leaves 600
                    // missing: from 5000 to 4000 and then to 4400.
                    const std::int64_t expected = funds_before - 600;
                    const std::int64_t funds = account_funds(ctx);
                    // The balance is compared once, on the step that shows six units, so the
                    // proceeds must be visible no later than the cargo change.
                    if (funds == expected) return Pass{};
                    return fail(fmt::format("funds after sell expected {} got {}", expected, funds));
                }
                if (clock.over(6.0F)) return fail(fmt::format("sell did not land: slot0 food={} (expected {})", q0, 6));
                return Running{};
            }
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    PhaseClock<Phase> clock;

private:
    // The swap request goes again on every step until the selected slot reads as wanted.
    StepOutcome swap(const ScenarioCtx& ctx, std::int64_t slot, Phase next, const char* failure) {
        // Sent before the slot is looked at, so at least one request goes out even if the wanted
        // slot is already selected.
        swap_to_hangar_slot(ctx, slot);
        // Success is tested before the time limit, so a swap that shows up on the last step still
        // counts.
        if (account_selected_slot(ctx) == slot) return clock.go(next);
        if (clock.over(4.0F)) return fail(failure);
        return Running{};
    }
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0006() { return std::make_unique<HangarSwapCargo>(); }

}  // namespace ov::e2e
