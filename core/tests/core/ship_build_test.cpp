/*
 * Checks how a ship is built from a loadout and how a built ship is reset in place. Building gives
 * either the ship or the definition that was missing; resetting gives an error only on failure and
 * then leaves the ship as it was. Tests start from one valid scout loadout, change the part they
 * are about, and look definitions up in a shared registry.
 */
#include "def/ship_build.h"

#include "def/loadout.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

const Registry& registry() {
    static const Registry r;
    return r;
}

// The hull, shield and capacitor ids must exist in the registry, or the build fails. Guns,
// turrets, missiles and specials stay empty for each test to fill in.
ShipLoadout scout() {
    return {.ship_def_id = "human_scout",
            .shield_id = "shield2",
            .capacitor_id = "capacitor2",
            .generator_id = "generator2"};
}

// Unwraps the build result for tests that expect success. The id 42, the name "Ace", team 2 and
// the default place 100, 200 are compared against in the tests below.
Ship build(const ShipLoadout& loadout, float x = 100, float y = 200) {
    auto built = ship_from_loadout(42, OwnerKind::Remote, "Ace", 2, loadout, x, y, registry());
    if (auto* err = std::get_if<UnknownDefinition>(&built)) {
        ADD_FAILURE() << err->message();
        // ADD_FAILURE does not leave the function, and std::get would throw on the error
        // alternative, so a default ship goes back.
        return {};
    }
    return std::get<Ship>(std::move(built));
}

std::vector<std::string> gun_ids(const std::vector<GunSlot>& slots) {
    std::vector<std::string> out;
    out.reserve(slots.size());
    for (const auto& s : slots) out.push_back(s.def_id);
    return out;
}

TEST(ShipFromLoadout, GunsFollowTheHullMounts) {
    struct Case {
        const char* hull;
        std::vector<std::string> guns;
        std::vector<std::string> expected;
    };
    // The hull sets the number of guns. The frigate has three mounts: one listed phasor gives
    // phasor, laser, laser, and an empty id in the list also turns into a laser without shifting
    // its neighbours. The scout has two, so its third gun is dropped. The last two hulls have none
    // and stay without guns whatever is listed.
    const std::vector<Case> cases = {
        {"human_frigate", {"phasor"}, {"phasor", "laser", "laser"}},
        {"human_frigate", {"", "mauler", ""}, {"laser", "mauler", "laser"}},
        {"human_scout", {"phasor", "mauler", "ion_pulse"}, {"phasor", "mauler"}},
        {"large_freighter", {"phasor", "mauler"}, {}},
        {"missile_destroyer", {"phasor"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hull);
        ShipLoadout l = scout();
        l.ship_def_id = c.hull;
        l.guns = c.guns;
        const Ship ship = build(l);
        EXPECT_EQ(gun_ids(ship.guns), c.expected);
    }
    // Turrets the same way, over the turret mounts, with the hull's offsets.
    ShipLoadout l = scout();
    l.ship_def_id = "alkari_hauler";
    l.turrets = {"mauler"};
    const Ship hauler = build(l);
    EXPECT_EQ(gun_ids(hauler.turrets), (std::vector<std::string>{"mauler", "laser", "laser"}));
    // This turret is a filled-in laser, not a listed gun, yet it has an offset: the offset belongs
    // to the mount.
    EXPECT_EQ(hauler.turrets[1].mount_x, 14.0F);
    EXPECT_EQ(hauler.turrets[1].mount_y, 0.0F);
    // The loadout lists no guns at all, and the mount is filled all the same.
    EXPECT_EQ(hauler.guns[0].mount_y, -20.0F);
}

TEST(ShipFromLoadout, StartsWholeAndReady) {
    ShipLoadout l = scout();
    l.generator_id = "no_such_generator";  // never looked up
    l.missiles = {{.def_id = "seek1", .quantity = 4}, {.def_id = "not_a_missile", .quantity = 2}};
    const Ship ship = build(l, 10, 20);
    EXPECT_EQ(ship.id, 42U);
    EXPECT_EQ(ship.owner_kind, OwnerKind::Remote);
    EXPECT_EQ(ship.name, "Ace");
    EXPECT_EQ(ship.team, 2);
    EXPECT_EQ(ship.generator_id, "no_such_generator");
    EXPECT_EQ(ship.x, 10.0F);
    EXPECT_EQ(ship.y, 20.0F);
    EXPECT_EQ(ship.heading, 0.0F);
    EXPECT_EQ(ship.velocity, 0.0F);
    EXPECT_EQ(ship.shield_hp, 1500.0F);
    EXPECT_EQ(ship.structure_hp, 1000.0F);
    EXPECT_EQ(ship.energy, 300.0F);
    ASSERT_EQ(ship.missiles.size(), 2U);  // as the loadout lists, not as the hull says
    EXPECT_EQ(ship.missiles[0].count, 4U);
    // An unknown missile id is carried over as it stands; unlike an unknown hull, shield or
    // capacitor, it does not fail the build.
    EXPECT_EQ(ship.missiles[1].def_id, "not_a_missile");
    for (const auto& g : ship.guns) EXPECT_EQ(g.refire_interval, 0.0F);
    for (const auto& m : ship.missiles) EXPECT_EQ(m.launch_interval, 0.0F);
    EXPECT_TRUE(ship.alive());
    EXPECT_EQ(ship.ai.state, AiState::Idle);
    // A new ship gets the fixed values 3 and 1 here, while a reset draws both from a range.
    EXPECT_EQ(ship.ai.wait_timer, 3.0F);
    EXPECT_EQ(ship.ai.factor, 1.0F);
    ASSERT_TRUE(ship.ai.anchor.has_value());
    // The anchor is an optional holding a variant. get_if takes a pointer and answers null for
    // another alternative, so the checks below need the assertion first.
    const auto* anchor = std::get_if<pilot_anchor::Point>(&*ship.ai.anchor);
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->x, 10.0F);
    EXPECT_EQ(anchor->y, 20.0F);
    EXPECT_TRUE(std::holds_alternative<controller::Player>(ship.controller));
    EXPECT_EQ(ship.drone_count, 1);
    EXPECT_TRUE(ship.label.empty());
}

