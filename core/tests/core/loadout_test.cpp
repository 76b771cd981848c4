/*
 * Checks how a default loadout is chosen for a hull and what a loadout is worth. Candidates are
 * first narrowed to one key, the module's tier or the missile's damage, and then to one candidate
 * by cost. The results are built from the registry's tables, and the same registry prices them, so
 * the value tests start from built loadouts and then change them. Tests that need other tables
 * make a registry of their own and leave the shared one as it is.
 */
#include "def/loadout.h"

#include "def/ship_build.h"
#include "def/tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace ov {
namespace {

// Built on the first call and shared by the tests; it is const, so no test can change what another
// sees.
const Registry& registry() {
    static const Registry r;
    return r;
}

// The quantity is that of each bank, not the total over n banks.
std::vector<SlotData> banks(const std::string& id, std::uint32_t quantity, std::size_t n) {
    return std::vector<SlotData>(n, SlotData{.def_id = id, .quantity = quantity});
}

// One row: building hull with pick must give expected in every field.
struct DefaultLoadoutCase {
    const char* hull;
    LoadoutPick pick;
    ShipLoadout expected;
};

TEST(DefaultLoadout, PicksModulesByTierAndMissilesByDamage) {
    using V = std::vector<std::string>;
    // Each expected loadout lists hull, shield, capacitor, generator, guns, turrets and missile
    // banks. The number in an id is not its tier: shield3 fits the scout, whose max_shield_tier is
    // 2. SecondBest and Middle can agree on modules because with three or four distinct keys the
    // index n / 2 is also n - 2; with the twelve missile damages they part, at 10 and 6.
    const std::vector<DefaultLoadoutCase> cases = {
        {"human_scout",
         LoadoutPick::Best,
         {"human_scout", "shield3", "capacitor3", "generator4", V(2, "mass_driver"), {}, banks("mirv3", 6, 1)}},
        {"human_scout",
         LoadoutPick::Cheapest,
         {"human_scout", "shield1", "capacitor1", "generator1", V(2, "laser"), {}, banks("torp1", 6, 1)}},
        {"human_scout",
         LoadoutPick::SecondBest,
         {"human_scout", "shield2", "capacitor2", "generator3", V(2, "double_laser"), {}, banks("torp4", 6, 1)}},
        // Twelve distinct damages: index 6 is 3950.
        {"human_scout",
         LoadoutPick::Middle,
         {"human_scout", "shield2", "capacitor2", "generator3", V(2, "double_laser"), {}, banks("seek2", 6, 1)}},
        // What the drone launcher fits: tier limits 0 but guns to 6, and no missile capacity.
        {"drone",
         LoadoutPick::Best,
         {"drone", "shield1", "capacitor1", "generator1", V(2, "phasor"), {}, banks("mirv3", 0, 1)}},
        // 3 missiles over 2 banks: the remainder is lost.
        {"feral_raider",
         LoadoutPick::Cheapest,
         {"feral_raider", "shield1", "capacitor1", "generator1", V(2, "laser"), {}, banks("torp1", 1, 2)}},
        // No forward guns; turrets take the gun pick.
        {"large_freighter",
         LoadoutPick::Best,
         {"large_freighter", "shield6", "capacitor8", "generator9", {}, V(3, "plasma_pulse"), banks("mirv3", 30, 1)}},
        {"dev_ship",
         LoadoutPick::Best,
         {"dev_ship", "shield9", "capacitor10", "generator11", V(4, "vulcan_laser"), {}, banks("mirv3", 25, 2)}},
    };
    for (const auto& c : cases) {
        // Names the hull and pick in a failure, since all rows share the same assertions.
        SCOPED_TRACE(std::string(c.hull) + " " + std::string(enum_name(c.pick)));
        const auto got = build_loadout(registry(), c.hull, c.pick);
        // Stops the test here, as the next line dereferences the result.
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.expected);
    }
}

// An unknown hull is an empty result, not an exception, and hull ids are matched with their case.
TEST(DefaultLoadout, UnknownHullGivesNothing) {
    EXPECT_FALSE(build_loadout_best(registry(), "").has_value());
    EXPECT_FALSE(build_loadout_cheapest(registry(), "Human_Scout").has_value());
}

