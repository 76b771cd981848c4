/*
 * Pins the byte layout of the shared protocol records and the errors given for bytes that do not
 * fit it. The layout test encodes a value, compares the result with bytes written out by hand,
 * then decodes those same bytes and compares the values. The hand-written bytes matter, since a
 * writer and a reader that changed in step would still agree with each other.
 */
#include "protocol/records.h"

#include <gtest/gtest.h>

#include <vector>

#include "protocol/wire_codec.h"

namespace ov {
namespace {

using Bytes = std::vector<std::uint8_t>;

template <class T>
Bytes encode(const T& v) {
    WireWriter w;
    wire::write(w, v);
    return std::move(w).take();
}

template <class T>
void expect_both_ways(const T& value, const Bytes& bytes) {
    EXPECT_EQ(encode(value), bytes);
    const auto back = wire::decode<T>(bytes);
    // ASSERT_TRUE returns from this helper alone: a failed decode skips the dereference below, and
    // the calling test goes on to its next record.
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == value);
}

TEST(SharedRecords, LayoutsMatchTheirBytes) {
    expect_both_ways(FireId{.owner = id_owner::Player{42}, .seq = 7}, {0x01, 0x2A, 0x07});
    expect_both_ways(EntityRef{entity::Station{StationId{.owner = id_owner::Zone{100}, .seq = 3}}},
                     {0x02, 0x03, 0x64, 0x03});
    expect_both_ways(EntityRef{}, {0x00});
    expect_both_ways(EntityRef{entity::Asteroid{300}}, {0x04, 0xAC, 0x02});
    expect_both_ways(std::optional<EntityRef>{}, {0x00});
    expect_both_ways(std::optional<EntityRef>{EntityRef{}}, {0x01, 0x00});
    expect_both_ways(SlotData{.def_id = "ab", .quantity = 5}, {0x02, 0x61, 0x62, 0x05, 0x00});
    expect_both_ways(ChatChannel{chat_channel::Private{9}}, {0x01, 0x09});
    expect_both_ways(ChatChannel{chat_channel::Staff{}}, {0x06});
    // The absent buy price is a lone 0x00. The sell price is option tag 0x01, then -3 in zigzag
    // form: 2 * 3 - 1 = 5.
    expect_both_ways(TradeListing{.def_id = "", .buy_price = {}, .sell_price = -3}, {0x00, 0x00, 0x01, 0x05});
    expect_both_ways(ShipLoadout{}, Bytes(9, 0x00));
    expect_both_ways(ErrorCode::NotEnoughCargo, {0x0B});

    ZoneObject nav{.id = {}, .name = "n", .object_type = zone_object_type::NavPoint{nav_point::AsteroidField{1.0f}}};
    nav.level = 4;
    nav.team = 2;
    expect_both_ways(nav,
                     {0x00, 0x00, 0x01, 'n', 0x02, 0x02, 0x00, 0x00, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0, 0, 0x04, 0x02});
}

// A bad index is refused before any payload is asked for: EntityRef ends at index 5, so a lone
// 0x06 gives InvalidValue and not UnexpectedEnd.
TEST(SharedRecords, VariantIndicesAreChecked) {
    EXPECT_EQ(wire::decode<IdOwner>(Bytes{0x04, 0x00}).error(), DecodeError::InvalidValue);
    EXPECT_EQ(wire::decode<EntityRef>(Bytes{0x06}).error(), DecodeError::InvalidValue);
    EXPECT_EQ(wire::decode<ErrorCode>(Bytes{0x0C}).error(), DecodeError::InvalidValue);
    EXPECT_EQ(wire::decode<ChatChannel>(Bytes{0x07}).error(), DecodeError::InvalidValue);
    EXPECT_EQ(wire::decode<HitTarget>(Bytes{0x00, 0x02}).error(), DecodeError::BadBool);
    EXPECT_EQ(wire::decode<SlotData>(Bytes{0x00, 0x00, 0x02}).error(), DecodeError::BadOption);
}

}  // namespace
}  // namespace ov
