/*
 * Pins down the rules of the JSON reader: which inputs it accepts, and the message and position it
 * gives for those it refuses. Small helpers run json::read_document on a string and return the
 * result, the full error or only its message, and most tests loop over tables of input and
 * expected text. The types read are protocol records plus a few local ones built to reach
 * particular rules. Tables that compare only messages leave the position open; where it matters,
 * the full error with line and column is compared.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "protocol/json_codec.h"
#include "protocol/records.h"

namespace ov {
namespace {

// Has one field for each number type under test. Many cases write it as a six-element array, so
// the order of the field list is part of those cases: small, big, signed32, signed64, real, note.
struct Sample {
    std::uint8_t small = 0;
    std::uint64_t big = 0;
    std::int32_t signed32 = 0;
    std::int64_t signed64 = 0;
    float real = 0;
    std::optional<std::string> note;
    OV_FIELDS(small, big, signed32, signed64, real, note)
};

// The false argument selects the mode for text input, in which strings are not checked for valid
// UTF-8; true is the mode for raw bytes from an HTTP body.
template <class T>
Result<T, JsonReadError> text(std::string_view s) {
    return json::read_document<T>(s, false);
}

// Returns the message together with its line and column, for cases where the place of the failure
// counts as well.
template <class T>
std::string error_of(std::string_view s, bool bytes = false) {
    const auto r = json::read_document<T>(s, bytes);
    return r ? std::string("no error") : r.error().to_string();
}

// Leaves the position out, so a table can state what went wrong without counting columns.
template <class T>
std::string message_of(std::string_view s, bool bytes = false) {
    const auto r = json::read_document<T>(s, bytes);
    return r ? std::string("no error") : r.error().message;
}

TEST(JsonRules, EmptyInputAndTrailingCharacters) {
    // Input holding nothing but whitespace fails at the same place as empty input, even when it
    // contains a line feed.
    EXPECT_EQ(error_of<StationId>(""), "EOF while parsing a value at line 1 column 0");
    EXPECT_EQ(error_of<StationId>("   "), "EOF while parsing a value at line 1 column 0");
    EXPECT_EQ(error_of<StationId>(" \n\t\r"), "EOF while parsing a value at line 1 column 0");
    EXPECT_TRUE(text<StationId>(R"({"owner":"None","seq":1})"
                                "\n"));
    // The object takes 24 bytes and a space follows, so the stray x is byte 26. Columns count from
    // one.
    EXPECT_EQ(error_of<StationId>(R"({"owner":"None","seq":1} x)"), "trailing characters at line 1 column 26");
    EXPECT_EQ(message_of<StationId>("\xEF\xBB\xBF{}"), "expected value");  // no byte-order mark
}

TEST(JsonRules, ObjectAndArrayFormsReadTheSameRecord) {
    const StationId expected{.owner = id_owner::Zone{200}, .seq = 3};
    // Besides key order and spacing, the fourth form repeats the unknown key x. That is no
    // duplicate, since only the record's own fields are tracked.
    for (const char* form : {R"({"owner":{"Zone":200},"seq":3})", R"({"seq":3,"owner":{"Zone":200}})",
                             R"([{"Zone":200},3])", R"({"x":[1,{"y":null}],"seq":3,"x":"again","owner":{"Zone":200}})",
                             R"( { "seq" : 3 , "owner" : { "Zone" : 200 } } )"}) {
        const auto id = text<StationId>(form);
        ASSERT_TRUE(id) << form << ": " << id.error().to_string();
        EXPECT_EQ(*id, expected) << form;
    }
}

TEST(JsonRules, KeysAreCheckedOnceEach) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Arrays fail differently on each side of the expected size. Too few elements give the invalid
    // length message, while with too many the record takes its two and then finds something other
    // than the closing bracket, hence trailing characters. A comma directly before the bracket has
    // its own message.
    const Case cases[] = {
        {R"({"owner":"None","seq":1,"seq":1})", "duplicate field `seq`"},
        {R"({"seq":1,"seq":)", "duplicate field `seq`"},  // before the second value is looked at
        {R"({})", "missing field `owner`"},
        {R"({"owner":"None"})", "missing field `seq`"},
        {R"({"Owner":"None","seq":1})", "missing field `owner`"},  // keys match case and all
        {R"([{"Zone":200}])", "invalid length 1, expected struct StationId with 2 elements"},
        {R"([{"Zone":200},3,4])", "trailing characters"},
        {R"([{"Zone":200},3,])", "trailing comma"},
        {R"({"owner":"None","seq":1,})", "trailing comma"},
        {R"({"owner":"None" "seq":1})", "expected `,` or `}`"},
        {R"({"owner" "None"})", "expected `:`"},
        {R"({owner:"None"})", "key must be a string"},
        {R"({"owner":"None")", "EOF while parsing an object"},
        {R"([{"Zone":200},)", "EOF while parsing a value"},
        {R"([{"Zone":200})", "EOF while parsing a list"},
        {R"(null)", "invalid type: null, expected struct StationId"},
        {R"(7)", "invalid type: integer `7`, expected struct StationId"},
        {R"("x")", "invalid type: string \"x\", expected struct StationId"},
        {R"({"seq":7.0,"owner":"None"})", "invalid type: floating point `7.0`, expected u32"},
    };
    for (const auto& c : cases) EXPECT_EQ(message_of<StationId>(c.json), c.message) << c.json;
    // A missing field is reported at the closing brace.
    EXPECT_EQ(error_of<StationId>("{\n  \"owner\": \"None\"\n}"), "missing field `seq` at line 3 column 1");
}

// A failure's line counts the line feeds before it and its column the bytes of that line up to the failing byte:
// a line feed just after that byte, as at the end of a reply's body, is not yet part of where it failed.
TEST(JsonRules, AFailureIsPlacedByWhatComesBeforeIt) {
    struct Case {
        const char* what;
        std::string got;
        std::string expected;
    };
    const Case cases[] = {
        {"a body ending in a line feed", error_of<StationId>("{\n  \"owner\": \"None\"\n}\n"),
         "missing field `seq` at line 3 column 1"},
        {"elements without a comma", error_of<std::vector<std::uint32_t>>("[1\n,2 3\n]"),
         "expected `,` or `]` at line 2 column 4"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(JsonRules, DefaultedFieldsMayBeLeftOut) {
    const auto obj = text<ZoneObject>(R"({"id":["None",1],"name":"a","object_type":"Planet","x":1,"y":2,"level":3})");
    ASSERT_TRUE(obj) << obj.error().to_string();
    EXPECT_EQ(obj->team, 0);
    // The last field has a default, so the array form may stop one element early. Five elements
    // are too few, yet the message still names the full count of seven. A null in that place is a
    // present value of the wrong type and does not stand for the default.
    const auto six = text<ZoneObject>(R"([["None",1],"a","Starbase",1,2,3])");
    ASSERT_TRUE(six);
    EXPECT_EQ(six->level, 3);
    EXPECT_EQ(message_of<ZoneObject>(R"([["None",1],"a","Starbase",1,2])"),
              "invalid length 5, expected struct ZoneObject with 7 elements");
    EXPECT_EQ(message_of<ZoneObject>(R"([["None",1],"a","Starbase",1,2,3,null])"), "invalid type: null, expected u8");
    EXPECT_TRUE(text<PlayerListEntry>(R"([1,"a",2,3,"human_scout"])"));
    // Here the optional last field may also be left off the end of an array, unlike the optional
    // prices of TradeListing in the next test.
    const auto slot = text<SlotData>(R"(["ore",2])");
    ASSERT_TRUE(slot);
    EXPECT_FALSE(slot->source_station);
    EXPECT_EQ(message_of<SlotData>(R"(["ore"])"), "invalid length 1, expected struct SlotData with 3 elements");
    EXPECT_EQ(message_of<SlotData>(R"(["ore",2,null,4])"), "trailing characters");
}

TEST(JsonRules, OptionalFieldsAreNoneWhenAbsentOrNullButKeepTheirPlaceInArrays) {
    const auto a = text<TradeListing>(R"({"def_id":"ore"})");
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->buy_price);
    const auto b = text<TradeListing>(R"(["ore",null,5])");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->sell_price, 5);
    // Both prices may be missing from an object, but an array is read by position and has to hold
    // all three elements, with null for an empty one.
    EXPECT_EQ(message_of<TradeListing>(R"(["ore"])"), "invalid length 1, expected struct TradeListing with 3 elements");
    EXPECT_EQ(message_of<TradeListing>(R"({"def_id":"ore","buy_price":1.5})"),
              "invalid type: floating point `1.5`, expected i64");
    // Whether a key was seen is tracked apart from its value, so a repeated null is still a
    // duplicate.
    EXPECT_EQ(message_of<TradeListing>(R"({"def_id":"ore","buy_price":null,"buy_price":null})"),
              "duplicate field `buy_price`");
}

TEST(JsonRules, NumbersAreReadExactlyAndRangeChecked) {
    struct Case {
        const char* json;
        const char* message;  // nullptr: reads
    };
    // The first row holds the limits of the four integer types and has to read without loss. A
    // number with a fraction or exponent counts as floating point even when it is whole, so 1e2
    // does not fit an integer field, and neither does -0. One above the u64 limit,
    // 18446744073709551616, no longer fits any integer and is reported as a float, while 256 for a
    // u8 is reported as an integer out of range.
    const Case cases[] = {
        {R"([255,18446744073709551615,-2147483648,-9223372036854775808,1,null])", nullptr},
        {R"([256,0,0,0,1,null])", "invalid value: integer `256`, expected u8"},
        {R"([-1,0,0,0,1,null])", "invalid value: integer `-1`, expected u8"},
        {R"([1.0,0,0,0,1,null])", "invalid type: floating point `1.0`, expected u8"},
        {R"([-0,0,0,0,1,null])", "invalid type: floating point `-0.0`, expected u8"},
        {R"([1e2,0,0,0,1,null])", "invalid type: floating point `100.0`, expected u8"},
        {R"([0,18446744073709551616,0,0,1,null])",
         "invalid type: floating point `1.8446744073709552e+19`, expected u64"},
        {R"([0,-1,0,0,1,null])", "invalid value: integer `-1`, expected u64"},
        {R"([0,0,2147483648,0,1,null])", "invalid value: integer `2147483648`, expected i32"},
        {R"([0,0,0,9223372036854775808,1,null])", "invalid value: integer `9223372036854775808`, expected i64"},
        {R"([0,0,0,"5",1,null])", "invalid type: string \"5\", expected i64"},
        {R"([0,0,0,"a\"b\\",1,null])", R"(invalid type: string "a\"b\\", expected i64)"},
        {R"([0,0,0,0,1,95])", "invalid type: integer `95`, expected a string"},
        {R"([01,0,0,0,1,null])", "invalid number"},
        {R"([-,0,0,0,1,null])", "invalid number"},
        {R"([1.,0,0,0,1,null])", "invalid number"},
        {R"([0,0,0,0,1e,null])", "invalid number"},
        {R"([0,0,0,0,1e400,null])", "number out of range"},
        {R"([0,0,0,0,+1,null])", "expected value"},
        {R"([0,0,0,0,tru,null])", "expected ident"},
    };
    for (const auto& c : cases) {
        if (c.message) {
            EXPECT_EQ(message_of<Sample>(c.json), c.message) << c.json;
        } else {
            const auto s = text<Sample>(c.json);
            ASSERT_TRUE(s) << c.json << ": " << s.error().to_string();
            EXPECT_EQ(s->big, 18446744073709551615ull);
            EXPECT_EQ(s->signed64, INT64_MIN);
        }
    }
}

TEST(JsonRules, ANumberCutShortByTheEndOfInputIsInvalid) {
    for (const char* json : {"-", "1.", "1e", "1e+", "-0."}) {
        // The failure is placed on the last byte present, so the column equals the length: "1e+"
        // fails at column 3.
        const auto size = std::to_string(std::string_view(json).size());
        EXPECT_EQ(error_of<float>(json), "invalid number at line 1 column " + size) << json;
        EXPECT_EQ(error_of<std::uint8_t>(json), "invalid number at line 1 column " + size) << json;
    }
    EXPECT_EQ(error_of<Sample>("[0,0,0,0,-"), "invalid number at line 1 column 10");
}

TEST(JsonRules, SinglePrecisionTakesAnyNumber) {
    // The fallback value equals none of the expected results, so a failed read cannot pass for a
    // correct number.
    auto real = [](const char* n) {
        const auto s = text<Sample>(std::string(R"([0,0,0,0,)") + n + ",null]");
        EXPECT_TRUE(s) << n;
        return s ? s->real : -999.0f;
    };
    EXPECT_EQ(real("3"), 3.0f);
    EXPECT_EQ(real("0.1"), 0.1f);
    // 16777217 is 2^24 + 1, halfway between two neighbouring floats, and the tie goes to the even
    // one, 16777216.
    EXPECT_EQ(real("16777217"), 16777216.0f);  // an integer goes to the nearest f32 directly
    // 1e39 is too large for a float but not for a double, and becomes infinity. Only a number
    // beyond the range of a double, such as 1e400, is an error.
    EXPECT_TRUE(std::isinf(real("1e39")));
    EXPECT_TRUE(std::isinf(real("-1e39")) && real("-1e39") < 0);
    EXPECT_TRUE(std::signbit(real("-0")));
    // A number too small to represent becomes zero and is not an error, unlike one that is too
    // large.
    EXPECT_EQ(real("1e-400"), 0.0f);
    EXPECT_EQ(real("3.4028235e38"), 3.4028235e38f);
    // Every digit counts, however many: this one lies above the midpoint between 1 and the next f32 by more than
    // half a double's step, and a fraction's trailing zeros leave 1e399 out of range.
    EXPECT_EQ(real("1.0000000596046449"), std::nextafter(1.0f, 2.0f));
    // The long fraction is still 0.1, so the whole is 1e399, which exceeds a double. Dropping the
    // zeros must not shift the exponent.
    EXPECT_EQ(message_of<Sample>("[0,0,0,0,0.1" + std::string(400, '0') + "e400,null]"), "number out of range");
    EXPECT_EQ(message_of<Sample>(R"([0,0,0,0,"1",null])"), "invalid type: string \"1\", expected f32");
}

TEST(JsonRules, StringsDecodeTheirEscapes) {
    auto note = [](std::string_view s, bool bytes = false) -> std::string {
        const auto r = json::read_document<Sample>(std::string(R"([0,0,0,0,0,)") + std::string(s) + "]", bytes);
        return r ? r->note.value_or("<none>") : r.error().message;
    };
    EXPECT_EQ(note(R"("a\"b\\c\/\b\f\n\r\t")"), "a\"b\\c/\b\f\n\r\t");
    // The two escapes form one surrogate pair: 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600, a single
    // code point of four UTF-8 bytes. Encoding each half by itself would give invalid text.
    EXPECT_EQ(note(R"("\u00e9\ud83d\ude00")"), "\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(note("\"a\x01\""), "control character (\\u0000-\\u001F) found while parsing a string");
    EXPECT_EQ(note(R"("\x")"), "invalid escape");
    EXPECT_EQ(note(R"("\u12g4")"), "invalid escape");
    // What follows the leading surrogate decides the message: here no escape follows at all, while
    // in the next case a complete escape follows that is not a trailing surrogate.
    EXPECT_EQ(note(R"("\ud83d")"), "unexpected end of hex escape");
    EXPECT_EQ(note(R"("\ud83d\u0041")"), "lone leading surrogate in hex escape");
    EXPECT_EQ(note(R"("abc)"), "EOF while parsing a string");
    EXPECT_EQ(note(R"(null)"), "<none>");
    // Bytes that are not UTF-8: refused from an HTTP body, and only where the string is used.
    EXPECT_EQ(note("\"\xC3\x28\"", true), "invalid unicode code point");
    EXPECT_EQ(note("\"\xC3\x28\"", false), "\xC3\x28");
    EXPECT_TRUE(json::read_document<StationId>("{\"skip\":\"\xC3\x28\",\"owner\":\"None\",\"seq\":1}", true));
    // A key has to be decoded to be compared with the field names, so bad bytes in it are refused
    // even when the key is unknown, unlike those in a skipped value.
    EXPECT_EQ(message_of<StationId>("{\"\xC3\x28\":1}", true), "invalid unicode code point");
}

// A record holding a list of itself: "[[[...]]]" alternates the two, and every bracket takes one level.
struct Deep {
    std::vector<Deep> inner;
    // The default lets "[]" stand for a complete record. With 127 brackets the outermost and the
    // innermost are both records, so without it the innermost would fail for a missing element.
    OV_FIELDS(inner)
    OV_JSON_DEFAULTS(inner)
};

TEST(JsonRules, At127OpenArraysTheNextOneIsRefused) {
    auto nested = [](int n) { return std::string(n, '[') + std::string(n, ']'); };
    EXPECT_TRUE(text<Deep>(nested(127)));
    // The failure is placed on the 128th opening bracket itself, before anything inside it is
    // read.
    EXPECT_EQ(error_of<Deep>(nested(128)), "recursion limit exceeded at line 1 column 128");
}

TEST(JsonRules, UnknownValuesOfAnyDepthAreSkippedWithoutCountingOrRecursion) {
    // 100,000 levels lie far beyond the limit of 127 that applies to values being read. A skipper
    // that called itself for each level would risk running out of stack here.
    const std::string deep = std::string(100'000, '[') + "{\"a\":[1,2,{}]}" + std::string(100'000, ']');
    const auto id = text<StationId>(R"({"junk":)" + deep + R"(,"owner":"None","seq":4})");
    ASSERT_TRUE(id) << id.error().to_string();
    EXPECT_EQ(id->seq, 4u);
    // Objects need their own input, since each level also has a key and a colon to get past before
    // the next one opens.
    const std::string objects = [] {
        std::string s;
        for (int i = 0; i < 100'000; ++i) s += "{\"k\":";
        s += "null";
        s += std::string(100'000, '}');
        return s;
    }();
    EXPECT_TRUE(text<StationId>(R"({"junk":)" + objects + R"(,"owner":"None","seq":4})"));
    // Skipped values are still checked.
    EXPECT_EQ(message_of<StationId>(R"({"junk":[1,2,],"owner":"None","seq":4})"), "trailing comma");
    EXPECT_EQ(message_of<StationId>(R"({"junk":[1 2],"owner":"None","seq":4})"), "expected `,` or `]`");
    EXPECT_EQ(message_of<StationId>(R"({"junk":{"a" 1}})"), "expected `:`");
    EXPECT_EQ(message_of<StationId>(R"({"junk":nul})"), "expected ident");
    EXPECT_EQ(message_of<StationId>(R"({"junk":[[[)"), "EOF while parsing a list");
    // The inner list is closed but the outer one is not, so the skipper has to remember what is
    // still open after a close.
    EXPECT_EQ(message_of<StationId>(R"({"junk":[[1])"), "EOF while parsing a list");
}

// Gives Probe an object field, alone and inside a list, so that errors within nested records can
// be provoked.
struct Member {
    std::vector<float> a;
    OV_FIELDS(a)
};

// Has a field of a fitting type for each kind of JSON value. No name consists only of the letter
// z, which the test below relies on for its unknown keys.
struct Probe {
    std::vector<float> list;
    std::vector<std::vector<std::vector<float>>> nest;
    Member obj;
    std::vector<Member> objs;
    std::string text;
    float real = 0;
    bool flag = false;
    std::optional<std::uint8_t> none;
    OV_FIELDS(list, nest, obj, objs, text, real, flag, none)
};

// The value of an unknown key is checked as a field's value is: the same message, at the same place.
TEST(JsonRules, ASkippedValueFailsAsTheSameValueReadIntoAField) {
    struct Case {
        const char* field;
        const char* value;
        const char* message;
    };
    // The values are placed last in the document and nothing closes the outer object, so each has
    // to fail by itself. In the literal cases "tru" runs into the end of input, while "trux" meets
    // a wrong letter, and the messages differ.
    const Case cases[] = {
        {"list", "[", "EOF while parsing a list"},
        {"list", "[1", "EOF while parsing a list"},
        {"list", "[1,", "EOF while parsing a value"},
        {"list", "[1 2]", "expected `,` or `]`"},
        {"list", "[1,]", "trailing comma"},
        {"list", "[,1]", "expected value"},
        {"list", "[}", "expected value"},
        {"nest", "[[[", "EOF while parsing a list"},
        {"nest", "[[[1]],[", "EOF while parsing a list"},
        {"nest", "[[[1]],[[2]]", "EOF while parsing a list"},
        {"nest", "[[[1]] [[2]]]", "expected `,` or `]`"},
        {"obj", "{", "EOF while parsing an object"},
        {"obj", R"({"a")", "EOF while parsing an object"},
        {"obj", R"({"a":)", "EOF while parsing a value"},
        {"obj", R"({"a":[1])", "EOF while parsing an object"},
        {"obj", R"({"a":[1],)", "EOF while parsing a value"},
        {"obj", R"({"a" [1]})", "expected `:`"},
        {"obj", R"({"a":[1] "b":2})", "expected `,` or `}`"},
        {"obj", R"({"a":[1],})", "trailing comma"},
        {"obj", R"({1:2})", "key must be a string"},
        {"obj", R"({,})", "key must be a string"},
        {"objs", "[{", "EOF while parsing an object"},
        {"objs", R"([{"a":[)", "EOF while parsing a list"},
        {"objs", R"([{"a":[1]},{)", "EOF while parsing an object"},
        {"objs", R"([{"a":[1]}{)", "expected `,` or `]`"},
        {"text", R"("abc)", "EOF while parsing a string"},
        {"text", R"("a\)", "EOF while parsing a string"},
        {"text", R"("\u12)", "EOF while parsing a string"},
        {"text", R"("\q")", "invalid escape"},
        {"text", R"("\u12x4")", "invalid escape"},
        {"text", R"("\ud83d")", "unexpected end of hex escape"},
        {"text", R"("\udc00")", "lone leading surrogate in hex escape"},
        {"text", "\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string"},
        {"real", "", "EOF while parsing a value"},
        {"real", "-", "invalid number"},
        {"real", "01", "invalid number"},
        {"real", "1.e", "invalid number"},
        {"real", "1e400", "number out of range"},
        {"real", "+1", "expected value"},
        {"flag", "tru", "EOF while parsing a value"},
        {"flag", "trux", "expected ident"},
        {"none", "nul", "EOF while parsing a value"},
        {"none", "nulL", "expected ident"},
    };
    for (const auto& c : cases) {
        const std::string field(c.field);
        const std::string read = "{\"" + field + "\":" + c.value;
        // The unknown key has as many letters as the real one, so the value starts at the same
        // column and the full errors, position included, can be compared. For list the key is
        // zzzz.
        const std::string skipped = "{\"" + std::string(field.size(), 'z') + "\":" + c.value;
        EXPECT_EQ(message_of<Probe>(read), c.message) << read;
        EXPECT_EQ(error_of<Probe>(skipped), error_of<Probe>(read)) << skipped;
    }
}

TEST(JsonRules, EnumsAreNamedNeverNumbered) {
    struct Case {
        const char* json;
        const char* message;  // nullptr: reads
    };
    // A variant without data may be a bare string or an object with that one name and null. After
    // the null the object has to close, so a second key is refused even if it names a valid
    // variant.
    const Case cases[] = {
        {R"("Kicked")", nullptr},
        {R"({"Kicked":null})", nullptr},
        {R"( { "Kicked" : null } )", nullptr},
        {R"({"Kicked":null,"Banned":null})", "expected value"},
        {R"({"Kicked":1})", "invalid type: integer `1`, expected unit"},
        {R"("kicked")",
         "unknown variant `kicked`, expected one of `TooManyUsers`, `Kicked`, `Shutdown`, `NameInUse`, `Banned`, "
         "`InsufficientFunds`, `InvalidSlot`, `SlotOccupied`, `CannotSellLastShip`, `HangarFull`, `CargoFull`, "
         "`NotEnoughCargo`"},
        {R"(1)", "expected value"},
        {R"(null)", "expected value"},
        {R"({1:null})", "invalid type: integer `1`, expected variant identifier"},
        {R"({"Kicked")", "EOF while parsing an object"},
        {R"({"Kicked" null})", "expected `:`"},
    };
    for (const auto& c : cases) {
        if (!c.message) {
            const auto e = text<ErrorCode>(c.json);
            ASSERT_TRUE(e) << c.json;
            EXPECT_EQ(*e, ErrorCode::Kicked);
        } else {
            EXPECT_EQ(message_of<ErrorCode>(c.json), c.message) << c.json;
        }
    }
    // The wording depends on how many variants there are: two are joined by "or", a single one
    // stands alone, and longer lists such as that of ErrorCode begin with "one of".
    EXPECT_EQ(message_of<StatusEffectKind>(R"("freeze")"), "unknown variant `freeze`, expected `Freeze` or `Disable`");
    EXPECT_EQ(message_of<RespawnRefusedReason>(R"("x")"), "unknown variant `x`, expected `NoActiveShip`");
}

TEST(JsonRules, EnumsWithDataTakeTheirValueInTheObjectForm) {
    EXPECT_EQ(*text<IdOwner>(R"("None")"), IdOwner{id_owner::None{}});
    EXPECT_EQ(*text<IdOwner>(R"({"None":null})"), IdOwner{id_owner::None{}});
    EXPECT_EQ(*text<IdOwner>(R"({"Squad":17})"), IdOwner{id_owner::Squad{17}});
    // A variant that carries data cannot be given by its bare name, because there would be nothing
    // to fill it with.
    EXPECT_EQ(message_of<IdOwner>(R"("Player")"), "invalid type: unit variant, expected newtype variant");
    EXPECT_EQ(message_of<IdOwner>(R"({"Player":7,"Zone":1})"), "expected value");
    EXPECT_EQ(message_of<IdOwner>(R"({"None":0})"), "invalid type: integer `0`, expected unit");
    // 4294967296 is 2^32, one above the u32 limit. The range check of the inner value applies
    // inside a variant as well.
    EXPECT_EQ(message_of<EntityRef>(R"({"Asteroid":4294967296})"), "invalid value: integer `4294967296`, expected u32");
    // The flare's id is itself a record in array form: the owner comes first, then the sequence
    // number 40.
    EXPECT_EQ(*text<EntityRef>(R"({"Flare":[{"Player":7},40]})"),
              (EntityRef{entity::Flare{FireId{id_owner::Player{7}, 40}}}));
    EXPECT_EQ(*text<EntityRef>(R"({"Station":{"owner":"None","seq":3}})"),
              (EntityRef{entity::Station{StationId{id_owner::None{}, 3}}}));
    // Optional references: null is no reference, the name None a reference to nothing.
    EXPECT_FALSE(*text<std::optional<EntityRef>>("null"));
    EXPECT_EQ(*text<std::optional<EntityRef>>(R"("None")"), std::optional<EntityRef>(EntityRef{}));

    // NavPoint has a named field inside, so its value is read like a record, as an object or as an
    // array, and errors name the variant with its enum.
    EXPECT_EQ(message_of<ZoneObjectType>(R"("NavPoint")"), "invalid type: unit variant, expected struct variant");
    EXPECT_EQ(message_of<ZoneObjectType>(R"({"NavPoint":{}})"), "missing field `kind`");
    EXPECT_EQ(message_of<ZoneObjectType>(R"({"NavPoint":[]})"),
              "invalid length 0, expected struct variant ZoneObjectType::NavPoint with 1 element");
    EXPECT_EQ(message_of<ZoneObjectType>(R"({"NavPoint":5})"),
              "invalid type: integer `5`, expected struct variant ZoneObjectType::NavPoint");
    // The two arrays belong to different levels: the outer one holds the single field of NavPoint,
    // the inner one the single field of AsteroidField.
    EXPECT_EQ(*text<ZoneObjectType>(R"({"NavPoint":[{"AsteroidField":[900]}]})"),
              ZoneObjectType{zone_object_type::NavPoint{nav_point::AsteroidField{900.0f}}});
    EXPECT_EQ(*text<ZoneObjectType>(R"({"NavPoint":{"kind":{"WarpGate":{"destination":"z300"}}}})"),
              ZoneObjectType{zone_object_type::NavPoint{nav_point::WarpGate{"z300"}}});
    EXPECT_EQ(message_of<ChatChannel>(R"({"Private":{"target_id":1,"target_id":2}})"), "duplicate field `target_id`");
    EXPECT_EQ(*text<ChatChannel>(R"({"Private":[42]})"), ChatChannel{chat_channel::Private{42}});
    EXPECT_EQ(message_of<ChatChannel>(R"("team")"),
              "unknown variant `team`, expected one of `Global`, `Private`, `Team`, `Squad`, `Arena`, `War`, `Staff`");
}

TEST(JsonRules, ListsAndFixedArrays) {
    using Grid = std::array<std::array<float, 7>, 7>;
    EXPECT_TRUE(text<std::vector<std::uint64_t>>("[]"));
    EXPECT_EQ(message_of<std::vector<std::uint64_t>>("null"), "invalid type: null, expected a sequence");
    EXPECT_EQ(message_of<std::vector<std::uint64_t>>("[1,]"), "trailing comma");
    EXPECT_EQ(message_of<std::vector<std::uint64_t>>("[1"), "EOF while parsing a list");
    const std::string row = "[0,1,2,3,4,5,6]";
    std::string grid = "[";
    // Builds seven equal rows of 0 to 6, so a cell's value is its column: row 5, column 2 holds 2.
    for (int i = 0; i < 7; ++i) grid += (i ? "," : "") + row;
    const auto g = text<Grid>(grid + "]");
    ASSERT_TRUE(g);
    EXPECT_EQ((*g)[5][2], 2.0f);
    // The outer array is short as well, but the inner row of six is finished first, so its length
    // is the one reported.
    EXPECT_EQ(message_of<Grid>("[[0,1,2,3,4,5]]"), "invalid length 6, expected an array of length 7");
    EXPECT_EQ(message_of<Grid>("[" + row + "," + row + "]"), "invalid length 2, expected an array of length 7");
    EXPECT_EQ(message_of<Grid>("[[0,1,2,3,4,5,6,7]]"), "trailing characters");
    EXPECT_EQ(message_of<Grid>("[1]"), "invalid type: integer `1`, expected an array of length 7");
    using Pairs = std::vector<std::pair<std::uint64_t, float>>;
    // A pair is written as an array of exactly two elements, and the whole number 1 is accepted
    // for the float.
    EXPECT_EQ(*text<Pairs>("[[100,0.5],[200,1]]"), (Pairs{{100, 0.5f}, {200, 1.0f}}));
    EXPECT_EQ(message_of<Pairs>("[[100]]"), "invalid length 1, expected a tuple of size 2");
    EXPECT_EQ(message_of<Pairs>("[[100,0.5,7]]"), "trailing characters");
}

}  // namespace
}  // namespace ov