// A known hull with nothing to fit throws std::logic_error, unlike an unknown hull. The row that
// clears both guns and shields expects the gun message, which shows that guns are picked before
// shields.
TEST(DefaultLoadout, TablesWithoutAFitFailInOrder) {
    auto without = [](auto strip) {
        // Each call starts from full tables of its own, so one row's stripping does not reach the
        // next.
        auto t = Registry::Tables::builtin();
        strip(t);
        return Registry(std::move(t));
    };
    const std::vector<std::pair<Registry, std::string>> cases = {
        {without([](auto& t) { std::erase_if(t.guns, [](auto& g) { return g.tier <= 2; }); }),
         "no gun fits ship 'human_scout' (max_gun_tier=2)"},
        {without([](auto& t) {
             t.guns.clear();
             t.shields.clear();
         }),
         "no gun fits ship 'human_scout' (max_gun_tier=2)"},
        {without([](auto& t) { t.shields.clear(); }), "no shield fits ship 'human_scout' (max_shield_tier=2)"},
        {without([](auto& t) { t.capacitors.clear(); }), "no capacitor fits ship 'human_scout' (max_capacitor_tier=2)"},
        {without([](auto& t) { t.generators.clear(); }), "no generator fits ship 'human_scout' (max_generator_tier=3)"},
        {without([](auto& t) {
             // Missiles with other effects stay in the table, yet none of them is taken instead.
             // The message names no ship or tier.
             std::erase_if(t.missiles, [](auto& m) { return std::holds_alternative<effect::Damage>(m.effect); });
         }),
         "no damage missile exists in registry"},
    };
    for (const auto& [r, message] : cases) {
        try {
            (void)build_loadout_best(r, "human_scout");
            // Without this, a build that returned normally would pass unnoticed.
            ADD_FAILURE() << "no failure for: " << message;
        } catch (const std::logic_error& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

// The three dearer picks take the highest cost within their key and the last of a tie; Cheapest
// takes the lowest cost and the first of a tie.
TEST(LoadoutPicker, ChoosesTheKeyThenTheCandidate) {
    // Keys 0, 1, 1, 2, 5 (four distinct); a tie on cost within a key.
    const std::vector<LoadoutCandidate> list = {
        {"a", 1, 10}, {"b", 0, 5}, {"c", 1, 30}, {"d", 5, 7}, {"e", 1, 30}, {"f", 2, 1}, {"g", 0, 5},
    };
    EXPECT_EQ(pick_loadout_def(list, LoadoutPick::Best), "d");
    EXPECT_EQ(pick_loadout_def(list, LoadoutPick::SecondBest), "f");
    EXPECT_EQ(pick_loadout_def(list, LoadoutPick::Middle), "f");    // keys[4 / 2] = 2
    EXPECT_EQ(pick_loadout_def(list, LoadoutPick::Cheapest), "b");  // first of the equally cheap
    const std::vector<LoadoutCandidate> ones = {{"a", 1, 10}, {"c", 1, 30}, {"e", 1, 30}, {"x", 1, 2}};
    // With one distinct key there is no second best, so the pick falls back to that key: "c" and
    // "e" tie at 30 and the later one wins.
    EXPECT_EQ(pick_loadout_def(ones, LoadoutPick::SecondBest), "e");  // the only key; last of the dearest
    EXPECT_EQ(pick_loadout_def(ones, LoadoutPick::Middle), "e");
    EXPECT_EQ(pick_loadout_def(ones, LoadoutPick::Cheapest), "x");
    EXPECT_FALSE(pick_loadout_def({}, LoadoutPick::Best).has_value());
    EXPECT_FALSE(pick_missile_def({}, LoadoutPick::Cheapest).has_value());
}

TEST(LoadoutPicker, MissilesRankByWholeOverflowDamage) {
    const auto all = damage_missile_candidates(registry());
    EXPECT_EQ(all.size(), 12U);  // no EMP or disrupter
    // With equal costs the tie rule alone decides between missiles of the same damage.
    for (const auto& c : all) EXPECT_EQ(c.cost, 0U);

    Registry::Tables t;
    t.missiles = {
        {.id = "frac", .effect = effect::Damage{.overflow_damage = 1250.9F}},
        {.id = "nan", .effect = effect::Damage{.overflow_damage = std::nanf("")}},
        {.id = "huge", .effect = effect::Damage{.overflow_damage = std::numeric_limits<float>::infinity()}},
        {.id = "emp", .effect = effect::Emp{3}},
    };
    const Registry r(std::move(t));
    std::map<std::string_view, std::int64_t> keys;
    for (const auto& c : damage_missile_candidates(r)) keys[c.def_id] = c.key;
    // The fraction is cut off, so 1250.9 ranks as 1250; NaN ranks lowest and infinity is clamped.
    // "emp" does no damage and is no candidate.
    EXPECT_EQ(keys, (std::map<std::string_view, std::int64_t>{
                        {"frac", 1250}, {"nan", 0}, {"huge", std::numeric_limits<std::int64_t>::max()}}));
}

TEST(LoadoutValue, PricesEachFittedModuleOnce) {
    // Hull, shield, capacitor, generator, two guns, and the bank of six missiles counted once.
    EXPECT_EQ(loadout_value(*build_loadout_best(registry(), "human_scout"), registry()),
              75'000U + 25'500 + 13'000 + 35'000 + 2 * 23'500 + 5'500);
    EXPECT_EQ(loadout_value(*build_loadout_best(registry(), "human_scout"), registry()), 201'000U);
    EXPECT_EQ(loadout_value(*build_loadout_cheapest(registry(), "human_scout"), registry()), 80'250U);

    ShipLoadout fitted = *build_loadout_cheapest(registry(), "human_scout");
    // A special counts once whatever its quantity, even 0, and the cargo adds nothing to the
    // value.
    fitted.specials = {{.def_id = "cloak1", .quantity = 0}, {.def_id = "mine1", .quantity = 15}};
    fitted.cargo = {{.def_id = "liquor", .quantity = 10}};
    EXPECT_EQ(loadout_value(fitted, registry()), 80'250U + 500'000 + 50'000);
}

TEST(LoadoutValue, EmptyOrUnknownIdsAreWorthNothing) {
    const ShipLoadout base = *build_loadout_cheapest(registry(), "human_scout");
    const std::uint64_t full = loadout_value(base, registry());
    // The change is a plain function pointer, which the lambdas convert to because they capture
    // nothing; loss is what the change takes off the full value.
    struct Case {
        const char* what;
        void (*change)(ShipLoadout&);
        std::uint64_t loss;
    };
    const std::vector<Case> cases = {
        {"unknown missile", [](ShipLoadout& l) { l.missiles[0].def_id = "torp9"; }, 500},
        {"unknown gun", [](ShipLoadout& l) { l.guns[0] = "laser9"; }, 750},
        {"empty turret and gun",
         [](ShipLoadout& l) {
             // Only the emptied gun costs 750; the added empty turret is worth nothing.
             l.guns[1] = "";
             l.turrets.push_back("");
         },
         750},
        {"empty hull", [](ShipLoadout& l) { l.ship_def_id.clear(); }, 75'000},
        {"unknown shield", [](ShipLoadout& l) { l.shield_id = "shield0"; }, 750},
        {"unknown special", [](ShipLoadout& l) { l.specials.push_back({.def_id = "cloak9"}); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the losses from adding up.
        ShipLoadout l = base;
        c.change(l);
        EXPECT_EQ(loadout_value(l, registry()), full - c.loss);
    }
}

// Pricing the built ship must agree with pricing its loadout, specials included, so a module lost
// in the conversion would show as a difference.
TEST(LoadoutValue, AShipIsWorthTheLoadoutItWasBuiltFrom) {
    ShipLoadout l = *build_loadout_best(registry(), "human_freighter");
    l.specials = {{.def_id = "flare1"}, {.def_id = "jump_drive"}};
    const auto ship = std::get<Ship>(ship_from_loadout(7, OwnerKind::Remote, "x", 1, l, 0, 0, registry()));
    EXPECT_EQ(loadout_value(ship, registry()), loadout_value(l, registry()));
}

}  // namespace
}  // namespace ov
