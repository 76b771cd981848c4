// What the docked screens read out of the definition dumps: the decimal fields, the catalogue order and the team
// names.
#include "ui/docked.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ov {
namespace {

TEST(DockedDumps, DecimalFieldsReadAsTheDumpsWriteThemAndSayWhyNot) {
    // The error text is empty on success and the value is 0 on failure, so each row fixes both.
    // The i64 limits are tried from both sides: 9223372036854775807 parses, while one more gives 0
    // and the too-large text.
    const struct {
        std::string_view text;
        bool u8;
        std::int64_t value;
        std::string_view error;
    } cases[] = {
        {"42", false, 42, ""},
        {"+7", false, 7, ""},
        {"-9223372036854775808", false, INT64_MIN, ""},
        {"9223372036854775807", false, INT64_MAX, ""},
        {"9223372036854775808", false, 0, "number too large to fit in target type"},
        {"-9223372036854775809", false, 0, "number too small to fit in target type"},
        {"", false, 0, "cannot parse integer from empty string"},
        {"-", false, 0, "invalid digit found in string"},
        {"1 ", false, 0, "invalid digit found in string"},
        {"99999999999999999999x", false, 0, "number too large to fit in target type"},  // read left to right
        {"x99999999999999999999", false, 0, "invalid digit found in string"},
        {"255", true, 255, ""},
        {"+0", true, 0, ""},
        {"256", true, 0, "number too large to fit in target type"},
        {"-1", true, 0, "invalid digit found in string"},
        {"x", true, 0, "invalid digit found in string"},
        {"", true, 0, "cannot parse integer from empty string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The u8 parser accepts a plus sign but treats a minus as an invalid digit, so "-1" is not
        // reported as too small the way an underflowing i64 is.
        const DecimalParse got = c.u8 ? parse_decimal_u8(c.text) : parse_decimal_i64(c.text);
        EXPECT_EQ(got.value, c.value);
        EXPECT_EQ(got.error, c.error);
    }
}

TEST(DockedDumps, OffersAreCheapestTierThenCostAndBadFieldsWarn) {
    // Records are id, name, tier and cost split by tabs. The one with three fields is dropped
    // without a warning, while a field that fails to parse keeps its record and counts as 0.
    const ModuleOffers got = module_offers({
        "b\tB\t1\t500",
        "a\tA\t1\t100",
        "x\tX\tx\t100",
        "three\tfields\t1",
        "c\tC\t0\t900",
        "d\tD\t1\t100",
        "e\tE\t2\t",
    });
    std::vector<std::string> order;
    for (const ModuleOffer& offer : got.offers) order.push_back(offer.id);
    // Tier decides first, then cost: x (0, 100), c (0, 900), a and d (1, 100), b (1, 500), e (2,
    // 0). The tied a and d come out in input order, which is also their id order.
    EXPECT_EQ(order, (std::vector<std::string>{"x", "c", "a", "d", "b", "e"}));
    EXPECT_EQ(got.offers[0].tier, 0);
    EXPECT_EQ(got.offers[0].cost, 100);
    EXPECT_EQ(got.warnings, (std::vector<std::string>{
                                "Equipment: failed to parse tier 'x': invalid digit found in string",
                                "Equipment: failed to parse cost '': cannot parse integer from empty string",
                            }));
}

TEST(DockedDumps, GoodsKeepAnUnreadableCostAndDropOtherShapes) {
    const TradeGoods got = trade_goods({"food\tFood\t100", "wood\tWood\tcheap", "bad\trecord"});
    ASSERT_EQ(got.goods.size(), 2U);
    EXPECT_EQ(got.goods[1].name, "Wood");
    EXPECT_EQ(got.warnings,
              (std::vector<std::string>{"Cargo: failed to parse cost 'cheap': invalid digit found in string"}));
}

// A list of 100 rows of 31 pixels and a separation of 4 under 54 pixels of titles, 16 rows built: wherever it is
// scrolled, the spacers and the built rows add up to the whole list, and the first row built is the one at the view's
// top edge.
TEST(RowWindow, TheBuiltRowsAreThoseAtTheScrollPositionAndTheSpacersTheRest) {
    constexpr float kTop = 54, kPitch = 35, kSeparation = 4;
    // Adds one separation for each spacer present. At first = 10 that is 346 + 4 + 556 + 4 + 2586
    // = 3496, the height of all 100 rows.
    const auto height = [&](const RowWindow& w) {
        float out = static_cast<float>(w.count) * kPitch - kSeparation;
        for (const float spacer : {w.above, w.below})
            if (spacer > 0) out += spacer + kSeparation;
        return out;
    };
    // The first row is floor((scroll - 54) / 35), held between 0 and 100 - 16 = 84. Scroll 88 is
    // still row 0 and 89 is row 1; NaN and negative scrolls give 0.
    const struct {
        double scroll;
        std::size_t first;
    } cases[] = {
        {0, 0},
        {53, 0},
        {54, 0},
        {88, 0},
        {89, 1},
        {54 + 35 * 10 + 34, 10},
        {-500, 0},
        {std::nan(""), 0},
        {54 + 35 * 84, 84},
        {54 + 35 * 90, 84},
        {1e12, 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scroll);
        const RowWindow w = row_window(100, 16, c.scroll, kTop, kPitch, kSeparation);
        EXPECT_EQ(w.first, c.first);
        EXPECT_EQ(w.count, 16U);
        // A spacer for n hidden rows leaves out the separation the list adds beside it, hence n *
        // 35 - 4, and it is 0 rather than -4 when no row is hidden.
        EXPECT_EQ(w.above, c.first == 0 ? 0.0F : static_cast<float>(c.first) * kPitch - kSeparation);
        EXPECT_EQ(w.below == 0.0F, c.first == 84);
        EXPECT_EQ(height(w), 100 * kPitch - kSeparation);
    }
    EXPECT_EQ(row_window(16, 20, 500, kTop, kPitch, kSeparation), (RowWindow{.first = 0, .count = 16}))
        << "a list the view holds has all its rows and no spacer";
    // The results fit the view over the pitch, rounded up, plus one row: 510 / 35 gives 15 + 1,
    // and 525 / 35, exactly 15, also gives 16.
    EXPECT_EQ(rows_for_view(510, 35), 16U);
    EXPECT_EQ(rows_for_view(525, 35), 16U);
    EXPECT_EQ(rows_for_view(510, 0), 511U) << "a row that measures nothing counts as a pixel";
}

TEST(DockedDumps, MissileBanksAndTeamNames) {
    EXPECT_EQ(missile_bank_def("seeker\t6"), "seeker");
    EXPECT_EQ(missile_bank_def("seeker"), "seeker");
    EXPECT_EQ(team_display_name(2), "Bravo");
    EXPECT_EQ(team_display_name(9), "Bandits");
    // 258 has 2 in its low byte, so narrowing to one byte before the lookup would name it Bravo.
    for (const std::int64_t none : {std::int64_t{0}, std::int64_t{200}, std::int64_t{258}, std::int64_t{-1}})
        EXPECT_EQ(team_display_name(none), "None") << none;
}

}  // namespace
}  // namespace ov
