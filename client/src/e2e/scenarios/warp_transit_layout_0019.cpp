// "0019": a warp-gate transit with the zone objects of both sides checked. Before the transit the client world
// holds the starting zone's gate, asteroid field and nav point; after it, exactly the objects of zone 300.
#include <fmt/format.h>

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "e2e/helpers.h"
#include "e2e/scenarios/scenarios.h"
#include "ui/zone_queries.h"
#include "world/world.h"

namespace ov::e2e {

namespace {

// The source layout is checked after undocking and before the gate is used, because that zone's
// objects can no longer be read once the ship has moved on.
enum class Phase : std::uint8_t {
    Start,
    Undock,
    AwaitUndocked,
    CheckSourceLayout,
    FlyToGate,
    UseGate,
    AwaitSpinupStart,
    AwaitSpinupComplete,
    AwaitDestZone,
    CheckDestLayout,
    Done,
};

using Point = std::pair<float, float>;

constexpr float kLimit = 100.0F;
constexpr Point kSourceField{5000.0F, 3800.0F};
constexpr Point kSourceNav{5400.0F, 3200.0F};
// Must stay sorted by x and then y, since is_destination compares it index by index with the
// sorted gates. A new gate at x 5000 would belong between the first two.
constexpr std::array<Point, 3> kDestGates{{{1000.0F, 7000.0F}, {7000.0F, 13000.0F}, {13000.0F, 7000.0F}}};
constexpr Point kDestField{9000.0F, 11000.0F};
constexpr Point kDestNav{3000.0F, 2500.0F};

// Every warp gate of the zone, by x and then y in the total order of floats, so the server's order does not matter.
std::vector<Point> sorted_warp_gate_positions(const ScenarioCtx& ctx) {
    std::vector<Point> gates;
    // Without a world the list stays empty, which no expected layout accepts, so the caller keeps
    // waiting.
    if (const OvWorld* w = ctx.world.get()) {
        for (std::int64_t i = 0; i < w->warp_gate_count(); ++i)
            gates.emplace_back(w->warp_gate_x(i), w->warp_gate_y(i));
    }
    sort_points_total_order(gates);
    return gates;
}

// Positions of one kind in the order the world lists them. They need no sorting, as the layouts
// accept exactly one object of each kind read this way.
std::vector<Point> zone_object_positions(const ScenarioCtx& ctx, const std::string& kind) {
    std::vector<Point> out;
    if (const OvWorld* w = ctx.world.get()) {
        for (std::int64_t i = 0; i < w->zone_object_type_count(kind); ++i)
            out.emplace_back(w->zone_object_type_x(kind, i), w->zone_object_type_y(kind, i));
    }
    return out;
}

// Used for failure messages only. Coordinates are rounded to whole units, giving text such as
// "(5000,3800), (5400,3200)", and an empty list gives an empty string.
std::string format_positions(std::span<const Point> points) {
    std::string out;
    for (const Point& p : points) {
        if (!out.empty()) out += ", ";
        out += fmt::format("({:.0f},{:.0f})", p.first, p.second);
    }
    return out;
}

// Within half a unit on both axes; NaN never matches.
bool matches(const Point& seen, const Point& expected) {
    // For an expected x of 5000, 5000.5 still matches and 5001 does not. The tolerance is per
    // axis, not a distance.
    return std::fabs(seen.first - expected.first) <= 0.5F && std::fabs(seen.second - expected.second) <= 0.5F;
}

// A snapshot of the zone's objects, taken anew at each check. The counts are kept next to the
// position lists so that a failure message can show both.
struct Layout {
    std::vector<Point> gates, fields, navs;
    std::int64_t objects = 0, asteroid_count = 0, nav_count = 0;

