// The content on sale as the docked screens read it, and the names of definitions.
#include <gtest/gtest.h>

#include <algorithm>

#include "world/catalogue.h"

namespace ov::world {
namespace {

// Checks the text records that the catalogue dump functions build from a Registry, the lookup of a
// display name by id, and the hull summaries listed for the shipyard. Tests of the built-in
// content share one const Registry, built on first use and handed out by reference. Tests that
// need exact contents fill a Registry::Tables by hand and move it into a Registry of their own.
const Registry& builtin() {
    static const Registry registry;
    return registry;
}

// Cuts each record at its first tab, so "capacitor1\tCapacitor I\t0\t1500" gives "capacitor1". A
// record without a tab is kept whole, because substr accepts npos as a length.
std::vector<std::string> ids_of(const std::vector<std::string>& records) {
    std::vector<std::string> ids;
    ids.reserve(records.size());
    for (const auto& record : records) ids.push_back(record.substr(0, record.find('\t')));
    return ids;
}

TEST(Catalogue, IdsSortByTheirBytesNotAsNumbers) {
    const auto ids = ids_of(capacitor_defs_dump(builtin()));
    ASSERT_GE(ids.size(), 10U);
    EXPECT_EQ(ids[0], "capacitor1");
    // "capacitor10" and "capacitor2" first differ at the tenth character, where '1' is less than
    // '2'. "capacitor1" is a prefix of "capacitor10" and so goes before it.
    EXPECT_EQ(ids[1], "capacitor10");
    EXPECT_EQ(ids[2], "capacitor2");
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
    const auto missiles = ids_of(missile_defs_dump(builtin()));
    const auto seek3 = std::find(missiles.begin(), missiles.end(), "seek3");
    const auto seek_st = std::find(missiles.begin(), missiles.end(), "seek_st");
    // A missing seek3 needs no assertion of its own: its iterator would be end(), and the
    // less-than check below would fail.
    ASSERT_NE(seek_st, missiles.end());
    EXPECT_LT(seek3, seek_st) << "'_' sorts after every digit";
}

TEST(Catalogue, RecordsCarryTheirFieldsTabSeparated) {
    const auto capacitors = capacitor_defs_dump(builtin());
    EXPECT_EQ(capacitors.front(), "capacitor1\tCapacitor I\t0\t1500");
    const auto goods = trade_good_defs_dump(builtin());
    EXPECT_NE(std::find(goods.begin(), goods.end(), "food\tFood\t100"), goods.end());
    for (const auto& record : missile_defs_dump(builtin())) {
        EXPECT_EQ(std::count(record.begin(), record.end(), '\t'), 3) << record;
        // The tab on both sides ties the match to a middle field; the cost comes last and has no
        // tab after it.
        EXPECT_NE(record.find("\t0\t"), std::string::npos) << "missiles carry no tier: " << record;
    }
    for (const auto& record : special_defs_dump(builtin())) EXPECT_NE(record.find("\t0\t"), std::string::npos);
    EXPECT_EQ(gun_defs_dump(builtin()).size(), builtin().guns().size());
    EXPECT_EQ(gun_defs_dump(builtin()), gun_defs_dump(builtin()));
}

TEST(Catalogue, SpecialsNotOnSaleAndEmptyTablesAreLeftOut) {
    Registry::Tables tables;
    // cloak1 does not set purchasable and is still expected in the dump, so an entry is on sale
    // unless it says otherwise.
    tables.specials = {{.id = "cloak1", .name = "Cloak I", .cost = 10},
                       {.id = "gm_beacon", .name = "Beacon", .cost = 5, .purchasable = false}};
    const Registry registry(std::move(tables));
    EXPECT_EQ(special_defs_dump(registry), (std::vector<std::string>{"cloak1\tCloak I\t0\t10"}));
    EXPECT_TRUE(gun_defs_dump(registry).empty());
    EXPECT_TRUE(trade_good_defs_dump(registry).empty());
}

TEST(Catalogue, DefNameSearchesTheModuleTablesOnly) {
    // An id that is not found comes back unchanged, which is why several rows expect their own id
    // as the name.
    const struct {
        std::string id, name;
    } cases[] = {
        {"capacitor1", "Capacitor I"},
        {"laser", builtin().gun("laser").name},
        {"cloak1", "Cloak I"},
        {"human_scout", "human_scout"},  // hulls are not searched
        {"food", "food"},                // nor trade goods
        {"no_such_thing", "no_such_thing"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(def_name(builtin(), c.id), c.name) << c.id;

    Registry::Tables tables;
    tables.guns = {{.id = "twin", .name = "Twin Gun"}};
    tables.missiles = {{.id = "twin", .name = "Twin Missile"}};
    EXPECT_EQ(def_name(Registry(std::move(tables)), "twin"), "Twin Gun") << "guns are searched first";
}

TEST(Catalogue, HullListHoldsEveryPlayerHullWithItsSummary) {
    const auto list = ship_def_list(builtin());
    // none_of also holds for an empty list; the assertion on the scout below rules that out.
    EXPECT_TRUE(std::none_of(list.begin(), list.end(), [](const auto& s) { return s.ship_def_id == "drone"; }));
    const auto scout =
        std::find_if(list.begin(), list.end(), [](const auto& s) { return s.ship_def_id == "human_scout"; });
    ASSERT_NE(scout, list.end());
    const ShipDef& hull = builtin().ship("human_scout");
    EXPECT_EQ(scout->name, hull.name);
    EXPECT_EQ(scout->max_speed, hull.max_velocity);
    EXPECT_EQ(scout->aft_speed, hull.afterburner_speed);
    EXPECT_EQ(scout->hard_points, hull.gun_slots);
    EXPECT_FALSE(scout->top_weapon.empty());
    // For whole numbers this means at least the hull's own cost. The cast comes before the
    // subtraction, so a cost of 0 gives -1 and cannot wrap.
    EXPECT_GT(scout->cost, static_cast<std::int64_t>(hull.cost) - 1);
    EXPECT_GT(scout->max_shield, 0.0F);
    // What every card of the shipyard shows of its hull, and which of the two lists the hull goes in.
    for (const auto& s : list) {
        const ShipDef& def = builtin().ship(s.ship_def_id);
        EXPECT_EQ(s.rotation, def.turn_rate) << s.ship_def_id;
        EXPECT_EQ(s.max_cargo, def.cargo_capacity) << s.ship_def_id;
        EXPECT_EQ(s.turrets, def.turret_slots) << s.ship_def_id;
        EXPECT_EQ(s.is_capital != 0, def.is_capital) << s.ship_def_id;
    }
    // Without one hull that has turrets, the turret comparison in the loop could pass on zeros
    // alone.
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [](const auto& s) { return s.turrets > 0; }));
}

}  // namespace
}  // namespace ov::world