TEST(ShipFromLoadout, SpecialsKeepTheirPlaces) {
    ShipLoadout l = scout();
    // Specials are picked by their index, as cloak_slot and activate_special do, so an entry that
    // cannot be used must still hold its place; otherwise mine1 would slide from 3 to 1.
    l.specials = {{.def_id = "flare1", .quantity = 0},
                  {.def_id = "warp_core", .quantity = 3},  // unknown
                  {.def_id = "", .quantity = 0},           // empty
                  {.def_id = "mine1", .quantity = 15}};
    const Ship ship = build(l);
    ASSERT_EQ(ship.specials.size(), 4U);
    EXPECT_EQ(ship.specials[0].kind, SpecialKind::Flare);
    // The listed quantity 0 becomes 999 for this known special, in the count and in the maximum.
    EXPECT_EQ(ship.specials[0].count, 999U);  // unlimited
    EXPECT_EQ(ship.specials[0].max_count, 999U);
    EXPECT_EQ(ship.specials[0].since_use, 999.0F);
    for (std::size_t i : {1U, 2U}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ship.specials[i].def_id, l.specials[i].def_id);
        // The listed quantity does not matter for an unknown id: warp_core asks for 3 and gets 0.
        EXPECT_EQ(ship.specials[i].count, 0U);  // inert: no uses
        EXPECT_EQ(ship.specials[i].max_count, 0U);
        EXPECT_NE(ship.specials[i].kind, SpecialKind::DroneComputer);  // must not pass for one
    }
    EXPECT_EQ(ship.specials[3].kind, SpecialKind::Mines);
    EXPECT_EQ(ship.specials[3].count, 15U);
}

