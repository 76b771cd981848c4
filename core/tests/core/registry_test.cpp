/*
 * Checks the definition registry through its tables, its lookups that throw and its lookups that
 * answer null, and shows what a repeated id does. The global new and delete are replaced by
 * versions that count allocations per thread, and one test compares that count before and after a
 * run of lookups. Tests of the built-in rows share one registry made on first use; those that need
 * other rows or two instances make their own.
 */
#include "def/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

// Counts heap allocations on this thread, so a test can show that a stretch of code makes none. The replacement
// pairs malloc with free throughout, which the compiler cannot see across the inlined allocator.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
// The count only goes up and is not reset between tests, so a test compares two readings. Being
// per thread, it is not disturbed by work on another thread.
thread_local std::size_t allocations = 0;
}

// malloc(0) may answer null, which would look like a lack of memory here, so a request for 0 bytes
// asks for 1.
void* operator new(std::size_t size) {
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Every form of new and delete, so that none of them pairs with the sanitizer's own.
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // Counts for itself, as it does not pass through the throwing form. Failure is a null result.
    ++allocations;
    return std::malloc(n == 0 ? 1 : n);
}
// Forwards to the single-object form, which does the counting, so an array allocation counts once.
void* operator new[](std::size_t n) { return ::operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return ::operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace ov {
namespace {

const Registry& registry() {
    static const Registry r;
    return r;
}

TEST(Registry, HoldsEveryTableUnderItsOwnIds) {
    const Registry& r = registry();
    const std::vector<std::size_t> sizes = {r.capacitors().size(), r.generators().size(), r.guns().size(),
                                            r.missiles().size(),   r.shields().size(),    r.ships().size(),
                                            r.specials().size(),   r.stations().size(),   r.trade_goods().size(),
                                            r.asteroids().size()};
    // In the order listed above: 10 capacitors, 11 generators, 12 guns and so on to 3 asteroids. A
    // row added to a built-in table changes its number here. Comparing whole lists shows all the
    // sizes on a failure.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{10, 11, 12, 18, 9, 26, 35, 5, 8, 3}));

    // Generic, because each table holds its own definition type; it needs only that the mapped
    // type has an id.
    auto keys_match = [](const auto& map) {
        return std::all_of(map.begin(), map.end(), [](const auto& kv) { return kv.first == kv.second.id; });
    };
    EXPECT_TRUE(keys_match(r.capacitors()));
    EXPECT_TRUE(keys_match(r.generators()));
    EXPECT_TRUE(keys_match(r.guns()));
    EXPECT_TRUE(keys_match(r.missiles()));
    EXPECT_TRUE(keys_match(r.shields()));
    EXPECT_TRUE(keys_match(r.ships()));
    EXPECT_TRUE(keys_match(r.specials()));
    EXPECT_TRUE(keys_match(r.stations()));
    EXPECT_TRUE(keys_match(r.trade_goods()));
    EXPECT_TRUE(keys_match(r.asteroids()));
}

TEST(Registry, IdsAreExactBytes) {
    const Registry& r = registry();
    EXPECT_EQ(r.gun("laser").name, "Laser");
    // Another case, a trailing blank and no text at all: ids are neither folded nor trimmed before
    // the comparison.
    for (const char* id : {"Laser", "laser ", ""}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(r.find_gun(id), nullptr);
        // Caught by hand because the checks below read the fields of the exception, not just its
        // type.
        try {
            (void)r.gun(id);
            ADD_FAILURE() << "no failure";
        } catch (const InvalidDefinitionId& e) {
            EXPECT_STREQ(e.what(), "Invalid definition ID.");
            EXPECT_EQ(e.kind(), DefKind::Gun);
            EXPECT_EQ(e.id(), id);
            // The place is a fixed value for each kind, compared in full. Guns give 108 here and
            // in the cases of the next test.
            EXPECT_EQ(e.where(), (SourcePlace{"core/src/def/registry", 108, 5}));
        }
    }
}

TEST(Registry, EveryStrictLookupFailsOnAnUnknownId) {
    const Registry& r = registry();
    struct Case {
        DefKind kind;
        // The lookups return different types, so each is wrapped in a call that drops its result
        // and fits in one list.
        std::function<void()> lookup;
        std::uint32_t line;  // the place each lookup names is fixed
    };
    const std::vector<Case> cases = {
        {DefKind::Capacitor, [&] { (void)r.capacitor("nope"); }, 92},
        {DefKind::Generator, [&] { (void)r.generator("nope"); }, 100},
        {DefKind::Gun, [&] { (void)r.gun("nope"); }, 108},
        {DefKind::Missile, [&] { (void)r.missile("nope"); }, 109},
        {DefKind::Shield, [&] { (void)r.shield("nope"); }, 117},
        {DefKind::Ship, [&] { (void)r.ship("nope"); }, 125},
        {DefKind::Special, [&] { (void)r.special("nope"); }, 126},
        {DefKind::Station, [&] { (void)r.station("nope"); }, 134},
        {DefKind::TradeGood, [&] { (void)r.trade_good("nope"); }, 142},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(to_string(c.kind));
        try {
            c.lookup();
            ADD_FAILURE() << "no failure";
        } catch (const InvalidDefinitionId& e) {
            EXPECT_STREQ(e.what(), "Invalid definition ID.");
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_EQ(e.where(), (SourcePlace{"core/src/def/registry", c.line, 5}));
        }
    }
}

TEST(Registry, MayMissLookupsAnswerAbsent) {
    const Registry& r = registry();
    // Must stop the test on null, since the next line reads through the pointer.
    ASSERT_NE(r.find_asteroid("asteroid_small"), nullptr);
    EXPECT_EQ(r.find_asteroid("asteroid_small")->max_hp, 2500.0F);
    EXPECT_EQ(r.find_asteroid("asteroid_huge"), nullptr);
    // The squad bases name a shield that no table has.
    EXPECT_EQ(r.find_shield(r.station("squad_base1").shield_id), nullptr);
    EXPECT_NE(r.find_ship("drone"), nullptr);
    EXPECT_EQ(r.find_special("stealth"), nullptr);  // a missile, not a special
    EXPECT_NE(r.find_missile("stealth"), nullptr);

    // Explicitly empty tables give a registry without rows, unlike the default constructor, which
    // loads the built-in ones.
    const Registry empty(Registry::Tables{});
    EXPECT_EQ(empty.find_gun("laser"), nullptr);
    EXPECT_EQ(empty.find_asteroid(""), nullptr);
}

TEST(Registry, LookupsDoNotAllocate) {
    // Taken before the first reading of the count: if this test runs alone, the registry is built
    // here, and that allocates.
    const Registry& r = registry();
    const std::string hit = "human_scout";
    const std::string miss = "human_scout_mk2";
    // Every result is added up and checked at the end, so the lookups have a use and cannot be
    // dropped as dead code.
    std::size_t found = 0;
    const std::size_t before = allocations;
    for (int i = 0; i < 100; ++i) {
        found += r.ship(hit).gun_slots;
        found += r.find_ship(miss) == nullptr ? 1 : 0;
        found += r.find_gun("mass_driver") != nullptr ? 1 : 0;
        found += r.find_special("") == nullptr ? 1 : 0;
        for (const auto& [id, gun] : r.guns()) found += gun.tier;
    }
    EXPECT_EQ(allocations, before);
    EXPECT_GT(found, 0U);
}

TEST(Registry, ListsDoNotDependOnIterationOrder) {
    const Registry a, b;
    // Copies the keys and sorts them, so two tables with the same ids compare equal however each
    // one orders its entries.
    auto sorted_ids = [](const auto& map) {
        std::vector<std::string> ids;
        ids.reserve(map.size());
        for (const auto& kv : map) ids.push_back(kv.first);
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ(sorted_ids(a.specials()), sorted_ids(b.specials()));
    EXPECT_EQ(sorted_ids(a.ships()), sorted_ids(b.ships()));
}

TEST(Registry, ALaterRowReplacesAnEarlierOne) {
    Registry::Tables tables;
    // Two rows with one id go in and one entry comes out, holding the values of the second.
    tables.guns = {{.id = "laser", .name = "Old", .cost = 1}, {.id = "laser", .name = "New", .cost = 2}};
    const Registry r(std::move(tables));
    EXPECT_EQ(r.guns().size(), 1U);
    EXPECT_EQ(r.gun("laser").name, "New");
}

}  // namespace
}  // namespace ov
