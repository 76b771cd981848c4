// "0005": the module shop's round trip for a gun. Buying "mass_driver" takes money and puts it in the gun
// inventory; fitting it into gun slot 0 of the hangar-slot-0 ship puts the displaced gun into the inventory and
// leaves the hangar-slot-1 ship alone; unfitting returns it; selling it pays money.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// Takes one gun through purchase, fitting, removal and sale, and checks after each request that
// inventory, hangar or balance changed as expected. Two hulls are bought first: the one in hangar
// slot 0 receives the gun, and the one in slot 1 serves as a control that must stay as it was.
// Once both hulls are there, prev_gun and ship_b_guns record the state before the gun is bought,
// and the phases after fitting compare against them. funds_before is set twice, once for the
// purchase and once for the sale, and each reading is used before the next replaces it.
enum class Phase : std::uint8_t {
    DockHome,
    AwaitDocked,
    BuyHullA,
    AwaitHullA,
    BuyHullB,
    AwaitHullB,
    BuyGun,
    AwaitBuy,
    EquipGun,
    AwaitEquip,
    CheckShipB,
    UnequipGun,
    AwaitUnequip,
    SellGun,
    AwaitSell,
};

constexpr const char* kGun = "mass_driver";

class ModuleShopCycle final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, 90.0F, [&] {
                return fmt::format("timeout at {:.1f}s (phase {})", ctx.elapsed, static_cast<int>(clock.phase));
            }))
            return *ended;
        switch (clock.phase) {
            case Phase::DockHome:
                return dock_home(ctx, clock, Phase::BuyHullA, Phase::AwaitDocked);
            case Phase::AwaitDocked:
                return await_docked(ctx, clock, Phase::BuyHullA);
            case Phase::BuyHullA:
                buy_ship_into(ctx, "human_scout", 0);
                return clock.go(Phase::AwaitHullA);
            case Phase::AwaitHullA:
                // The hull name alone is not enough. The gun slots must be there too, because the
                // readings taken in AwaitHullB depend on them.
                if (hangar_ship_def_at(ctx, 0) == "human_scout" && hangar_gun_slot_count(ctx, 0) != 0)
                    return clock.go(Phase::BuyHullB);
                if (clock.over(6.0F)) return fail("ship A did not populate");
                return Running{};
            case Phase::BuyHullB:
                buy_ship_into(ctx, "human_hornet", 1);
                return clock.go(Phase::AwaitHullB);
            case Phase::AwaitHullB:
                if (hangar_ship_def_at(ctx, 1) == "human_hornet" && hangar_gun_slot_count(ctx, 1) != 0) {
                    // Both readings have to be taken before EquipGun. Later, slot 0 would show the
                    // new gun instead of the displaced one, and a change to ship B could no longer
                    // be noticed.
                    prev_gun = hangar_gun_at(ctx, 0, 0);
                    ship_b_guns.clear();
                    const std::int64_t guns = hangar_gun_slot_count(ctx, 1);
                    for (std::int64_t i = 0; i < guns; ++i) ship_b_guns.push_back(hangar_gun_at(ctx, 1, i));
                    return clock.go(Phase::BuyGun);
                }
                if (clock.over(6.0F)) return fail("ship B did not populate");
                return Running{};
            case Phase::BuyGun:
                funds_before = account_funds(ctx);
                buy_module(ctx, "gun", kGun);
                return clock.go(Phase::AwaitBuy);
            case Phase::AwaitBuy:
                // The gun has to arrive before the balance is looked at; until then an unchanged
                // balance only means that the purchase is still pending.
                if (gun_inventory_count_of(ctx, kGun) > 0) {
                    if (account_funds(ctx) < funds_before) return clock.go(Phase::EquipGun);
                    return fail("buy module did not deduct funds");
                }
                if (clock.over(6.0F))
                    return fail(fmt::format("buy module failed: err='{}'", take_last_server_error(ctx)));
                return Running{};
            case Phase::EquipGun:
                equip_module(ctx, 0, "gun", 0, kGun);
                return clock.go(Phase::AwaitEquip);
            case Phase::AwaitEquip: {
                const std::string gun = hangar_gun_at(ctx, 0, 0);
                const bool gun_ok = gun == kGun;
                // If the slot was empty before, nothing was displaced and there is nothing to look
                // for. With prev_gun "laser", the inventory must hold at least one "laser".
                const bool inv_ok = prev_gun.empty() || gun_inventory_count_of(ctx, prev_gun) > 0;
                // The slot and the inventory may not change in the same step, so the wait goes on
                // until both are right. The message prints the two flags separately to show which
                // half was missing.
                if (gun_ok && inv_ok) return clock.go(Phase::CheckShipB);
                if (clock.over(6.0F))
                    return fail(fmt::format("equip failed: slot0/0='{}' gun_ok={} inv_ok={} err='{}'", gun, gun_ok,
                                            inv_ok, take_last_server_error(ctx)));
                return Running{};
            }
            case Phase::CheckShipB:
                // Compares slot by slot against the recorded guns, so a fitting request that
                // reached the wrong ship shows up with the slot number and both names.
                for (std::size_t i = 0; i < ship_b_guns.size(); ++i) {
                    const std::string now = hangar_gun_at(ctx, 1, static_cast<std::int64_t>(i));
                    if (now != ship_b_guns[i])
                        return fail(fmt::format("slot 1 gun {} mutated: '{}' \u2192 '{}'", i, ship_b_guns[i], now));
                }
                // Asks again for the displaced gun, this time without a wait, so it must still be
                // there after the step that ended AwaitEquip.
                if (!prev_gun.empty() && !(gun_inventory_count_of(ctx, prev_gun) > 0))
                    return fail(fmt::format("displaced '{}' gun not in inventory", prev_gun));
                return clock.go(Phase::UnequipGun);
            case Phase::UnequipGun:
                (void)take_last_server_error(ctx);
                call_socket(ctx, "send_unequip_module", std::int64_t{0}, std::string("gun"), std::int64_t{0});
                return clock.go(Phase::AwaitUnequip);
            case Phase::AwaitUnequip: {
                const std::string gun = hangar_gun_at(ctx, 0, 0);
                // Here the empty name is the wanted result. The failure message prints this flag
                // under the label gun_ok, so gun_ok=false means that the slot still holds a gun.
                const bool slot_empty = gun.empty();
                // An empty slot alone could also mean that the gun was lost. It has to be back in
                // the inventory, where SellGun needs it.
                const bool inv_ok = gun_inventory_count_of(ctx, kGun) > 0;
                if (slot_empty && inv_ok) return clock.go(Phase::SellGun);
                if (clock.over(6.0F))
                    return fail(
                        fmt::format("unequip failed: slot0/0='{}' gun_ok={} inv_ok={}", gun, slot_empty, inv_ok));
                return Running{};
            }
            case Phase::SellGun:
                // Overwrites the balance from before the purchase. Compared with that older value,
                // a sale at a lower price than the purchase would look like a loss.
                funds_before = account_funds(ctx);
                sell_module(ctx, "gun", kGun);
                return clock.go(Phase::AwaitSell);
            case Phase::AwaitSell:
                // The count must fall to zero, so this expects the account to hold no other
                // "mass_driver" by now.
                if (gun_inventory_count_of(ctx, kGun) == 0) {
                    if (account_funds(ctx) > funds_before) return Pass{};
                    return fail("sell module did not credit funds");
                }
                if (clock.over(6.0F)) return fail("sell module did not remove from inventory");
                return Running{};
        }
        return Running{};
    }

    // The name found in gun slot 0 of ship A before fitting; empty means that the slot had no gun.
    std::string prev_gun;
    // One entry for each gun slot of ship B, with the slot number as index.
    std::vector<std::string> ship_b_guns;
    std::int64_t funds_before = 0;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0005() { return std::make_unique<ModuleShopCycle>(); }

}  // namespace ov::e2e