TEST(ShipFromLoadout, AMissingHullShieldOrCapacitorIsAnError) {
    struct Case {
        // A lambda without captures converts to this plain pointer.
        void (*change)(ShipLoadout&);
        UnknownDefinition expected;
    };
    // The first three cases each spoil one id of a valid loadout, so the error can have just one
    // cause. An empty id is reported like any unknown one, and "Capacitor1" fails on its capital
    // letter.
    const std::vector<Case> cases = {
        {[](ShipLoadout& l) { l.ship_def_id = "human_scout2"; }, {DefKind::Ship, "human_scout2"}},
        {[](ShipLoadout& l) { l.shield_id = ""; }, {DefKind::Shield, ""}},
        {[](ShipLoadout& l) { l.capacitor_id = "Capacitor1"; }, {DefKind::Capacitor, "Capacitor1"}},
        {[](ShipLoadout& l) { l = ShipLoadout{}; }, {DefKind::Ship, ""}},  // the hull is checked first
    };
    for (const auto& c : cases) {
        ShipLoadout l = scout();
        c.change(l);
        const auto built = ship_from_loadout(1, OwnerKind::Ai, "", 0, l, 0, 0, registry());
        const auto* err = std::get_if<UnknownDefinition>(&built);
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(*err, c.expected);
    }
    EXPECT_EQ((UnknownDefinition{DefKind::Ship, "x"}).message(), "unknown hull 'x'");
}

TEST(ResetShip, RefillsToTheHullShareAndStartsOver) {
    struct Case {
        const char* hull;
        std::size_t banks;
        std::uint32_t per_bank;
    };
    // Every bank the ship has gets the share, however many that is.
    const std::vector<Case> cases = {
        {"human_freighter", 1, 12}, {"missile_destroyer", 4, 12}, {"drone", 1, 0}, {"human_scout", 3, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hull);
        ShipLoadout l = scout();
        l.ship_def_id = c.hull;
        // Each bank starts with 1, a number no case expects after the reset, so the count must
        // come from the hull: three scout banks go from 1 to 6 each, and the drone's single bank
        // drops to 0.
        l.missiles = std::vector<SlotData>(c.banks, SlotData{.def_id = "torp1", .quantity = 1});
        l.specials = {{.def_id = "mine1", .quantity = 15}, {.def_id = "flare1"}};
        Ship ship = build(l);
        // Moves the ship away from its reset state, so that the checks below cannot pass on values
        // the build left behind.
        ship.specials[0].count = 2;
        ship.missiles[0].since_launch = 1;
        ship.missiles[0].launch_interval = 3;

        // An empty result means success.
        ASSERT_FALSE(reset_ship_at(ship, 5, 6, 1.5F, registry()).has_value());
        ASSERT_EQ(ship.missiles.size(), c.banks);
        for (const auto& bank : ship.missiles) {
            EXPECT_EQ(bank.count, c.per_bank);
            EXPECT_EQ(bank.since_launch, 99.0F);
            EXPECT_EQ(bank.launch_interval, 0.0F);
        }
        // Specials refill to their own maximum, not to a hull share: mine1 goes from 2 back to 15,
        // and flare1, listed without a quantity, is at 999.
        EXPECT_EQ(ship.specials[0].count, 15U);
        EXPECT_EQ(ship.specials[1].count, 999U);
        // A reset sets 99 here, where a new ship starts with 999.
        EXPECT_EQ(ship.specials[0].since_use, 99.0F);
        for (const auto& g : ship.guns) EXPECT_EQ(g.since_fire, 99.0F);
    }
}

