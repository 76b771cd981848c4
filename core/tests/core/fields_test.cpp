/*
 * Checks that a struct's field list can be read at compile time and walked at run time, for
 * reading and for writing, and that a named enum can count and name its values.
 */
#include "common/fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ov {
namespace {

struct SellShipOk {
    std::uint8_t hangar_slot = 0;
    std::int64_t refund = 0, new_funds = 0;
    OV_FIELDS(hangar_slot, refund, new_funds)
};

struct Unit {
    OV_FIELDS()
};

TEST(Fields, ListsNamesAndValuesInDeclaredOrder) {
    static_assert(field_count<SellShipOk> == 3);
    static_assert(field_names<SellShipOk>[2] == "new_funds");
    static_assert(field_count<Unit> == 0);

    const SellShipOk ok{.hangar_slot = 2, .refund = 1500, .new_funds = -20};
    std::vector<std::string> seen;
    for_each_field(ok, [&](std::string_view name, const auto& value) {
        // std::to_string promotes the std::uint8_t, so it comes out as the number 2 and not as a
        // character.
        seen.push_back(std::string(name) + "=" + std::to_string(value));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"hangar_slot=2", "refund=1500", "new_funds=-20"}));
}

TEST(Fields, WritesThroughTheList) {
    SellShipOk ok;
    std::int64_t next = 1;
    // The visitor takes auto&, so each assignment lands in ok itself; the rising counter ties
    // every value to its place in the order.
    for_each_field(ok,
                   [&](std::string_view, auto& value) { value = static_cast<std::decay_t<decltype(value)>>(next++); });
    EXPECT_EQ(ok.hangar_slot, 1);
    EXPECT_EQ(ok.refund, 2);
    EXPECT_EQ(ok.new_funds, 3);
}

}  // namespace
}  // namespace ov

namespace ov {
OV_ENUM(Colour, Red, Green, Blue)
namespace {
TEST(Fields, NamedEnumsKnowTheirNames) {
    static_assert(enum_count<Colour> == 3);
    EXPECT_EQ(enum_name(Colour::Blue), "Blue");
    // A value without an enumerator gives an empty name.
    EXPECT_EQ(enum_name(static_cast<Colour>(7)), "");
}
}  // namespace
}  // namespace ov
