// The client's copy of the hangar: filled at login, changed only by the server's replies, read by the docked screens.
#include <gtest/gtest.h>

#include "world/catalogue.h"
#include "world/hangar_cache.h"
#include "world/session.h"
#include "world/travel.h"

namespace ov::world {
namespace {

// Drives a HangarCache through a session: fill_from_account loads it, the apply calls change it as
// replies arrive, and reset empties it. Slots 0 to 2 take the account's ships by position, and
// slot 3 takes the capital ship. A HangarView reads the cache together with a Registry, which
// supplies names and hull definitions. Slot numbers outside 0 to 3 must never write into a slot,
// though a reply's funds are still taken. The last tests cover reading a stored zone number and
// picking the nearest warp gate.
const Registry& builtin() {
    static const Registry registry;
    return registry;
}

// Builds a loadout with known modules, so that tests can expect "laser" at gun positions 0 and 1
// and a bank of 12 seek1. Only the hull and the shield vary between callers.
ShipLoadout ship(std::string hull, std::string shield = "shield1") {
    ShipLoadout l;
    l.ship_def_id = std::move(hull);
    l.shield_id = std::move(shield);
    l.capacitor_id = "capacitor1";
    l.generator_id = "generator1";
    l.guns = {"laser", "laser"};
    l.turrets = {"laser"};
    // A bank in the cache holds an id and a count, so this third value does not survive the trip:
    // loadout() is expected to give nullopt in its place.
    l.missiles = {{"seek1", 12, StationId{}}};
    return l;
}

TEST(HangarCache, StartsWithFourEmptySlots) {
    const HangarCache hangar;
    for (std::size_t slot = 0; slot < kHangarSlots; ++slot) EXPECT_TRUE(hangar.slot_empty(slot));
    EXPECT_EQ(hangar.funds, 0);
    // Slot 0 is selected even while it is empty, so a selection does not prove that there is a
    // ship.
    EXPECT_EQ(hangar.selected_slot, 0);
    EXPECT_TRUE(hangar.module_inventory.empty());
}

TEST(HangarCache, LoginFillsSlotsByPositionAndTheCapitalShipIntoSlotThree) {
    HangarCache hangar;
    // A leftover ship in slot 3 must be cleared by the fill when the account has no capital ship.
    hangar.hangar_ships[3] = "large_freighter";
    // Specials and cargo go into slot 1, which gets no ship from this account. They must stay
    // there, since the fill touches neither.
    hangar.hangar_specials[1] = {"cloak1"};
    hangar.hangar_cargo[1] = {{"food", 4}};
    PlayerAccount account;
    account.funds = 1234;
    account.selected_ship = 2;
    // Five entries meet three positional slots. Those at index 3 and 4 must be dropped, not spill
    // into the capital ship's slot.
    account.ships = {ship("human_scout"), std::nullopt, ship("human_frigate"), ship("human_hornet"),
                     ship("tuskan_scout")};
    hangar.fill_from_account(account);
    EXPECT_EQ(hangar.funds, 1234);
    EXPECT_EQ(hangar.selected_slot, 2);
    EXPECT_EQ(hangar.hangar_ships[0], "human_scout");
    EXPECT_TRUE(hangar.slot_empty(1)) << "an absent entry keeps its slot";
    EXPECT_EQ(hangar.hangar_ships[2], "human_frigate");
    EXPECT_TRUE(hangar.slot_empty(3)) << "entries past the third are not the capital ship, and none came";
    EXPECT_EQ(hangar.hangar_missile_banks[0], (std::vector<MissileBank>{{"seek1", 12}}));
    EXPECT_EQ(hangar.hangar_turrets[2], (std::vector<std::string>{"laser"}));
    EXPECT_EQ(hangar.hangar_specials[1], (std::vector<std::string>{"cloak1"})) << "specials come later, by message";
    EXPECT_EQ(hangar.hangar_cargo[1], (std::vector<CargoStack>{{"food", 4}}));

    // The same cache is filled a second time, and now slot 3 is written, from capital_ship alone.
    account.capital_ship = ship("large_freighter");
    hangar.fill_from_account(account);
    EXPECT_EQ(hangar.hangar_ships[3], "large_freighter");
}

// Four fitted slots, each with a special and some cargo, and the third one selected.
HangarCache full_hangar() {
    HangarCache hangar;
    PlayerAccount account;
    account.funds = 99;
    account.selected_ship = 2;
    account.ships = {ship("human_scout"), ship("human_frigate"), ship("human_hornet")};
    account.capital_ship = ship("large_freighter");
    hangar.fill_from_account(account);
    // The specials and cargo are written by hand because fill_from_account does not supply them.
    for (std::size_t slot = 0; slot < kHangarSlots; ++slot) {
        hangar.hangar_specials[slot] = {"cloak1"};
        hangar.hangar_cargo[slot] = {{"food", 1}};
    }
    hangar.module_inventory["gun"] = {"laser"};
    return hangar;
}

TEST(HangarCache, TheEndOfTheSessionEmptiesEverySlot) {
    HangarCache hangar = full_hangar();
    // full_hangar does not assign this field, so it is set here to give reset something to clear.
    hangar.server_loadout = ship("human_scout");
    hangar.reset();
    // The slot tables are compared with a new cache one by one. A table added to HangarCache needs
    // its own line here, or a reset that forgets it goes unnoticed.
    const HangarCache fresh;
    EXPECT_EQ(hangar.funds, 0);
    EXPECT_EQ(hangar.selected_slot, 0);
    EXPECT_EQ(hangar.hangar_ships, fresh.hangar_ships);
    EXPECT_EQ(hangar.hangar_shields, fresh.hangar_shields);
    EXPECT_EQ(hangar.hangar_capacitors, fresh.hangar_capacitors);
    EXPECT_EQ(hangar.hangar_generators, fresh.hangar_generators);
    EXPECT_EQ(hangar.hangar_guns, fresh.hangar_guns);
    EXPECT_EQ(hangar.hangar_turrets, fresh.hangar_turrets);
    EXPECT_EQ(hangar.hangar_missile_banks, fresh.hangar_missile_banks);
    EXPECT_EQ(hangar.hangar_specials, fresh.hangar_specials);
    EXPECT_EQ(hangar.hangar_cargo, fresh.hangar_cargo);
    EXPECT_TRUE(hangar.module_inventory.empty());
    EXPECT_FALSE(hangar.server_loadout);
}

TEST(HangarCache, ALoadoutCarriesEachSpecialsOwnCount) {
    HangarCache hangar;
    PlayerAccount account;
    account.ships = {ship("human_scout")};
    hangar.fill_from_account(account);
    // The cache keeps bare ids for specials, so loadout() has to find each count in the registry.
    // The three ids cover a definition with a count of 0, one whose charges are copied, and an id
    // with no definition, which falls back to 1.
    hangar.hangar_specials[0] = {"cloak1", "pulsar1", "no_such_special"};
    hangar.hangar_cargo[0] = {{"food", 7}};
    const auto loadout = hangar.loadout(0, builtin());
    ASSERT_TRUE(loadout);
    EXPECT_EQ(loadout->ship_def_id, "human_scout");
    EXPECT_EQ(loadout->guns, (std::vector<std::string>{"laser", "laser"}));
    ASSERT_EQ(loadout->specials.size(), 3U);
    EXPECT_EQ(loadout->specials[0].quantity, 0U) << "a count of 0 is an unlimited special, not a one-shot";
    EXPECT_EQ(loadout->specials[1].quantity, builtin().special("pulsar1").charges);
    EXPECT_EQ(loadout->specials[2].quantity, 1U);
    EXPECT_EQ(loadout->missiles, (std::vector<SlotData>{{"seek1", 12, std::nullopt}}));
    EXPECT_EQ(loadout->cargo, (std::vector<SlotData>{{"food", 7, std::nullopt}}));
    // An empty slot and the first index past the four both give no loadout at all, rather than one
    // with blank fields.
    EXPECT_FALSE(hangar.loadout(1, builtin()));
    EXPECT_FALSE(hangar.loadout(4, builtin()));
}

TEST(HangarCache, InstalledModulesAreFoundByTypeAndPosition) {
    HangarCache hangar;
    PlayerAccount account;
    account.ships = {ship("human_scout")};
    hangar.fill_from_account(account);
    hangar.hangar_specials[0] = {"cloak1"};
    // Position matters only for types that hold a list: with two guns, position 1 gives "laser"
    // and position 2 gives an empty string. A slot has one shield, capacitor and generator, so
    // their position is ignored, and shield at 5 still gives "shield1". Type names match by exact
    // case.
    const struct {
        // The largest 64-bit value is among the slots tried. A bounds check that added 1 to it
        // would wrap to 0 and let it through.
        std::uint64_t slot;
        std::string type;
        std::uint64_t position;
        std::string id;
    } cases[] = {
        {0, "gun", 1, "laser"},
        {0, "gun", 2, ""},
        {0, "turret", 0, "laser"},
        {0, "missile", 0, "seek1"},
        {0, "special", 0, "cloak1"},
        {0, "shield", 5, "shield1"},
        {0, "capacitor", 0, "capacitor1"},
        {0, "generator", 9, "generator1"},
        {0, "engine", 0, ""},
        {0, "Gun", 0, ""},
        {1, "shield", 0, ""},
        {4, "gun", 0, ""},
        {~0ULL, "gun", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hangar.installed_module_at(c.slot, c.type, c.position), c.id) << c.slot << " " << c.type;
}

TEST(HangarCache, ModuleStatesReplaceOneCategory) {
    HangarCache hangar;
    hangar.hangar_missile_banks[0] = {{"torp1", 12}};
    hangar.hangar_shields[0] = "shield1";
    // New ids are laid over the old banks by index. Bank 0 keeps its 12 although torp1 becomes
    // seek1, while bank 1 did not exist and starts with 0.
    hangar.apply_modules_state(0, "missile", {"seek1", "emp1"});
    EXPECT_EQ(hangar.hangar_missile_banks[0], (std::vector<MissileBank>{{"seek1", 12}, {"emp1", 0}}))
        << "ammunition stays with the bank's position";
    // A category with a single fitting takes the first id of the list and ignores the rest; an
    // empty list clears it.
    hangar.apply_modules_state(0, "shield", {"shield3", "shield4"});
    EXPECT_EQ(hangar.hangar_shields[0], "shield3");
    hangar.apply_modules_state(0, "shield", {});
    EXPECT_EQ(hangar.hangar_shields[0], "");
    // The copy shows that an unknown category and an out-of-range slot change nothing, and that
    // slot 4 does not spill into another slot.
    const HangarCache before = hangar;
    hangar.apply_modules_state(0, "engine", {"warp9"});
    hangar.apply_modules_state(4, "gun", {"laser"});
    EXPECT_EQ(hangar.hangar_guns, before.hangar_guns);
    EXPECT_EQ(hangar.hangar_shields, before.hangar_shields);
    hangar.apply_modules_state(0, "gun", {"laser", "mass_driver"});
    EXPECT_EQ(hangar.hangar_guns[0], (std::vector<std::string>{"laser", "mass_driver"}));
}

TEST(HangarCache, ASoldShipKeepsItsSpecialsAndCargoALostOneDoesNot) {
    HangarCache hangar;
    PlayerAccount account;
    account.ships = {ship("human_scout"), ship("human_frigate"), ship("human_hornet")};
    hangar.fill_from_account(account);
    // Slots 1 and 2 get the same contents, so what differs afterwards comes from selling the one
    // and losing the other.
    for (std::size_t slot : {1U, 2U}) {
        hangar.hangar_specials[slot] = {"cloak1"};
        hangar.hangar_cargo[slot] = {{"food", 3}};
    }
    // The second argument is the new balance, not the price: funds read 500 here and 400 after the
    // next sale, not 900.
    hangar.apply_sold(1, 500);
    EXPECT_TRUE(hangar.slot_empty(1));
    EXPECT_EQ(hangar.hangar_shields[1], "");
    EXPECT_EQ(hangar.hangar_specials[1], (std::vector<std::string>{"cloak1"}));
    EXPECT_EQ(hangar.hangar_cargo[1].size(), 1U);
    EXPECT_EQ(hangar.funds, 500);
    // A lost ship takes its specials and cargo with it, and the call carries no funds.
    hangar.lose_slot(2);
    EXPECT_TRUE(hangar.slot_empty(2));
    EXPECT_TRUE(hangar.hangar_specials[2].empty());
    EXPECT_TRUE(hangar.hangar_cargo[2].empty());
    hangar.apply_sold(9, 400);  // out of range: the funds still follow
    EXPECT_EQ(hangar.funds, 400);
    // A purchase for a slot that does not exist also sets the balance.
    hangar.apply_bought(9, "human_scout", 300);
    EXPECT_EQ(hangar.funds, 300);
}

// A bought ship comes with its own modules and specials, none of those the slot held before.
TEST(HangarCache, ABoughtFittingReplacesTheSlotsModulesAndSpecials) {
    // Slot 1 starts with shield1, a missile bank and cloak1, so anything left over from the old
    // ship would show.
    HangarCache hangar = full_hangar();
    ShipLoadout bought = ship("human_frigate", "shield2");
    // An empty list in the bought fitting must clear the old banks, not mean that they are
    // unchanged.
    bought.missiles.clear();
    bought.specials = {{"pulsar1", 1, std::nullopt}};
    hangar.apply_bought_fitting(1, bought);
    EXPECT_EQ(hangar.hangar_shields[1], "shield2");
    EXPECT_TRUE(hangar.hangar_missile_banks[1].empty());
    EXPECT_EQ(hangar.hangar_specials[1], (std::vector<std::string>{"pulsar1"}));
    // The neighbouring slot keeps its special, as the fitting is written to the bought slot alone.
    EXPECT_EQ(hangar.hangar_specials[0], (std::vector<std::string>{"cloak1"}));
}

// A zone server's word on a slot or a module type that does not exist changes only the funds.
TEST(HangarCache, RepliesForNoSuchSlotOrTypeKeepTheHangar) {
    HangarCache hangar;
    // Starting from 1 tells a kept selection apart from one that fell back to the default 0.
    hangar.selected_slot = 1;
    hangar.apply_swapped(255, 10);
    EXPECT_EQ(hangar.selected_slot, 1);
    EXPECT_EQ(hangar.funds, 10);
    // Slot 3 is the highest valid one, so the capital ship can be selected like the others.
    hangar.apply_swapped(3, 11);
    EXPECT_EQ(hangar.selected_slot, 3);
    // A refused type must not leave a key in the map, not even one with an empty list, or the
    // check for an empty inventory fails.
    hangar.apply_inventory("no_such_type", {"laser"}, 20);
    hangar.apply_inventory("", {"laser"}, 20);
    EXPECT_TRUE(hangar.module_inventory.empty());
    EXPECT_EQ(hangar.funds, 20);
    hangar.apply_inventory("gun", {"laser"}, 30);
    // at() throws when the key is missing, where operator[] would quietly insert an empty list.
    EXPECT_EQ(hangar.module_inventory.at("gun"), (std::vector<std::string>{"laser"}));

    // Slot 4 is the first past the four: a reply for it writes into none of them.
    HangarCache full = full_hangar();
    // Each slot is filled beforehand, so a stray write would show in the comparison. Funds are not
    // compared, because apply_bought sets them to 30 even for this slot.
    const HangarCache before = full;
    full.apply_bought_fitting(4, ship("human_frigate", "shield2"));
    full.apply_bought(4, "human_frigate", 30);
    full.set_cargo(4, {{"ore", 2}});
    full.lose_slot(4);
    EXPECT_EQ(full.hangar_ships, before.hangar_ships);
    EXPECT_EQ(full.hangar_shields, before.hangar_shields);
    EXPECT_EQ(full.hangar_capacitors, before.hangar_capacitors);
    EXPECT_EQ(full.hangar_generators, before.hangar_generators);
    EXPECT_EQ(full.hangar_guns, before.hangar_guns);
    EXPECT_EQ(full.hangar_turrets, before.hangar_turrets);
    EXPECT_EQ(full.hangar_missile_banks, before.hangar_missile_banks);
    EXPECT_EQ(full.hangar_specials, before.hangar_specials);
    EXPECT_EQ(full.hangar_cargo, before.hangar_cargo);
    EXPECT_EQ(full.module_inventory, before.module_inventory);
}

TEST(HangarView, AnswersNeutrallyOutsideTheFourSlots) {
    HangarCache hangar;
    PlayerAccount account;
    account.ships = {ship("human_scout")};
    hangar.fill_from_account(account);
    hangar.hangar_cargo[0] = {{"food", 5}};
    const HangarView view{hangar, builtin()};
    // The view takes signed slots, so -1 has to be refused as well as 4, the first index past the
    // end.
    for (std::int64_t slot : {-1, 4}) {
        EXPECT_EQ(view.ship_name(slot), "");
        // The hull comes back as a pointer that may be null, so callers must check it before use.
        EXPECT_EQ(view.hull(slot), nullptr);
        EXPECT_EQ(view.shield(slot), "");
        EXPECT_EQ(view.capacitor(slot), "");
        EXPECT_EQ(view.generator(slot), "");
        EXPECT_EQ(view.gun(slot, 0), "");
        EXPECT_EQ(view.gun_count(slot), 0);
        EXPECT_EQ(view.missile_bank(slot, 0), "");
        EXPECT_EQ(view.cargo_total(slot), 0);
        EXPECT_EQ(view.cargo_qty(slot, "food"), 0);
        EXPECT_TRUE(view.cargo_dump(slot).empty());
    }
    EXPECT_EQ(view.ship_name(0), "Human Scout");
    EXPECT_EQ(view.ship_name(1), "");
    EXPECT_EQ(view.missile_bank(0, 0), "seek1\t12");
    EXPECT_EQ(view.turret(0, 5), "");
    EXPECT_EQ(view.gun(0, -1), "");
    EXPECT_EQ(view.gun(0, view.gun_count(0)), "") << "the first index past the guns";
    // The view was made before this change and still reports it, so it reads the cache live
    // instead of keeping a copy. The cache therefore has to outlive the view.
    hangar.hangar_ships[1] = "mystery_hull";
    EXPECT_EQ(view.ship_name(1), "mystery_hull");
    // An occupied slot can still have no hull definition: the name falls back to the raw id, and
    // the pointer is null.
    EXPECT_EQ(view.hull(1), nullptr);
}

TEST(HangarView, CargoIsReadStackByStack) {
    HangarCache hangar;
    // Each food stack fits in 32 unsigned bits, whose limit is 4,294,967,295, but two of them do
    // not. The total, 8,000,000,007, comes out right only if the sum is made in a wider type.
    hangar.hangar_cargo[0] = {{"food", 4'000'000'000U}, {"unobtainium", 7}, {"food", 4'000'000'000U}};
    const HangarView view{hangar, builtin()};
    EXPECT_EQ(view.cargo_qty(0, "food"), 4'000'000'000) << "the first stack alone";
    EXPECT_EQ(view.cargo_total(0), 8'000'000'007) << "summed past 32 bits";
    EXPECT_EQ(view.cargo_stack_count(0), 3);
    // Stacks of the same good stay separate and in order, and a good without a definition shows
    // its id as its name.
    EXPECT_EQ(view.cargo_dump(0), (std::vector<std::string>{"food\tFood\t4000000000", "unobtainium\tunobtainium\t7",
                                                            "food\tFood\t4000000000"}));
    // Cargo is matched by id, not by display name, so "Food" finds nothing.
    EXPECT_EQ(view.cargo_qty(0, "Food"), 0);
}

TEST(HangarView, TheInventoryKeepsEveryCopyInOrder) {
    HangarCache hangar;
    hangar.module_inventory["gun"] = {"laser", "laser", "blaster9000"};
    // A key with an empty list must count as 0, just like "special", which has no key.
    hangar.module_inventory["missile"] = {};
    const HangarView view{hangar, builtin()};
    EXPECT_EQ(view.gun_inventory_dump(), "laser,laser,blaster9000");
    EXPECT_EQ(view.inventory_count("gun"), 3);
    EXPECT_EQ(view.inventory_count_of("gun", "laser"), 2);
    EXPECT_EQ(view.inventory_count("Gun"), 0);
    EXPECT_EQ(view.inventory_count("missile"), 0);
    EXPECT_EQ(view.inventory_count("special"), 0);
    const auto& laser = builtin().gun("laser");
    const std::string record = laser.id + "\t" + laser.name + "\t" + std::to_string(laser.tier);
    // A gun without a definition keeps its place in the list, with question marks for name and
    // tier.
    EXPECT_EQ(view.gun_inventory_dump_detailed(), (std::vector<std::string>{record, record, "blaster9000\t?\t?"}));
    const HangarCache empty;
    // The outer parentheses are needed because the preprocessor would otherwise split the macro's
    // arguments at the comma inside the braces.
    EXPECT_EQ((HangarView{empty, builtin()}.gun_inventory_dump()), "");
}

TEST(Session, TheStoredZoneIsReadAsAPlainNumber) {
    // Text that is not wholly a number gives zone 100, as does absent text. A single leading plus
    // is accepted, and 0 is a real value, not a failure. The largest 64-bit number is kept, while
    // one more falls back to 100 instead of wrapping to 0.
    const struct {
        std::optional<std::string> text;
        std::uint64_t zone;
    } cases[] = {
        {"300", 300},
        {"+300", 300},
        {"100", 100},
        {"0", 0},
        {"18446744073709551615", 18446744073709551615ULL},
        {"18446744073709551616", 100},
        {"-5", 100},
        {"3 00", 100},
        {" 300", 100},
        {"300.0", 100},
        {"+", 100},
        {"++3", 100},
        {"", 100},
        {std::nullopt, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(stored_zone_number(c.text), c.zone) << c.text.value_or("(none)");
}

TEST(WarpGates, TheNearestGateWinsAndTheFirstOfEquals) {
    // The range is compared as a square. Gates a and b are both at 500, or 250,000 squared, which
    // is just within it; c at 500.01 gives about 250,010 and is outside. Since a and b tie, the
    // lower index wins.
    const std::vector<WarpGateInfo> gates{
        {"a", 1, 500.0F, 0.0F}, {"b", 2, 0.0F, 500.0F}, {"c", 3, 500.01F, 0.0F}, {"far", 4, 10000.0F, 0.0F}};
    EXPECT_EQ(nearest_warp_gate(gates, 0, 0, kWarpGateRangeSq), 0U) << "exactly 500 away counts";
    EXPECT_EQ(nearest_warp_gate({gates[2], gates[3]}, 0, 0, kWarpGateRangeSq), std::nullopt);
    EXPECT_EQ(nearest_warp_gate({gates[3]}, 0, 0), 0U) << "no range for the nearest-gate position";
    // The result is an index into the list passed in, not the gate's own number: gate b carries 2
    // but is found at 1. It also shows that the search goes on past the first gate.
    EXPECT_EQ(nearest_warp_gate({gates[3], gates[1]}, 0, 0), 1U);
    EXPECT_EQ(nearest_warp_gate({}, 0, 0), std::nullopt);
}

}  // namespace
}  // namespace ov::world
