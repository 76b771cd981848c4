// "0009": the loadout kept in the hangar is the loadout that flies. The default loadout is checked on the flying
// ship and fires; then, docked again, two "mass_driver" guns and the second tier of shield, capacitor and
// generator are bought and fitted, and the ship that undocks carries them and fires the new gun.
#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// The timeout text prints the phase as a number, counted from Undock = 0, so a run stuck in
// AwaitGuns reports 8. Adding a phase in the middle shifts the numbers after it.
enum class Phase : std::uint8_t {
    Undock,
    AwaitUndocked,
    CheckDefaults,
    FireDefault,
    AwaitDefaultShot,
    Redock,
    AwaitDocked,
    BuyGuns,
    AwaitGuns,
    EquipGuns,
    AwaitGunsFitted,
    BuyModules,
    Pause,
    EquipModules,
    AwaitModulesFitted,
    UndockEquipped,
    AwaitUndockedEquipped,
    CheckEquipped,
    FireEquipped,
    AwaitEquippedShot,
};

// One module to buy and fit: the kind of slot it goes into and the id of its definition.
struct Refit {
    const char* module_type;
    const char* def_id;
};
// Walked twice by module_index, once to buy and once to fit. Both walks stop at index 2, so a
// fourth entry needs that number changed in both phases.
constexpr Refit kRefits[] = {{"shield", "shield2"}, {"capacitor", "capacitor2"}, {"generator", "generator2"}};

// What a flying ship is expected to carry. One gun id stands for both gun slots, and the two
// maxima show whether the fitted modules really take effect, not just whether their names are
// right.
struct Loadout {
    const char* label;  // starts every failure text of its check
    const char* gun;
    const char* shield;
    const char* capacitor;
    const char* generator;
    float max_energy;
    float max_shield;
};
constexpr Loadout kDefault{"default", "laser", "shield1", "capacitor1", "generator1", 200.0F, 1000.0F};
// The ids here must match what the phases buy and fit, that is kRefits and the two guns; the
// maxima are 100 energy and 500 shield above the default.
constexpr Loadout kRefit{"equipped", "mass_driver", "shield2", "capacitor2", "generator2", 300.0F, 1500.0F};

// The flying ship against one column of the expected loadouts; the first mismatch fails.
std::optional<Fail> check_loadout(const ScenarioCtx& ctx, std::int64_t pid, const Loadout& want, bool count_guns) {
    if (count_guns) {
        const std::int64_t guns = ship_gun_count(ctx, pid);
        if (guns != 2) return Fail{fmt::format("expected {} gun slots, got {}", 2, guns)};
    }
    // Both slots must hold the same gun. The slot number goes into the text, so a ship with only
    // one of two guns replaced can be told from one with none.
    for (std::int64_t slot = 0; slot < 2; ++slot) {
        const std::string gun = ship_gun_def_at(ctx, pid, slot);
        if (gun != want.gun)
            return Fail{fmt::format("{} gun slot {}: expected '{}', got '{}'", want.label, slot, want.gun, gun)};
    }
    // All three ids are read while the table is built; the loop then reports the first that
    // differs, in the order shield, capacitor, generator.
    const struct {
        const char* name;
        const char* expected;
        std::string found;
    } modules[] = {{"shield", want.shield, ship_shield_id(ctx, pid)},
                   {"capacitor", want.capacitor, ship_capacitor_id(ctx, pid)},
                   {"generator", want.generator, ship_generator_id(ctx, pid)}};
    for (const auto& m : modules)
        if (m.found != m.expected)
            return Fail{fmt::format("{} {}: expected '{}', got '{}'", want.label, m.name, m.expected, m.found)};
    const float energy = ship_max_energy(ctx, pid);
    // A difference of up to 1 is allowed: for 300, both 299 and 301 pass. Written as a negated
    // test so that NaN fails too, since a comparison with NaN is false.
    if (!(std::fabs(energy - want.max_energy) <= 1.0F))
        return Fail{fmt::format("{} max energy: expected {}, got {}", want.label, want.max_energy, energy)};
    const float shield = ship_max_shield(ctx, pid);
    if (!(std::fabs(shield - want.max_shield) <= 1.0F))
        return Fail{fmt::format("{} max shield: expected {}, got {}", want.label, want.max_shield, shield)};
    // An empty result means that everything matched; callers test for a value and return it as the
    // failure.
    return std::nullopt;
}

