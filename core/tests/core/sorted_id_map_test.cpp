#include "common/sorted_id_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace ov {
namespace {

using Map = SortedIdMap<std::uint64_t, int>;

std::vector<std::pair<std::uint64_t, int>> contents(const Map& m) { return {m.begin(), m.end()}; }

// Mostly rising ids with some older ones, erasures in bursts (which close the gaps) and singly, and keys put again
// after their erasure: the map must read as std::map does after every step.
TEST(SortedIdMap, ReadsAsAnOrderedMapThroughMixedInsertsAndErasures) {
    std::mt19937_64 rng(7);
    Map map;
    std::map<std::uint64_t, int> model;
    std::uint64_t next = 100;
    for (int step = 0; step < 4000; ++step) {
        const auto roll = rng() % 10;
        if (roll < 5) {
            const std::uint64_t key = roll == 0 ? rng() % next : next++;  // one in five is older than the newest
            const int value = step;
            const bool added = map.try_emplace(key, value).second;
            EXPECT_EQ(added, model.try_emplace(key, value).second) << key;
        } else if (roll < 9 && !model.empty()) {
            auto pick = model.begin();
            std::advance(pick, static_cast<long>(rng() % model.size()));
            const std::uint64_t key = pick->first;
            if (roll == 8) {
                map.erase(map.find(key));
            } else {
                EXPECT_EQ(map.erase(key), 1U);
            }
            model.erase(pick);
        } else {
            EXPECT_EQ(map.erase(next + 1), 0U);  // absent keys
            EXPECT_FALSE(map.contains(next + 1));
        }
        ASSERT_EQ(map.size(), model.size()) << "step " << step;
        if (step % 97 == 0) {
            ASSERT_EQ(contents(map), (std::vector<std::pair<std::uint64_t, int>>(model.begin(), model.end())));
            for (const auto& [key, value] : model) ASSERT_EQ(map.find(key)->second, value);
        }
    }
}

TEST(SortedIdMap, AnErasedKeyIsGoneUntilPutAgainAndAMovedFromMapIsEmpty) {
    Map map;
    for (std::uint64_t key : {5, 1, 9, 3}) map.try_emplace(key, static_cast<int>(key) * 10);
    EXPECT_EQ(contents(map), (std::vector<std::pair<std::uint64_t, int>>{{1, 10}, {3, 30}, {5, 50}, {9, 90}}));
    map.erase(3);
    EXPECT_EQ(map.find(3), map.end());
    EXPECT_EQ(map.size(), 3U);
    EXPECT_TRUE(map.try_emplace(3, 7).second);  // back in its old place, with its new value
    EXPECT_EQ(map.find(3)->second, 7);
    EXPECT_FALSE(map.try_emplace(3, 8).second);
    map.erase(1);
    map.erase(5);
    EXPECT_TRUE(map.try_emplace(4, 40).second);  // an older id takes a gap beside its place
    EXPECT_EQ(contents(map), (std::vector<std::pair<std::uint64_t, int>>{{3, 7}, {4, 40}, {9, 90}}));
    Map taken = std::move(map);
    EXPECT_EQ(taken.size(), 3U);
    EXPECT_TRUE(map.empty());  // NOLINT(bugprone-use-after-move): a moved-from map is left empty
    EXPECT_EQ(map.begin(), map.end());
}

}  // namespace
}  // namespace ov
