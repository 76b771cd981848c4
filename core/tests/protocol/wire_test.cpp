/*
 * Pins the primitive encodings that the protocol records are built from, and the way the reader
 * treats damaged or exaggerated input. Small helpers encode a value, decode bytes, or reduce a
 * decode to its error. Tests that must look at a container after a failed read, or at its
 * allocations, drive a WireReader directly instead. The last tests cover special floats and
 * repeated map keys.
 */
#include "protocol/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <string>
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

// Taking Bytes by reference lets the tests pass a braced byte list directly, with only the result
// type spelled out.
template <class T>
Result<T, DecodeError> decode(const Bytes& b) {
    return wire::decode<T>(b);
}

// Unsigned numbers go out seven bits at a time, lowest first, with the top bit set on all bytes
// but the last: 300 is 2 * 128 + 44, so 0xAC 0x02. Signed ones are zigzag mapped first (-1 to 1, 1
// to 2, -2 to 3), which is why the smallest int32 has the same bytes as the largest uint32.
TEST(Wire, PrimitivesHaveTheirShortestForms) {
    EXPECT_EQ(encode(std::uint32_t{127}), (Bytes{0x7F}));
    EXPECT_EQ(encode(std::uint32_t{128}), (Bytes{0x80, 0x01}));
    EXPECT_EQ(encode(std::uint32_t{300}), (Bytes{0xAC, 0x02}));
    EXPECT_EQ(encode(std::uint32_t{4294967295}), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
    EXPECT_EQ(encode(std::numeric_limits<std::uint64_t>::max()),
              (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}));
    EXPECT_EQ(encode(std::int32_t{-1}), (Bytes{0x01}));
    EXPECT_EQ(encode(std::int32_t{1}), (Bytes{0x02}));
    EXPECT_EQ(encode(std::int32_t{-2}), (Bytes{0x03}));
    EXPECT_EQ(encode(std::numeric_limits<std::int32_t>::min()), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x0F}));
    EXPECT_EQ(encode(std::int64_t{-1}), (Bytes{0x01}));
    EXPECT_EQ(encode(1.0f), (Bytes{0x00, 0x00, 0x80, 0x3F}));
    EXPECT_EQ(encode(std::string{}), (Bytes{0x00}));
    EXPECT_EQ(encode(std::optional<std::uint8_t>{}), (Bytes{0x00}));
    EXPECT_EQ(encode(std::vector<std::string>{}), (Bytes{0x00}));
    EXPECT_EQ(encode(std::map<std::uint32_t, std::uint64_t>{}), (Bytes{0x00}));
}

