// "0010": the missile trade and fitting cycle. "torp1" bought costs money and lands in the missile inventory,
// fitted into bank 0 of the active hull it flies after undocking and fires; sold back it pays and leaves the
// inventory; the upgrade "torp2" bought and fitted the same way replaces it in bank 0 and fires too.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// Walks the missile through two rounds of buying, fitting, undocking and firing, first with kFirst
// and then with kUpgrade, with a redock and a sale between them. The step method chooses the
// phase, while the private helpers hold the parts both rounds share and take the missile id, the
// next phase and the failure text as arguments. An action phase sends its request once and moves
// on; the await phase after it polls until the result shows or its time runs out. The rounds reuse
// funds_before and projectiles_before, so each reading must be used before the next action
// overwrites it.
enum class Phase : std::uint8_t {
    DockHome,
    AwaitDocked,
    BuyMissile,
    AwaitBuy,
    EquipMissile,
    AwaitEquip,
    Undock,
    AwaitUndocked,
    Fire,
    AwaitMissile,
    CheckMissile,
    Redock,
    AwaitRedocked,
    SellMissile,
    AwaitSale,
    BuyUpgrade,
    AwaitUpgrade,
    EquipUpgrade,
    AwaitUpgradeFitted,
    UndockUpgraded,
    AwaitUndockedUpgraded,
    FireUpgraded,
    AwaitUpgradedMissile,
    CheckUpgradedMissile,
};

constexpr const char* kFirst = "torp1";
constexpr const char* kUpgrade = "torp2";

// The hangar bank reads "<def id>\t<quantity>": only its beginning names the missile.
bool bank_holds(const std::string& bank, const std::string& def_id) {
    // "torp1\t4" holds "torp1" but not "torp2", and an empty bank holds neither. The two ids
    // differ in their last character, so a bank still showing the old missile cannot pass for the
    // upgrade.
    return bank.size() >= 5 && bank.starts_with(def_id);
}