    static Layout read(const ScenarioCtx& ctx) {
        Layout l;
        l.gates = sorted_warp_gate_positions(ctx);
        if (const OvWorld* w = ctx.world.get()) {
            // The total over all kinds, which is how an object of an unexpected kind is noticed:
            // the lists below would not show it.
            l.objects = w->zone_object_count();
            l.asteroid_count = w->zone_object_type_count("AsteroidField");
            l.nav_count = w->zone_object_type_count("PlainNavPoint");
        }
        l.fields = zone_object_positions(ctx, "AsteroidField");
        l.navs = zone_object_positions(ctx, "PlainNavPoint");
        return l;
    }
    bool one_field_and_nav_at(const Point& field, const Point& nav) const {
        // The size tests come before the [0] accesses and short-circuit, so an empty list is never
        // indexed.
        return asteroid_count == 1 && nav_count == 1 && fields.size() == 1 && matches(fields[0], field) &&
               navs.size() == 1 && matches(navs[0], nav);
    }
    bool is_source() const {
        // The total of 3 is one gate, one field and one nav point. The gate's own position is not
        // compared.
        return gates.size() == 1 && objects == 3 && one_field_and_nav_at(kSourceField, kSourceNav);
    }
    bool is_destination() const {
        // Equal sizes are settled first, which keeps both indexes of the loop below in range.
        if (gates.size() != kDestGates.size()) return false;
        for (std::size_t i = 0; i < gates.size(); ++i)
            if (!matches(gates[i], kDestGates[i])) return false;
        // Here 5 stands for three gates, one field and one nav point; one more object of whatever
        // kind makes it 6 and the layout is refused.
        return objects == 5 && one_field_and_nav_at(kDestField, kDestNav);
    }
};

class WarpTransitLayout final : public Scenario {
public:
    StepOutcome step(const ScenarioCtx& ctx) override {
        if (auto ended = clock.open(ctx, kLimit, [] { return fmt::format("timeout at {:.1f}s", kLimit); }))
            return *ended;
        switch (clock.phase) {
            case Phase::Start:
                player_id = get_local_player_id(ctx);
                // A negative docking index means the ship is flying already and can go straight to
                // the layout check.
                return clock.go(docked_at(ctx) >= 0 ? Phase::Undock : Phase::CheckSourceLayout);
            case Phase::Undock:
                undock(ctx);
                return clock.go(Phase::AwaitUndocked);
            case Phase::AwaitUndocked:
                return await_flying(ctx, clock, player_id, Phase::CheckSourceLayout, 5.0F, "undock failed");
            case Phase::CheckSourceLayout: {
                const Layout l = Layout::read(ctx);
                // One matching snapshot is enough. Until then the objects may still be coming in,
                // so a mismatch becomes a failure only after 3 s.
                if (l.is_source()) return clock.go(Phase::FlyToGate);
                if (clock.over(3.0F))
                    return fail(fmt::format(
                        "unexpected source-zone object layout before transit: gates={} objects={} asteroid_count={} "
                        "nav_count={} gate_positions=[{}] asteroid_positions=[{}] nav_positions=[{}]",
                        l.gates.size(), l.objects, l.asteroid_count, l.nav_count, format_positions(l.gates),
                        format_positions(l.fields), format_positions(l.navs)));
                return Running{};
            }
            case Phase::FlyToGate:
            case Phase::UseGate:
            case Phase::AwaitSpinupStart:
            case Phase::AwaitSpinupComplete:
            case Phase::AwaitDestZone:
                return warp_to_next_zone(
                    ctx, clock, "no warp gate found in source zone",
                    [&](float x, float y) {
                        // Reads the gates again when the message is built, so it lists those known
                        // at the time the gate could not be used.
                        return fmt::format("try_use_nearest_warp_gate=false at ship=({:.0f},{:.0f}); source gates: {}",
                                           x, y, format_positions(sorted_warp_gate_positions(ctx)));
                    },
                    [&] { return clock.go(Phase::CheckDestLayout); });
            case Phase::CheckDestLayout: {
                const Layout l = Layout::read(ctx);
                // The match is exact, so leftovers of the old zone hold it back: its single gate
                // next to the three new ones makes four, and the phase waits until it is gone or 5
                // s have passed.
                if (l.is_destination()) return clock.go(Phase::Done);
                if (clock.over(5.0F))
                    return fail(fmt::format(
                        "destination zone objects mismatch after transit; expected_gates={} gate_positions=[{}] "
                        "expected_objects=5 expected_asteroids=1 expected_navs=1 observed_gates={} "
                        "observed_objects={} observed_asteroids={} observed_navs={} gate_positions=[{}] "
                        "asteroid_positions=[{}] nav_positions=[{}]",
                        kDestGates.size(), format_positions(kDestGates), l.gates.size(), l.objects, l.asteroid_count,
                        l.nav_count, format_positions(l.gates), format_positions(l.fields), format_positions(l.navs)));
                return Running{};
            }
            case Phase::Done:
                return Pass{};
        }
        return Running{};
    }

    // Used while waiting to be undocked; the layout checks work without it.
    std::int64_t player_id = -1;
    PhaseClock<Phase> clock;
};

}  // namespace

std::unique_ptr<Scenario> make_scenario_0019() { return std::make_unique<WarpTransitLayout>(); }

}  // namespace ov::e2e