TEST(Wire, VarintsReadAnyFormWithinTheirLimit) {
    EXPECT_EQ(*decode<std::uint32_t>({0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), 4294967295u);
    // Since longer forms are accepted, decoding and encoding again need not give back the same
    // bytes.
    EXPECT_EQ(*decode<std::uint32_t>({0x80, 0x00}), 0u);  // not the shortest form, still accepted
    EXPECT_EQ(*decode<std::uint64_t>({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(*decode<std::int64_t>({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01}),
              std::numeric_limits<std::int64_t>::min());
}

// An empty result means the bytes decoded, which the table test below treats as a failure of the
// case.
template <class T>
std::optional<DecodeError> error_of(const Bytes& b) {
    auto r = decode<T>(b);
    if (r) return std::nullopt;
    return r.error();
}

TEST(Wire, MalformedInputGivesItsError) {
    struct Case {
        const char* what;
        std::optional<DecodeError> got;
        DecodeError expected;
    };
    // The last byte of a full-length varint has few bits to spare. Four bytes carry 28 bits of a
    // u32, so the fifth may be at most 0x0F; nine carry 63 bits of a u64, so the tenth may be at
    // most 0x01.
    const Case cases[] = {
        {"u32 fifth byte 0x10", error_of<std::uint32_t>({0xFF, 0xFF, 0xFF, 0xFF, 0x10}), DecodeError::BadVarint},
        {"u64 tenth byte 0x02", error_of<std::uint64_t>({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}),
         DecodeError::BadVarint},
        {"u32 cut short", error_of<std::uint32_t>({0x80, 0x80}), DecodeError::UnexpectedEnd},
        {"f32 of three bytes", error_of<float>({0x00, 0x00, 0x80}), DecodeError::UnexpectedEnd},
        {"string longer than the input", error_of<std::string>({0x05, 0x61}), DecodeError::UnexpectedEnd},
        {"string not utf-8", error_of<std::string>({0x02, 0xC3, 0x28}), DecodeError::BadUtf8},
        {"surrogate in utf-8", error_of<std::string>({0x03, 0xED, 0xA0, 0x80}), DecodeError::BadUtf8},
        {"overlong utf-8", error_of<std::string>({0x02, 0xC0, 0xAF}), DecodeError::BadUtf8},
        {"option tag 2", error_of<std::optional<std::uint8_t>>({0x02}), DecodeError::BadOption},
        {"bool byte 2", error_of<bool>({0x02}), DecodeError::BadBool},
        {"empty input", error_of<std::uint8_t>({}), DecodeError::UnexpectedEnd},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.got.has_value()) << c.what;
        EXPECT_EQ(*c.got, c.expected) << c.what;
    }
}

TEST(Wire, AForgedCountReservesNothing) {
    // A count of 2^40 followed by three bytes.
    const Bytes forged{0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x20, 0x01, 0x02, 0x03};
    // Reading through a WireReader keeps the partly filled list at hand after the failure. The
    // first string has length 1 and takes 0x02; the next asks for 3 bytes when none are left.
    WireReader r(forged);
    std::vector<std::string> out;
    EXPECT_FALSE(wire::read(r, out));
    EXPECT_EQ(r.error(), DecodeError::UnexpectedEnd);
    EXPECT_LE(out.capacity(), 2u);  // only what the two elements that did decode took

    std::map<std::uint32_t, std::uint64_t> map;
    WireReader rm(forged);
    // The same bytes as a map give key 1 with value 2, then key 3 with no value behind it.
    EXPECT_FALSE(wire::read(rm, map));
    EXPECT_EQ(rm.error(), DecodeError::UnexpectedEnd);
    EXPECT_EQ(error_of<std::vector<std::uint8_t>>(forged), DecodeError::UnexpectedEnd);
}

TEST(Wire, APlausibleCountReservesAtMostOneMebibyteAndStillDecodesAll) {
    // The count is 96 + 39 * 128 + 18 * 16384 = 300000, and each zero byte after it is one empty
    // string, so the count is true and has to be honoured in full.
    Bytes input{0xE0, 0xA7, 0x12};  // 300 000 strings claimed, 300 000 bytes present
    input.resize(input.size() + 300'000, 0x00);
    WireReader r(input);
    std::vector<std::string> out;
    ASSERT_TRUE(wire::read(r, out));
    EXPECT_EQ(out.size(), 300'000u);
    // The limit is in bytes, so the element cap depends on the type: with a 1 MiB limit and a
    // 32-byte std::string it is 32768, and the list grows as usual for the rest.
    EXPECT_EQ(wire::prealloc<std::string>(300'000, 300'000), PREALLOC_LIMIT_BYTES / sizeof(std::string));

    Bytes raw{0xC0, 0x96, 0xB1, 0x02};  // 5 000 000 raw bytes, all present
    raw.resize(raw.size() + 5'000'000, 0xAB);
    auto bytes = decode<std::vector<std::uint8_t>>(raw);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 5'000'000u);
    EXPECT_EQ(bytes->back(), 0xAB);
}

// Notes the size of every allocation a container makes, so that a test can see what was reserved up front.
template <class T>
struct Recording {
    using value_type = T;
    // Not owned: the log must outlive each container that uses it, which is why the test declares
    // it first.
    std::vector<std::size_t>* sizes;
    explicit Recording(std::vector<std::size_t>* s) : sizes(s) {}
    // Containers may convert an allocator to another element type. Sharing the pointer keeps those
    // allocations in the same log.
    template <class U>
    Recording(const Recording<U>& o) : sizes(o.sizes) {}  // NOLINT(google-explicit-constructor)
    T* allocate(std::size_t n) {
        sizes->push_back(n * sizeof(T));
        return std::allocator<T>{}.allocate(n);
    }
    void deallocate(T* p, std::size_t n) { std::allocator<T>{}.deallocate(p, n); }
    bool operator==(const Recording& o) const { return sizes == o.sizes; }
};

TEST(Wire, NoListReservesMoreThanOneMebibyteBeforeItsElementsDecode) {
    Bytes strings{0xE0, 0xA7, 0x12};  // 300 000 strings claimed, 300 000 bytes present
    strings.resize(strings.size() + 300'000, 0x00);
    Bytes raw{0xC0, 0x96, 0xB1, 0x02};  // 5 000 000 raw bytes, all present
    raw.resize(raw.size() + 5'000'000, 0xAB);

    std::vector<std::size_t> sizes;
    std::vector<std::string, Recording<std::string>> names{Recording<std::string>(&sizes)};
    WireReader rs(strings);
    ASSERT_TRUE(wire::read(rs, names));
    EXPECT_EQ(names.size(), 300'000u);
    ASSERT_FALSE(sizes.empty());
    // Only the first allocation is the reservation made on the strength of the count. Later ones
    // come from growth as elements arrive and may be larger than the limit.
    EXPECT_LE(sizes.front(), PREALLOC_LIMIT_BYTES);

    // Without this, front() would still be the first allocation of the string list.
    sizes.clear();
    std::vector<std::uint8_t, Recording<std::uint8_t>> blob{Recording<std::uint8_t>(&sizes)};
    WireReader rb(raw);
    ASSERT_TRUE(wire::read(rb, blob));
    EXPECT_EQ(blob.size(), 5'000'000u);
    EXPECT_EQ(blob.back(), 0xAB);
    ASSERT_FALSE(sizes.empty());
    EXPECT_LE(sizes.front(), PREALLOC_LIMIT_BYTES);
}

TEST(Wire, FloatBitsPassUnchanged) {
    const auto back = decode<float>(encode(std::numeric_limits<float>::quiet_NaN()));
    ASSERT_TRUE(back);
    // A NaN is unequal even to itself, so the equality used elsewhere could not pass here.
    EXPECT_TRUE(std::isnan(*back));
    EXPECT_EQ(*decode<float>({0x00, 0x00, 0x80, 0x7F}), std::numeric_limits<float>::infinity());
}

TEST(Wire, ARepeatedMapKeyKeepsTheLaterValue) {
    // Two entries are announced, 7 to 1 and 7 to 2, so the map ends up smaller than its count.
    const auto m = decode<std::map<std::uint32_t, std::uint64_t>>({0x02, 0x07, 0x01, 0x07, 0x02});
    ASSERT_TRUE(m);
    EXPECT_EQ(*m, (std::map<std::uint32_t, std::uint64_t>{{7, 2}}));
}

}  // namespace
}  // namespace ov
