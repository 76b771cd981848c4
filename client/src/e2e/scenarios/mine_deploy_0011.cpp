// "0011": a new ship's empty special slot fires nothing; a bought and fitted mine deploys on its key and puts the
// special slot on cooldown.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// Drives one ship through two flights, acting in one phase and polling for the result in the next.
// The first flight holds number key 0 with no special fitted and expects the projectile count not
// to rise; the second holds the same key with the mine fitted and expects it to rise. Between them
// the ship docks, buys the mine and fits it to the selected hangar slot. The phases share
// projectiles_before and funds_before, which hold readings taken just before the action they
// judge.
enum class Phase : std::uint8_t {
    Undock,
    AwaitUndocked,
    PressEmptySlot,
    CheckNoShot,
    Dock,
    AwaitDocked,
    BuyMine,
    AwaitBuy,
    EquipMine,
    AwaitEquip,
    UndockArmed,
    AwaitUndockedArmed,
    DeployMine,
    AwaitMine,
};

constexpr const char* kMine = "mine1";
constexpr float kLimit = 90.0F;

class MineDeploy final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        // The message gives the phase as its enum value, counted from 0, so a timeout in AwaitBuy
        // prints phase 7. Inserting a phase shifts the numbers of those after it.
        if (auto ended = clock.open(ctx, kLimit, [&] {
                return fmt::format("timeout at {:.1f}s (phase {})", ctx.elapsed, static_cast<int>(clock.phase));
            }))
            return *ended;
        const std::int64_t pid = get_local_player_id(ctx);
        switch (clock.phase) {
            case Phase::Undock:
                // The run may begin with the ship already flying, in which case there is nothing
                // to undock from and the next phase can pass directly.
                if (is_docked(ctx)) undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                if (!is_docked(ctx) && ship_exists(ctx, pid)) {
                    // The empty slot test means something only if nothing is fitted, so any other
                    // count ends the run here, before the key is pressed.
                    const std::int64_t specials = ship_special_count(ctx, pid);
                    if (specials == 0) return clock.go(Phase::PressEmptySlot);
                    return fail(fmt::format("expected 0 specials on new ship, got {}", specials));
                }
                if (clock.over(6.0F)) return fail("undock did not complete");
                return Running{};
            case Phase::PressEmptySlot:
                // The baseline must be read before the key goes down; read afterwards, it could
                // already include the shot it is meant to reveal.
                projectiles_before = projectile_count(ctx);
                press_number_key(0);
                return clock.go(Phase::CheckNoShot);
            case Phase::CheckNoShot:
                // The key stays down until clock.over(0.5F) reports true, which gives a wrongly
                // fired projectile time to appear in the count. It is released before the verdict,
                // so it is up again whether the check passes or fails.
                if (!clock.over(0.5F)) return Running{};
                release_number_key(0);
                if (projectile_count(ctx) > projectiles_before)
                    return fail("projectile spawned from empty special slot");
                return clock.go(Phase::Dock);
            case Phase::Dock: {
                const std::int64_t station = nearest_station_id(ctx);
                if (station < 0) return fail("no station");
                dock_at(ctx, station);
                return clock.go(Phase::AwaitDocked);
            }
            case Phase::AwaitDocked:
                if (is_docked(ctx)) return clock.go(Phase::BuyMine);
                if (clock.over(5.0F)) return fail("redock did not settle");
                return Running{};
            case Phase::BuyMine:
                funds_before = account_funds(ctx);
                buy_module(ctx, "special", kMine);
                return clock.go(Phase::AwaitBuy);
            case Phase::AwaitBuy:
                // Arrival in the inventory is the sign that the purchase went through, and the
                // balance is judged in that same step. A balance equal to funds_before fails at
                // once and is not polled again.
                if (special_inventory_count_of(ctx, kMine) > 0) {
                    if (account_funds(ctx) < funds_before) return clock.go(Phase::EquipMine);
                    return fail("buy mine did not deduct funds");
                }
                if (clock.over(6.0F))
                    return fail(fmt::format("buy mine failed: err='{}'", take_last_server_error(ctx)));
                return Running{};
            case Phase::EquipMine:
                equip_module(ctx, account_selected_slot(ctx), "special", 0, kMine);
                return clock.go(Phase::AwaitEquip);
            case Phase::AwaitEquip: {
                // Reads the same place that EquipMine wrote to: special slot 0 of the selected
                // hangar slot. The text is kept in a variable so that the failure message can show
                // what was found instead.
                const std::string fitted = hangar_special_at(ctx, account_selected_slot(ctx), 0);
                if (fitted == kMine) return clock.go(Phase::UndockArmed);
                if (clock.over(6.0F))
                    return fail(
                        fmt::format("equip mine failed: slot0='{}' err='{}'", fitted, take_last_server_error(ctx)));
                return Running{};
            }
            case Phase::UndockArmed:
                undock(ctx);
                return clock.go(Phase::AwaitUndockedArmed);
            case Phase::AwaitUndockedArmed:
                if (!is_docked(ctx) && ship_exists(ctx, pid)) return clock.go(Phase::DeployMine);
                if (clock.over(6.0F)) return fail("undock with mine did not complete");
                return Running{};
            case Phase::DeployMine:
                // Taken afresh, since the count from the first flight says nothing about what is
                // in space now. With 2 projectiles here, AwaitMine needs to see at least 3.
                projectiles_before = projectile_count(ctx);
                press_number_key(0);
                return clock.go(Phase::AwaitMine);
            case Phase::AwaitMine:
                if (projectile_count(ctx) > projectiles_before) {
                    release_number_key(0);
                    // The cooldown is read in the step that first sees the new projectile, while
                    // it should still be running. A remaining time of exactly 0 counts as no
                    // cooldown.
                    if (ship_special_cooldown_remaining(ctx, pid, 0) > 0.0F) return Pass{};
                    return fail("mine activated but special slot not in cooldown");
                }
                if (clock.over(6.0F)) {
                    release_number_key(0);
                    return fail("mine did not deploy");
                }
                return Running{};
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    std::int64_t projectiles_before = 0;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0011() { return std::make_unique<MineDeploy>(); }

}  // namespace ov::e2e
