// "0016": a fitted cloak. It engages on its key, breaks on the server's side when the pilot fires and leaves a
// reload cooldown; then, three times over, each activation dims the ship and shows ACTIVE on the specials panel,
// a cloak held past a refire interval has played a refire effect, and the server switches it off in time.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// Numbered as the states were first listed; Rest comes last although it runs between the cycles.
enum class Phase : std::uint8_t {
    Start,
    BuyCloak,
    AwaitBuy,
    EquipCloak,
    AwaitEquip,
    Undock,
    AwaitUndocked,
    Activate,
    AwaitEngage,
    AwaitFireBreak,
    CheckReload,
    CycleActivate,
    CycleAwaitEngage,
    CheckCloaked,
    AwaitDrop,
    CheckDecloaked,
    Rest,
};

constexpr const char* kCloak = "cloak1";
constexpr float kLimit = 90.0F;
constexpr float kDropWithin = 13.0F;

class CloakCycle final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, kLimit, [] { return fmt::format("cloak actor timeout {:.1f}s", kLimit); }))
            return *ended;
        const std::int64_t pid = get_local_player_id(ctx);
        switch (clock.phase) {
            case Phase::Start:
                if (!is_docked(ctx)) return fail("expected to start docked");
                return clock.go(Phase::BuyCloak);
            case Phase::BuyCloak:
                funds_before = account_funds(ctx);
                buy_module(ctx, "special", kCloak);
                return clock.go(Phase::AwaitBuy);
            case Phase::AwaitBuy:
                if (special_inventory_count_of(ctx, kCloak) > 0) {
                    if (account_funds(ctx) < funds_before) return clock.go(Phase::EquipCloak);
                    return fail("buy cloak did not deduct funds");
                }
                if (clock.over(6.0F))
                    return fail(fmt::format("buy cloak failed: err='{}'", take_last_server_error(ctx)));
                return Running{};
            case Phase::EquipCloak:
                equip_module(ctx, account_selected_slot(ctx), "special", 0, kCloak);
                return clock.go(Phase::AwaitEquip);
            case Phase::AwaitEquip: {
                const std::string fitted = hangar_special_at(ctx, account_selected_slot(ctx), 0);
                if (fitted == kCloak) return clock.go(Phase::Undock);
                if (clock.over(6.0F))
                    return fail(
                        fmt::format("equip cloak failed: slot0='{}' err='{}'", fitted, take_last_server_error(ctx)));
                return Running{};
            }
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                return await_flying(ctx, clock, pid, Phase::Activate, 6.0F, "undock with cloak did not complete");
            case Phase::Activate:
                press_number_key(0);
                return clock.go(Phase::AwaitEngage);
            case Phase::AwaitEngage:
                if (local_ship_cloak_active(ctx)) {
                    release_number_key(0);
                    press_fire_gun();
                    return clock.go(Phase::AwaitFireBreak);
                }
                if (clock.over(4.0F)) {
                    release_number_key(0);
                    return fail("fire-break: cloak did not engage");
                }
                return Running{};
            case Phase::AwaitFireBreak:
                if (!local_ship_cloak_active(ctx)) {
                    release_fire_gun();
                    return clock.go(Phase::CheckReload);
                }
                if (clock.over(3.0F)) {
                    release_fire_gun();
                    return fail("firing a weapon did not decloak the ship server-side");
                }
                return Running{};
            case Phase::CheckReload:
                if (local_special_cooldown_remaining(ctx, 0) > 0.0F) return clock.go(Phase::Rest);
                return fail("no reload cooldown shown on the client after decloak");
            case Phase::Rest:
                if (clock.over(4.5F)) return clock.go(Phase::CycleActivate);
                return Running{};
            case Phase::CycleActivate:
                if (local_ship_cloak_active(ctx))
                    return fail(fmt::format("cycle {}: ship was cloaked before activation", cycle));
                press_number_key(0);
                return clock.go(Phase::CycleAwaitEngage);
            case Phase::CycleAwaitEngage:
                if (local_ship_cloak_active(ctx)) {
                    release_number_key(0);
                    refire_before = local_refire_fx_count(ctx);
                    cloak_timer = 0.0F;
                    return clock.go(Phase::CheckCloaked);
                }
                if (clock.over(4.0F)) {
                    release_number_key(0);
                    return fail(fmt::format("cycle {}: cloak did not engage on the local ship", cycle));
                }
                return Running{};
            case Phase::CheckCloaked: {
                cloak_timer += ctx.dt;
                if (!local_ship_cloak_active(ctx))
                    return fail(
                        fmt::format("cycle {}: cloak dropped {:.1f}s after engaging", cycle, clock.phase_timer));
                if (clock.phase_timer <= 0.3F) return Running{};
                const float alpha = local_ship_render_alpha(ctx);
                if (alpha > 0.9F)
                    return fail(
                        fmt::format("cycle {}: cloaked but rendered at alpha {:.2f} (expected dimmed) — cloak "
                                    "visual not applied",
                                    cycle, alpha));
                if (!local_special_active(ctx, 0))
                    return fail(fmt::format("cycle {}: cloaked but specials panel does not show ACTIVE", cycle));
                if (clock.phase_timer > 0.5F) return clock.go(Phase::AwaitDrop);
                return Running{};
            }
            case Phase::AwaitDrop:
                cloak_timer += ctx.dt;
                if (!local_ship_cloak_active(ctx)) return clock.go(Phase::CheckDecloaked);
                if (cloak_timer > 2.6F && local_refire_fx_count(ctx) <= refire_before)
                    return fail(fmt::format(
                        "cycle {}: cloak held {:.1f}s (past a refire interval) but no refire FX fired (count still {})",
                        cycle, cloak_timer, refire_before));
                if (clock.over(kDropWithin))
                    return fail(
                        fmt::format("cycle {}: cloak never dropped in {:.1f}s — server not driving the toggle "
                                    "lifecycle (no SpecialDeactivated)",
                                    cycle, kDropWithin));
                return Running{};
            case Phase::CheckDecloaked: {
                if (clock.phase_timer < 0.3F) return Running{};
                const float alpha = local_ship_render_alpha(ctx);
                if (alpha < 0.9F)
                    return fail(fmt::format(
                        "cycle {}: decloaked but ship still renders dimmed at alpha {:.2f} — cloak visual stuck on",
                        cycle, alpha));
                ++cycle;
                if (cycle > 2) return Pass{};
                return clock.go(Phase::Rest);
            }
        }
        return Running{};
    }

    std::int64_t funds_before = 0;
    std::int64_t refire_before = 0;
    std::uint32_t cycle = 0;
    float cloak_timer = 0.0F;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0016() { return std::make_unique<CloakCycle>(); }

}  // namespace ov::e2e
