// "0002": a new account starts docked, with the starter hull "human_scout" and its default modules in hangar
// slot 0, slots 1 to 3 empty, and positive funds. It only reads the client world.
#include <fmt/format.h>

#include <string>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"

namespace ov::e2e {

namespace {

// Checks the starting state one group at a time: docking, hulls, modules, then funds. Once
// clock.open lets a step through, each check reads its values a single time, and the first
// mismatch ends the run with a message naming what was expected and what was found. Nothing is
// polled, so a value that arrives late counts as wrong. Each group has its own phase, so the phase
// number in a timeout message tells how far the run got.
enum class Phase : std::uint8_t { Start, CheckDocked, CheckHangar, CheckLoadout, CheckFunds };

struct ModuleCheck {
    const char* kind;
    const char* expected;
};
// Each entry pairs the kind passed to hangar_module_at with the module name it should return for
// hangar slot 0. A further starter module needs only another entry, since CheckLoadout loops over
// the whole table.
constexpr ModuleCheck kStarterModules[] = {
    {"shield", "shield1"}, {"capacitor", "capacitor1"}, {"generator", "generator1"}};

class NewPlayerLoadout final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, 30.0F, [&] {
                return fmt::format("timeout at {:.1f}s (phase {})", ctx.elapsed, static_cast<int>(clock.phase));
            }))
            return *ended;
        switch (clock.phase) {
            case Phase::Start:
                return clock.go(Phase::CheckDocked);
            case Phase::CheckDocked:
                if (!is_docked(ctx)) return fail("new player is not docked");
                return clock.go(Phase::CheckHangar);
            case Phase::CheckHangar: {
                const std::string starter = hangar_ship_def_at(ctx, 0);
                if (starter != "human_scout")
                    return fail(fmt::format("hangar slot 0: expected 'human_scout', got '{}'", starter));
                // Slot 0 was settled above, so the loop starts at 1 and includes 3. An empty name
                // stands for a free slot.
                for (std::int64_t slot = 1; slot <= 3; ++slot) {
                    const std::string def = hangar_ship_def_at(ctx, slot);
                    if (!def.empty()) return fail(fmt::format("hangar slot {} should be empty, got '{}'", slot, def));
                }
                return clock.go(Phase::CheckLoadout);
            }
            case Phase::CheckLoadout: {
                const std::int64_t guns = hangar_gun_slot_count(ctx, 0);
                // The count has to be exact and is checked first, so the loop below reads only
                // slots 0 and 1, both known to exist.
                if (guns != 2) return fail(fmt::format("expected 2 gun slots on scout, got {}", guns));
                for (std::int64_t slot = 0; slot < 2; ++slot) {
                    const std::string gun = hangar_gun_at(ctx, 0, slot);
                    if (gun != "laser") return fail(fmt::format("gun slot {}: expected 'laser', got '{}'", slot, gun));
                }
                for (const ModuleCheck& check : kStarterModules) {
                    const std::string found = hangar_module_at(ctx, check.kind, 0);
                    if (found != check.expected)
                        return fail(fmt::format("{}: expected '{}', got '{}'", check.kind, check.expected, found));
                }
                return clock.go(Phase::CheckFunds);
            }
            case Phase::CheckFunds: {
                const std::int64_t funds = account_funds(ctx);
                // A balance of 0 fails and 1 is enough; the exact starting sum is not tested.
                if (funds >= 1) return Pass{};
                return fail(fmt::format("expected positive funds, got {}", funds));
            }
        }
        return Running{};
    }

    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0002() { return std::make_unique<NewPlayerLoadout>(); }

}  // namespace ov::e2e