class MissileUpgrade final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        // The 90 s limit covers both rounds together, while the waits inside the phases have
        // shorter limits of their own. The lambda formats the message only if the clock calls it.
        if (auto ended = clock.open(ctx, 90.0F, [&] {
                return fmt::format("timeout at {:.1f}s (phase {})", ctx.elapsed, static_cast<int>(clock.phase));
            }))
            return *ended;
        const std::int64_t pid = get_local_player_id(ctx);
        switch (clock.phase) {
            case Phase::DockHome:
                // Two phases are passed: the one to go on with once docked, and the one in which
                // to wait for docking. The wait leads to the same BuyMissile phase.
                return dock_home(ctx, clock, Phase::BuyMissile, Phase::AwaitDocked);
            case Phase::AwaitDocked:
                return await_docked(ctx, clock, Phase::BuyMissile);
            case Phase::BuyMissile:
                return buy(ctx, kFirst, Phase::AwaitBuy);
            case Phase::AwaitBuy:
                return await_bought(ctx, kFirst, Phase::EquipMissile, "buy missile did not deduct funds",
                                    "buy missile failed: err='{}'");
            case Phase::EquipMissile:
                equip_module(ctx, account_selected_slot(ctx), "missile", 0, kFirst);
                return clock.go(Phase::AwaitEquip);
            case Phase::AwaitEquip:
                // The failure text needs two placeholders, the first for the bank as read and the
                // second for the server error.
                return await_fitted(ctx, kFirst, Phase::Undock, "equip missile failed: bank0='{}' err='{}'");
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                return await_flying(ctx, clock, pid, Phase::Fire, 6.0F, "undock did not complete");
            case Phase::Fire:
                // Counted before the trigger is pressed, so that await_missile can tell the new
                // missile from projectiles already in flight.
                projectiles_before = projectile_count(ctx);
                press_fire_missile();
                return clock.go(Phase::AwaitMissile);
            case Phase::AwaitMissile:
                return await_missile(ctx, Phase::CheckMissile, "no missile projectile spawned");
            case Phase::CheckMissile: {
                // A higher projectile count shows only that something was fired. This reads which
                // missile the flying ship carries in bank 0, and so ties the shot to the item
                // fitted in the hangar.
                const std::string def = ship_missile_def_at(ctx, pid, 0);
                if (def != kFirst) return fail(fmt::format("expected missile '{}', got '{}'", kFirst, def));
                return clock.go(Phase::Redock);
            }
            case Phase::Redock: {
                const std::int64_t station = nearest_station_id(ctx);
                if (station < 0) return fail("no station for redock");
                dock_at(ctx, station);
                return clock.go(Phase::AwaitRedocked);
            }
            case Phase::AwaitRedocked:
                if (is_docked(ctx)) return clock.go(Phase::SellMissile);
                if (clock.over(5.0F)) return fail("redock did not settle");
                return Running{};
            case Phase::SellMissile:
                // Replaces the balance kept for the purchase, which await_bought has already used.
                // The sale has to raise the balance above this reading, not above the one from
                // before the purchase.
                funds_before = account_funds(ctx);
                sell_module(ctx, "missile", kFirst);
                return clock.go(Phase::AwaitSale);
            case Phase::AwaitSale:
                // The count must reach zero, not merely drop. On the step that sees zero the
                // balance is judged at once: 800 before and 800 now fails, 801 passes.
                if (missile_inventory_count_of(ctx, kFirst) == 0) {
                    if (funds_before >= account_funds(ctx)) return fail("sell missile did not credit funds");
                    return clock.go(Phase::BuyUpgrade);
                }
                if (clock.over(6.0F)) return fail("sell missile did not remove from inventory");
                return Running{};
            case Phase::BuyUpgrade:
                return buy(ctx, kUpgrade, Phase::AwaitUpgrade);
            case Phase::AwaitUpgrade:
                return await_bought(ctx, kUpgrade, Phase::EquipUpgrade, "buy upgrade did not deduct funds",
                                    "buy upgrade failed: err='{}'");
            case Phase::EquipUpgrade:
                // Bank 0 is the bank the first missile was fitted to, so the upgrade has to take
                // its place there instead of going in beside it.
                equip_module(ctx, account_selected_slot(ctx), "missile", 0, kUpgrade);
                return clock.go(Phase::AwaitUpgradeFitted);
            case Phase::AwaitUpgradeFitted:
                return await_fitted(ctx, kUpgrade, Phase::UndockUpgraded, "equip upgrade failed: bank0='{}' err='{}'");
            case Phase::UndockUpgraded:
                undock(ctx);
                return clock.go(Phase::AwaitUndockedUpgraded);
            case Phase::AwaitUndockedUpgraded:
                return await_flying(ctx, clock, pid, Phase::FireUpgraded, 6.0F,
                                    "undock after upgrade did not complete");
            case Phase::FireUpgraded:
                // The count from the first shot is out of date by now, so it is taken again before
                // the second one.
                projectiles_before = projectile_count(ctx);
                press_fire_missile();
                return clock.go(Phase::AwaitUpgradedMissile);
            case Phase::AwaitUpgradedMissile:
                return await_missile(ctx, Phase::CheckUpgradedMissile, "no missile projectile spawned after upgrade");
            case Phase::CheckUpgradedMissile: {
                const std::string def = ship_missile_def_at(ctx, pid, 0);
                // Last check of the run. If the ship still carried "torp1" here, the run would
                // fail even though a missile was fired and the hangar showed the upgrade.
                if (def == kUpgrade) return Pass{};
                return fail(fmt::format("expected missile '{}', got '{}'", kUpgrade, def));
            }
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    std::int64_t projectiles_before = 0;
    PhaseClock<Phase> clock;

private:
    // Notes the balance before sending the purchase, since await_bought compares against it. It
    // must not run again until that comparison is done.
    StepOutcome buy(const ScenarioCtx& ctx, const char* def_id, Phase next) {
        funds_before = account_funds(ctx);
        buy_module(ctx, "missile", def_id);
        return clock.go(next);
    }

    // Waits for the item first and judges the money second, so a slow purchase is not mistaken for
    // a free one. The type of failed lets fmt check the text at compile time against its single
    // string argument, which is why callers pass a literal.
    StepOutcome await_bought(const ScenarioCtx& ctx, const char* def_id, Phase next, const char* not_deducted,
                             fmt::format_string<std::string> failed) {
        if (missile_inventory_count_of(ctx, def_id) >= 1) {
            if (account_funds(ctx) >= funds_before) return fail(not_deducted);
            return clock.go(next);
        }
        if (clock.over(6.0F)) return fail(fmt::format(failed, take_last_server_error(ctx)));
        return Running{};
    }

    StepOutcome await_fitted(const ScenarioCtx& ctx, const char* def_id, Phase next,
                             fmt::format_string<std::string&, std::string> failed) {
        // Not const on purpose: the type of failed names std::string& as its first argument, and a
        // const string would make fmt::format expect a different format type.
        std::string bank = hangar_missile_bank_at(ctx, account_selected_slot(ctx), 0);
        if (bank_holds(bank, def_id)) return clock.go(next);
        if (clock.over(6.0F)) return fail(fmt::format(failed, bank, take_last_server_error(ctx)));
        return Running{};
    }

    // The trigger pressed by the calling phase stays down while this polls. Both the success and
    // the timeout branch release it, so the second round starts with a fresh press.
    StepOutcome await_missile(const ScenarioCtx& ctx, Phase next, const char* failure) {
        if (projectile_count(ctx) > projectiles_before) {
            release_fire_missile();
            return clock.go(next);
        }
        if (clock.over(6.0F)) {
            release_fire_missile();
            return fail(failure);
        }
        return Running{};
    }
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0010() { return std::make_unique<MissileUpgrade>(); }

}  // namespace ov::e2e