TEST(ResetShip, ClearsCombatStateAndKeepsIdentity) {
    ShipLoadout l = scout();
    l.specials = {{.def_id = "cloak1"}};
    Ship ship = build(l);
    // Each piece of state that the checks expect to be cleared first gets a value other than its
    // cleared one.
    ship.shield_hp = 1;
    ship.structure_hp = 0;
    ship.energy = 0;
    ship.velocity = 80;
    ship.ai.state = AiState::Dead;
    ship.ai.counter = 9;
    ship.ai.target = EntityRef{entity::Ai{3}};
    ship.cloak_active = true;
    ship.cloak_slot = 0;
    ship.cloak_def_id = "cloak1";
    ship.target = 77;
    ship.last_attacker = EntityRef{entity::Player{9}};
    ship.hit_timer = 3;
    ship.death_timer = 5;
    ship.input.fire_guns = true;
    // Sets the press together with its held mark. A mark that outlived the reset would make the
    // next press pass for the old one still held down.
    ship.input.fire_missile = ship.missile_fire_held = true;
    ship.jump_point = std::pair{1.0F, 2.0F};
    ship.fire_seq = 1234;
    ship.decloak_pending = true;
    ship.drone_owner = EntityRef{entity::Player{5}};
    ship.label = "tag";

    ASSERT_FALSE(reset_ship_at(ship, 300, 400, 2.0F, registry()).has_value());
    EXPECT_EQ(ship.x, 300.0F);
    EXPECT_EQ(ship.heading, 2.0F);
    EXPECT_EQ(ship.velocity, 0.0F);
    EXPECT_EQ(ship.shield_hp, 1500.0F);
    EXPECT_EQ(ship.structure_hp, 1000.0F);
    EXPECT_EQ(ship.energy, 300.0F);
    EXPECT_TRUE(ship.alive());
    EXPECT_FALSE(ship.cloak_active);
    EXPECT_FALSE(ship.cloak_slot.has_value());
    EXPECT_FALSE(ship.cloak_def_id.has_value());
    EXPECT_FALSE(ship.target.has_value());
    EXPECT_FALSE(ship.last_attacker.has_value());
    EXPECT_EQ(ship.hit_timer, 0.0F);
    EXPECT_EQ(ship.death_timer, 0.0F);
    EXPECT_FALSE(ship.input.fire_guns);
    EXPECT_FALSE(ship.missile_fire_held) << "a press after the reset launches";
    EXPECT_FALSE(ship.jump_point.has_value());
    EXPECT_EQ(ship.ai.counter, 0U);
    EXPECT_FALSE(ship.ai.target.has_value());

    // From here on, what has to survive: who the ship is, whom it belongs to, and its running
    // fire_seq, which stays at 1234 instead of starting over.
    EXPECT_EQ(ship.id, 42U);
    EXPECT_EQ(ship.name, "Ace");
    EXPECT_EQ(ship.fire_seq, 1234U);
    EXPECT_TRUE(ship.decloak_pending);
    EXPECT_EQ(ship.drone_owner, EntityRef{entity::Player{5}});
    EXPECT_EQ(ship.label, "tag");
    const auto* anchor = std::get_if<pilot_anchor::Point>(&ship.ai.anchor.value());
    ASSERT_NE(anchor, nullptr);
    // The anchor moves to the place of the reset; the build had set it to 100.
    EXPECT_EQ(anchor->x, 300.0F);
}

TEST(ResetShip, DrawsThePilotAfresh) {
    Ship ship = build(scout());
    bool saw_left = false, saw_right = false;
    // One ship is reset again and again, each time with a new draw. If both directions are equally
    // likely, 200 draws miss one of them with a chance of 1 in 2 to the power 199, so the final
    // check does not fail by bad luck.
    for (int i = 0; i < 200; ++i) {
        ASSERT_FALSE(reset_ship_at(ship, 0, 0, 0, registry()).has_value());
        EXPECT_GE(ship.ai.wait_timer, 3.0F);
        EXPECT_LE(ship.ai.wait_timer, 6.0F);
        EXPECT_GE(ship.ai.factor, 0.8F);
        EXPECT_LE(ship.ai.factor, 2.5F);
        ASSERT_TRUE(ship.ai.turn_direction == 1.0F || ship.ai.turn_direction == -1.0F);
        (ship.ai.turn_direction > 0 ? saw_right : saw_left) = true;
    }
    EXPECT_TRUE(saw_left && saw_right);
}

TEST(ResetShip, AMissingDefinitionChangesNothing) {
    // The unary plus turns each lambda into a function pointer. Without it the three would have
    // three different types, and the list could not be deduced.
    for (auto change : {+[](Ship& s) { s.shield_id = "x"; }, +[](Ship& s) { s.capacitor_id = "x"; },
                        +[](Ship& s) { s.ship_def_id = "x"; }}) {
        Ship ship = build(scout());
        change(ship);
        ship.energy = 5;
        ship.target = 3;
        const float wait = ship.ai.wait_timer;
        // All three definitions have to be found before the first field is written. A reset that
        // wrote as it went would leave x at 1 or the energy refilled when a later lookup failed.
        const auto err = reset_ship_at(ship, 1, 1, 1, registry());
        ASSERT_TRUE(err.has_value());
        EXPECT_EQ(err->id, "x");
        EXPECT_EQ(ship.energy, 5.0F);
        EXPECT_EQ(ship.target, 3U);
        EXPECT_EQ(ship.x, 100.0F);
        EXPECT_EQ(ship.ai.wait_timer, wait);
    }
}

}  // namespace
}  // namespace ov
