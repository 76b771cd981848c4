// "0022": drones. A "dev_ship" bought into hangar slot 1 and made active is fitted with "drone2"; its slot holds 3 of
// 3 drones; activating it brings three drones owned by the pilot into the client world as computer-controlled
// ships, and five seconds later none is within 15 units of its owner: they orbit rather than stand still.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"
#include "world/world.h"

namespace ov::e2e {

namespace {

// The phases run in this order without going back; each request is followed by a phase that waits
// for its effect, so nothing is fitted before it is owned and nothing is activated before it is
// checked.
enum class Phase : std::uint8_t {
    AwaitLogin,
    BuyHull,
    AwaitHull,
    SwapHull,
    AwaitSwap,
    BuyDrones,
    AwaitBuy,
    EquipDrones,
    AwaitEquip,
    Undock,
    AwaitUndocked,
    CheckQuantity,
    Activate,
    AwaitDrones,
    CheckOrbit,
};

constexpr const char* kDrones = "drone2";
// Serves as the exact value for current and maximum charges, and as the lower limit for the number
// of drones in the world.
constexpr std::size_t kExpectedDrones = 3;
constexpr float kFreezeRadius = 15.0F;
constexpr float kLimit = 150.0F;

// How many of the ships stand strictly within `radius` of the owner; a ship that is gone stands at the origin.
std::size_t count_drones_near_owner(const ScenarioCtx& ctx, const std::vector<std::uint64_t>& ids, float owner_x,
                                    float owner_y, float radius) {
    // The world may be absent; the loop then still runs and uses the origin for each id.
    const OvWorld* w = ctx.world.get();
    std::size_t near = 0;
    for (std::uint64_t id : ids) {
        const Ship* drone = w != nullptr ? w->world.ship(id) : nullptr;
        const float dx = (drone != nullptr ? drone->x : 0.0F) - owner_x;
        const float dy = (drone != nullptr ? drone->y : 0.0F) - owner_y;
        // Comparing squares avoids a square root, and the strict sign leaves the edge outside:
        // with offsets 9 and 12 the sum is 225, which is not below 15 * 15, so that drone is not
        // near.
        if (dx * dx + dy * dy < radius * radius) ++near;
    }
    return near;
}

class DroneDeploy final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        // The limit of 150 s spans the whole run; the shorter limits inside the phases are there
        // to name the step that failed.
        if (auto ended = clock.open(ctx, kLimit, [&] { return fmt::format("timeout at {:.1f}s", ctx.elapsed); }))
            return *ended;
        const std::int64_t pid = get_local_player_id(ctx);
        switch (clock.phase) {
            case Phase::AwaitLogin:
                return clock.go(Phase::BuyHull);
            case Phase::BuyHull:
            case Phase::AwaitHull:
            case Phase::SwapHull:
            case Phase::AwaitSwap:
                // Buying the hull and making it active is left to the shared helper across four
                // phases; BuyDrones follows once the new ship is the one in use.
                return buy_dev_hull_and_swap(ctx, clock, Phase::BuyDrones);
            case Phase::BuyDrones:
                buy_module(ctx, "special", kDrones);
                return clock.go(Phase::AwaitBuy);
            case Phase::AwaitBuy:
                // The module must show up in the inventory before the request to fit it is sent.
                if (special_inventory_count_of(ctx, kDrones) > 0) return clock.go(Phase::EquipDrones);
                if (clock.over(8.0F))
                    return fail(fmt::format("buy drone2 failed: err='{}'", take_last_server_error(ctx)));
                return Running{};
            case Phase::EquipDrones:
                // The selected slot is asked for again here, so the drones go into the ship that
                // the swap made active. The 0 is the special slot, the same one that is read back,
                // checked for charges and fired below.
                equip_module(ctx, account_selected_slot(ctx), "special", 0, kDrones);
                return clock.go(Phase::AwaitEquip);
            case Phase::AwaitEquip: {
                const std::string fitted = hangar_special_at(ctx, account_selected_slot(ctx), 0);
                // Compares the text, as the left side is a std::string. The hangar's own record
                // has to show the module before undocking, so that the flying ship is built with
                // it.
                if (fitted == kDrones) return clock.go(Phase::Undock);
                if (clock.over(8.0F))
                    return fail(
                        fmt::format("equip drone2 failed: slot0='{}' err='{}'", fitted, take_last_server_error(ctx)));
                return Running{};
            }
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                // Being undocked is not enough: the charge checks that follow read the ship by
                // pid, so it must exist in the world first.
                if (!is_docked(ctx) && ship_exists(ctx, pid)) {
                    set_local_ship_position(ctx, 2500.0F, 2500.0F, 0.0F);
                    return clock.go(Phase::CheckQuantity);
                }
                if (clock.over(8.0F)) return fail("undock did not complete");
                return Running{};
            case Phase::CheckQuantity: {
                // A short wait after undocking, so the charges are not read on the very step the
                // ship appeared.
                if (clock.phase_timer < 0.1F) return Running{};
                const std::uint32_t quantity = ship_special_charges(ctx, pid, 0);
                // Tested for equality, so a huge placeholder value fails just as an empty slot
                // does; a test for at least three would let it through.
                if (quantity != kExpectedDrones)
                    return fail(
                        fmt::format("drone2 quantity={} but expected {} (regression: u32::MAX placeholder not "
                                    "fixed)",
                                    quantity, kExpectedDrones));
                // The maximum is checked apart from the current charges, since a slot could show
                // the right amount with the wrong capacity.
                const std::uint8_t most = ship_special_max_charges(ctx, pid, 0);
                if (most != kExpectedDrones)
                    return fail(fmt::format("drone2 max_quantity={} but expected {}", most, kExpectedDrones));
                return clock.go(Phase::Activate);
            }
            case Phase::Activate:
                // Goes through the key input instead of sending a request, so the path from key to
                // module is tested as well. The key stays down into the next phase.
                press_number_key(0);
                return clock.go(Phase::AwaitDrones);
            case Phase::AwaitDrones: {
                // The key is held for at least 0.05 s before it is let go, so the press lasts
                // longer than a single short step.
                if (clock.phase_timer >= 0.05F) release_number_key(0);
                const std::size_t drones = owned_drone_count(ctx, static_cast<std::uint64_t>(pid));
                // More than three is accepted here, because the aim is only to know that the full
                // set has arrived.
                if (drones >= kExpectedDrones) return clock.go(Phase::CheckOrbit);
                if (clock.over(30.0F))
                    return fail(fmt::format(
                        "expected {} owned drones after activation but count={} after {:.1f}s — drones not streamed "
                        "as AI ships",
                        kExpectedDrones, drones, clock.phase_timer));
                return Running{};
            }
            case Phase::CheckOrbit: {
                // Counted from the step on which all the drones were present, which gives them
                // time to leave the spot where they appeared.
                if (clock.phase_timer < 5.0F) return Running{};
                // The owner's position and the list of drones are taken on the same step, so the
                // distances belong to one moment.
                const float owner_x = local_ship_x(ctx), owner_y = local_ship_y(ctx);
                const std::vector<std::uint64_t> ids = owned_drone_ids(ctx, static_cast<std::uint64_t>(pid));
                // This must come before the distance test: an empty list has no drone near the
                // owner and would otherwise pass.
                if (ids.size() < kExpectedDrones)
                    return fail(
                        fmt::format("only {}/{} drones present at movement check", ids.size(), kExpectedDrones));
                const std::size_t near = count_drones_near_owner(ctx, ids, owner_x, owner_y, kFreezeRadius);
                // One drone inside the radius is enough to fail: two far away and one close gives
                // near = 1 and the text "1/3".
                if (near == 0) return Pass{};
                return fail(
                    fmt::format("{}/{} drones within {:.0f} units of owner after 5s — freeze regression: "
                                "drones not orbiting",
                                near, kExpectedDrones, kFreezeRadius));
            }
        }
        return Running{};
    }

    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0022() { return std::make_unique<DroneDeploy>(); }

}  // namespace ov::e2e
