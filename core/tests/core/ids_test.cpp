/*
 * Checks how an owned id is packed into one integer and how an entity reference is rebuilt from a
 * kind and a packed value. The packed form holds the owner's kind in the low 2 bits, the owner's
 * id in the next 18 and seq from bit 20 up. Most cases go through from_parts and compare whole
 * references, so a wrong kind, owner or seq fails alike.
 */
#include "state/ids.h"

#include <gtest/gtest.h>

namespace ov {
namespace {

constexpr std::int64_t kStation = 2;
constexpr std::int64_t kFlare = 5;

TEST(PackedId, PacksSeqOwnerIdAndOwnerKind) {
    const StationId station{.owner = id_owner::Zone{300}, .seq = 5};
    // Owner kind 3 is a zone and 1 a player: 5 * 1048576 + 1200 + 3 = 5244083.
    EXPECT_EQ(pack_id(station), 5ULL * (1 << 20) + 300ULL * 4 + 3);
    EXPECT_EQ(EntityRef::from_parts(kStation, static_cast<std::int64_t>(pack_id(station))),
              EntityRef{entity::Station{station}});

    const FireId flare{.owner = id_owner::Player{42}, .seq = 7};
    EXPECT_EQ(pack_id(flare), 7ULL * (1 << 20) + 42ULL * 4 + 1);
    EXPECT_EQ(EntityRef(entity::Flare{flare}).to_packed(), pack_id(flare));
}

TEST(PackedId, KeepsEighteenOwnerBits) {
    const StationId big{.owner = id_owner::Player{300000}, .seq = 1};
    const auto back = unpack_id<StationId>(pack_id(big));
    // Owner ids wrap at 2^18 without an error: 300000 - 262144 = 37856.
    EXPECT_EQ(back.owner, IdOwner{id_owner::Player{37856}});

    // This is 2^52 - 1, all 32 + 18 + 2 bits set.
    const auto largest = EntityRef::from_parts(kStation, 4503599627370495);
    const EntityRef expected{entity::Station{StationId{.owner = id_owner::Zone{262143}, .seq = 4294967295U}}};
    EXPECT_EQ(largest, expected);

    const EntityRef zone_one{entity::Station{StationId{.owner = id_owner::Zone{1}, .seq = 0}}};
    EXPECT_EQ(EntityRef::from_parts(kStation, 7), zone_one);
    // 4 is owner value 1 with kind 0: no owner, so the value is dropped and repacking gives 0.
    const auto none_owner = EntityRef::from_parts(kStation, 4);
    EXPECT_EQ(none_owner, EntityRef{entity::Station{StationId{}}});
    EXPECT_EQ(none_owner.to_packed(), 0U);
}

// The engine side reads kind 0 with its value as a pilot's id: a reference to nothing must go out as 0, 0.
TEST(EntityRefParts, KindsOutsideTheTableAreNoneAndNoneGoesOutAsZero) {
    EXPECT_EQ(EntityRef{entity::None{}}.to_packed(), 0U);
    // 4294967297 is 2^32 + 1; an asteroid's id keeps the low 32 bits, here 1.
    EXPECT_EQ(EntityRef::from_parts(4, 4294967297), EntityRef{entity::Asteroid{1}});
    EXPECT_EQ(EntityRef::from_parts(1, -1), EntityRef{entity::Player{UINT64_MAX}});
    EXPECT_EQ(EntityRef::from_parts(3, 9), EntityRef{entity::Ai{9}});
    for (std::int64_t kind : {0LL, 6LL, -1LL}) EXPECT_EQ(EntityRef::from_parts(kind, 9).index(), 0U) << kind;

    EXPECT_FALSE(EntityRef::option_from_parts(0, 9).has_value());
    // Only kind 0 means an absent option; the unknown kind 6 gives a present reference that holds
    // None.
    const auto six = EntityRef::option_from_parts(6, 9);
    ASSERT_TRUE(six.has_value());
    EXPECT_EQ(six->index(), 0U);
    EXPECT_EQ(EntityRef::option_from_parts(kFlare, 0), EntityRef{entity::Flare{FireId{}}});
}

TEST(IdText, NamesTheWrapper) {
    EXPECT_EQ(PlayerId{42}.to_string(), "PlayerId(42)");
    EXPECT_EQ(ZoneId{300}.to_string(), "ZoneId(300)");
}

}  // namespace
}  // namespace ov