class EquipOnUndock final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, 120.0F, [&] {
                return fmt::format("timeout at {:.1f}s (phase {})", ctx.elapsed, static_cast<int>(clock.phase));
            }))
            return *ended;
        // Read again on each step and handed to the checks, which look up the flying ship by it.
        const std::int64_t pid = get_local_player_id(ctx);
        switch (clock.phase) {
            case Phase::Undock:
                // The run has to begin in the station, because the first thing under test is the
                // ship made from the hangar's default loadout.
                if (!is_docked(ctx)) return fail("expected to start docked");
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                return await_flying(ctx, clock, pid, Phase::CheckDefaults, 6.0F, "undock did not complete");
            case Phase::CheckDefaults:
                // The gun count is asked for here only, as the default ship is the first to be
                // looked at.
                if (auto failed = check_loadout(ctx, pid, kDefault, true)) return *failed;
                return clock.go(Phase::FireDefault);
            case Phase::FireDefault:
                // The count has to be taken before the trigger is pressed; taken after, it could
                // include the new shot, and await_shot would wait for another one.
                projectiles_before = projectile_count(ctx);
                press_fire_gun();
                return clock.go(Phase::AwaitDefaultShot);
            case Phase::AwaitDefaultShot:
                // The trigger is still held here; await_shot lets it go on success and on timeout
                // alike.
                return await_shot(ctx, pid, kDefault.gun, Phase::Redock, "no projectile spawned from default gun");
            case Phase::Redock: {
                const std::int64_t station = nearest_station_id(ctx);
                if (station < 0) return fail("no station for redock");
                dock_at(ctx, station);
                return clock.go(Phase::AwaitDocked);
            }
            case Phase::AwaitDocked:
                if (is_docked(ctx)) {
                    // The counter is cleared on the way into BuyGuns, which relies on starting
                    // from zero.
                    buys_sent = 0;
                    return clock.go(Phase::BuyGuns);
                }
                if (clock.over(5.0F)) return fail("redock did not settle");
                return Running{};
            case Phase::BuyGuns:
                buy_module(ctx, "gun", "mass_driver");
                ++buys_sent;
                // One purchase is sent per step: the first leaves buys_sent at 1 and stays in this
                // phase, the second makes it 2 and moves on.
                return buys_sent >= 2 ? clock.go(Phase::AwaitGuns) : Running{};
            case Phase::AwaitGuns: {
                const std::int64_t owned = gun_inventory_count_of(ctx, "mass_driver");
                // Both guns must be in the inventory before any is fitted, since each slot uses up
                // one of its own.
                if (owned >= 2) {
                    equips_sent = 0;
                    return clock.go(Phase::EquipGuns);
                }
                if (clock.over(10.0F))
                    return fail(fmt::format("bought {}/{} mass drivers, inv={} err='{}'", buys_sent, 2, owned,
                                            take_last_server_error(ctx)));
                return Running{};
            }
            case Phase::EquipGuns:
                // The counter doubles as the gun slot: the first step fits slot 0, the second slot
                // 1. It must therefore be raised after the call.
                equip_module(ctx, account_selected_slot(ctx), "gun", equips_sent, "mass_driver");
                ++equips_sent;
                return equips_sent >= 2 ? clock.go(Phase::AwaitGunsFitted) : Running{};
            case Phase::AwaitGunsFitted: {
                const std::int64_t slot = account_selected_slot(ctx);
                const std::string first = hangar_gun_at(ctx, slot, 0);
                const std::string second = hangar_gun_at(ctx, slot, 1);
                // Waits for both slots on the same step; the failure text below lists the two, so
                // a half-finished refit is visible.
                if (first == "mass_driver" && second == "mass_driver") {
                    module_index = 0;
                    return clock.go(Phase::BuyModules);
                }
                if (clock.over(10.0F)) return fail(fmt::format("equip guns timeout: [\"{}\", \"{}\"]", first, second));
                return Running{};
            }
            case Phase::BuyModules: {
                // The index is kept in i before it is raised, so the purchase and the end test use
                // the same entry: i = 0 buys the shield, 1 the capacitor, and 2 the generator,
                // then ends the phase.
                const std::int64_t i = module_index;
                buy_module(ctx, kRefits[i].module_type, kRefits[i].def_id);
                module_index = i + 1;
                return i == 2 ? clock.go(Phase::Pause) : Running{};
            }
            case Phase::Pause:
                // The module purchases are not checked in the inventory as the guns were; this gap
                // gives them time to arrive before fitting starts.
                if (clock.phase_timer > 0.5F) {
                    // Set back to the first entry because EquipModules walks the same table; left
                    // at 3, it would read past the end.
                    module_index = 0;
                    return clock.go(Phase::EquipModules);
                }
                return Running{};
            case Phase::EquipModules: {
                const std::int64_t i = module_index;
                const std::int64_t slot = account_selected_slot(ctx);
                // The 0 is the position within the module type: each of these three kinds is
                // fitted at its first position, while the guns used two.
                equip_module(ctx, slot, kRefits[i].module_type, 0, kRefits[i].def_id);
                module_index = i + 1;
                return i == 2 ? clock.go(Phase::AwaitModulesFitted) : Running{};
            }
            case Phase::AwaitModulesFitted: {
                const std::int64_t slot = account_selected_slot(ctx);
                const std::string shield = hangar_module_at(ctx, "shield", slot);
                const std::string capacitor = hangar_module_at(ctx, "capacitor", slot);
                const std::string generator = hangar_module_at(ctx, "generator", slot);
                // All three must be in the hangar record before undocking, so that CheckEquipped
                // tests what the flight took over and not whether fitting was done in time.
                if (shield == "shield2" && capacitor == "capacitor2" && generator == "generator2")
                    return clock.go(Phase::UndockEquipped);
                if (clock.over(5.0F))
                    return fail(fmt::format("equip modules timeout: shield='{}' cap='{}' gen='{}'", shield, capacitor,
                                            generator));
                return Running{};
            }
            case Phase::UndockEquipped:
                undock(ctx);
                return clock.go(Phase::AwaitUndockedEquipped);
            case Phase::AwaitUndockedEquipped:
                return await_flying(ctx, clock, pid, Phase::CheckEquipped, 6.0F, "undock after equip did not complete");
            case Phase::CheckEquipped:
                // The same check as for the default ship, now against the new values and without
                // the gun count.
                if (auto failed = check_loadout(ctx, pid, kRefit, false)) return *failed;
                return clock.go(Phase::FireEquipped);
            case Phase::FireEquipped:
                projectiles_before = projectile_count(ctx);
                press_fire_gun();
                return clock.go(Phase::AwaitEquippedShot);
            case Phase::AwaitEquippedShot:
                // With no next phase, a good shot here ends the scenario as passed.
                return await_shot(ctx, pid, kRefit.gun, std::nullopt, "no projectile spawned from equipped gun");
        }
        return Running{};
    }

    std::int64_t buys_sent = 0;
    std::int64_t equips_sent = 0;
    std::int64_t module_index = 0;
    // Set just before each of the two shots and read by await_shot, so a value from the first shot
    // never serves the second.
    std::int64_t projectiles_before = 0;
    PhaseClock<Phase> clock;

private:
    // Waits for a new projectile, then checks gun 0; without `next` the check passes the scenario.
    StepOutcome await_shot(const ScenarioCtx& ctx, std::int64_t pid, const char* gun, std::optional<Phase> next,
                           const char* failure) {
        // The trigger stays down over as many steps as it takes for the count to rise above the
        // stored value; the shot itself is not matched to its owner, which is why the gun's id is
        // checked next.
        if (projectile_count(ctx) > projectiles_before) {
            release_fire_gun();
            const std::string found = ship_gun_def_at(ctx, pid, 0);
            if (found != gun) return fail(fmt::format("after fire, gun 0 is '{}' not '{}'", found, gun));
            // An empty optional selects the pass. The wrapper gives both branches of the
            // conditional the same type.
            return next ? clock.go(*next) : StepOutcome(Pass{});
        }
        if (clock.over(6.0F)) {
            release_fire_gun();
            return fail(failure);
        }
        return Running{};
    }
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0009() { return std::make_unique<EquipOnUndock>(); }

}  // namespace ov::e2e
