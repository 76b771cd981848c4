#include "ui/catalog.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

TEST(Catalog, TenRowsInStoreOrderWithStoredSellPrices) {
    ASSERT_EQ(CATALOG.size(), 10U);
    EXPECT_EQ(CATALOG.front().id, "fuel");
    EXPECT_EQ(CATALOG.back().id, "capacitor");
    EXPECT_EQ(CATALOG[6].name, "Raw Ore");
    const CatalogItem* ore = find_catalog_item("ore");
    ASSERT_NE(ore, nullptr);
    EXPECT_EQ(ore->buy_price, 75);
    EXPECT_EQ(ore->sell_price, 35);
    EXPECT_EQ(find_catalog_item("capacitor")->sell_price, 135);
    EXPECT_EQ(find_catalog_item("fuel"), &CATALOG[0]);
}

TEST(Catalog, LookupIsExact) {
    for (const char* id : {"Fuel", "FUEL", " fuel", "fuel ", "fuel\n", "", "fue", "fuels", "__buy__"})
        EXPECT_EQ(find_catalog_item(id), nullptr) << '"' << id << '"';
}

}  // namespace
}  // namespace ov
