// Damaged and hostile streams: each gives an error value, never a crash or a hang.
#include <gtest/gtest.h>

#include <functional>

#include "PersistenceTestSupport.h"
#include "game/persistence/NrbfWriter.h"
#include "game/persistence/SaveDecoder.h"
#include "game/persistence/TypedSaveDecoder.h"

using namespace persistence_test;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Takes ints so that call sites can list plain literals without a cast each. Each value is cut to
// its low eight bits, so callers keep to 0 to 255, as le does by masking.
Bytes b(std::initializer_list<int> values) {
    Bytes out;
    for (int v : values) out.push_back(std::uint8_t(v));
    return out;
}
// Gives the characters alone, with no length prefix and no terminator; a pattern that needs the
// length spells it out in front, as in 4 followed by Data.
Bytes s(const std::string& text) {
    return Bytes(text.begin(), text.end());
}
// Four bytes, lowest first: 99 gives 63 00 00 00 and -1 gives FF FF FF FF. The move to unsigned
// comes before the shifts so that a negative value brings no sign bits down into the top byte.
Bytes le(std::int32_t v) {
    const auto u = std::uint32_t(v);
    return b({int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF), int(u >> 24)});
}
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Overwrites bytes at `skip` past the one place where `pattern` occurs.
void patch(Bytes& bytes, const Bytes& pattern, std::size_t skip, const Bytes& replacement) {
    // The damage is found by content rather than by a fixed offset. The ASSERT macros return from
    // this function only, which must therefore be void; after such a failure the bytes are
    // unchanged and the calling test runs on.
    auto it = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    ASSERT_NE(it, bytes.end()) << "pattern not in the fixture";
    // Searching again from one byte further on also catches an overlapping second match. With two
    // matches the damage could land in a record the case does not mean.
    ASSERT_EQ(std::search(it + 1, bytes.end(), pattern.begin(), pattern.end()), bytes.end())
        << "pattern not unique";
    // The skip counts from the start of the pattern and may pass its end: kArrayHead is ten bytes
    // long, so a skip of 10 changes the four bytes that follow it.
    const auto at = std::size_t(it - bytes.begin()) + skip;
    ASSERT_LE(at + replacement.size(), bytes.size());
    // Bytes are replaced, never inserted or removed, so everything behind the damage keeps its
    // offset.
    std::copy(replacement.begin(), replacement.end(), bytes.begin() + std::ptrdiff_t(at));
}

// One row of the table: the damage is applied to a fresh copy of the named fixture, and the
// decoder must then stop with the expected code.
struct DamageCase {
    const char* name;
    const char* fixtureName;
    std::function<void(Bytes&)> damage;
    NrbfErrorCode expected;
};

// In the three reference patterns a skip of 1 passes the leading byte and reaches the four-byte
// id. A skip of 5 on kItemsRef reaches the value behind the reference, the list's size.
const Bytes kShortsRef = b({0x09, 0x05, 0, 0, 0});
const Bytes kItemsRef = b({0x09, 0x08, 0, 0, 0});
const Bytes kElementRef = b({0x09, 0x09, 0, 0, 0});
const Bytes kArrayHead = b({0x07, 0x08, 0, 0, 0, 0x00, 0x01, 0, 0, 0});

const DamageCase kCases[] = {
    {"header is not first", "data_default.bin", [](Bytes& x) { x[0] = 0x01; }, NrbfErrorCode::BadHeader},
    {"minor version 1", "data_default.bin", [](Bytes& x) { x[13] = 0x01; }, NrbfErrorCode::BadHeader},
    {"class record flipped to one without member types", "data_default.bin",
     [](Bytes& x) {
         patch(x, cat({b({0x05, 1, 0, 0, 0, 4}), s("Data")}), 0, b({0x03}));
     },
     NrbfErrorCode::UnexpectedRecord},
    {"string record flipped to an unknown kind", "data_default.bin",
     [](Bytes& x) {
         patch(x, cat({b({0x06, 3, 0, 0, 0, 8}), s("username")}), 0, b({0x16}));
     },
     NrbfErrorCode::UnexpectedRecord},
    {"message end flipped to a null", "setting_default.bin", [](Bytes& x) { x.back() = 0x0A; },
     NrbfErrorCode::UnexpectedRecord},
    {"member count out of range", "data_default.bin",
     [](Bytes& x) {
         // The pattern is five bytes, the length and the name, so a skip of 5 lands on the member
         // count right after it.
         patch(x, cat({b({4}), s("Data")}), 5, le(0x7FFFFFFF));
     },
     NrbfErrorCode::LengthOutOfRange},
    {"negative array length", "data_default.bin", [](Bytes& x) { patch(x, kArrayHead, 10, le(-1)); },
     NrbfErrorCode::LengthOutOfRange},
    {"huge array length", "data_default.bin", [](Bytes& x) { patch(x, kArrayHead, 10, le(0x7FFFFFFF)); },
     NrbfErrorCode::LengthOutOfRange},
    {"run of nulls past the array end", "data_default.bin",
     [](Bytes& x) {
         // The run of 3 nulls becomes a run of 200, more than the array has room for.
         patch(x, b({0x0D, 0x03}), 1, b({200}));
     },
     NrbfErrorCode::LengthOutOfRange},
    {"string length past five bytes", "player_default.bin",
     [](Bytes& x) {
         // A skip of 5 lands on the length byte. It and the letters Jone become five groups of
         // seven bits, 35 set bits in all, more than a 32-bit length can hold.
         patch(x, cat({b({0x06, 3, 0, 0, 0, 5}), s("Jones")}), 5, b({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}));
     },
     NrbfErrorCode::LengthOutOfRange},
    {"reference to a missing id", "data_default.bin", [](Bytes& x) { patch(x, kShortsRef, 1, le(99)); },
     NrbfErrorCode::MissingObject},
    {"root id that no object has", "data_default.bin", [](Bytes& x) { x[1] = 0x63; },
     NrbfErrorCode::MissingObject},
    {"class of a missing library", "player_default.bin",
     [](Bytes& x) {
         patch(x, b({0x01, 0x01, 0x08, 0x02, 0, 0, 0}), 3, le(5));
     },
     NrbfErrorCode::MissingObject},
    {"cycle: a level entry refers to the root", "data_default.bin",
     [](Bytes& x) { patch(x, kElementRef, 1, le(1)); }, NrbfErrorCode::WrongShape},
    {"cycle: the list's items refer to the list", "data_default.bin",
     [](Bytes& x) { patch(x, kItemsRef, 1, le(7)); }, NrbfErrorCode::WrongShape},
    {"duplicate object id", "data_default.bin",
     [](Bytes& x) {
         // Id 3 is already taken in this fixture by the username string, so the second string now
         // claims the same id.
         patch(x, cat({b({0x06, 4, 0, 0, 0, 0x12}), s("Player")}), 1, le(3));
     },
     NrbfErrorCode::DuplicateId},
    {"Boolean other than 0 or 1", "setting_default.bin",
     [](Bytes& x) {
         patch(x, b({0x02, 0, 0, 0, 0x01, 0x01}), 4, b({0x02}));
     },
     NrbfErrorCode::BadValue},
    {"string that is not UTF-8", "player_default.bin", [](Bytes& x) { patch(x, s("Jones"), 1, b({0xC0})); },
     NrbfErrorCode::BadString},
    {"member of an unneeded type", "data_default.bin",
     [](Bytes& x) {
         patch(x, b({1, 1, 1, 1, 1, 3}), 0, b({2}));
     },
     NrbfErrorCode::UnsupportedType},
    {"bytes after the message end", "player_default.bin", [](Bytes& x) { x.push_back(0); },
     NrbfErrorCode::TrailingData},
    {"another root class", "data_default.bin",
     [](Bytes& x) {
         // Only the last letter changes, Data to Date. The length stays right, so the stream still
         // reads as well formed and the class check has to refuse it.
         patch(x, cat({b({4}), s("Data")}), 4, s("e"));
     },
     NrbfErrorCode::WrongShape},
    {"renamed member", "setting_default.bin", [](Bytes& x) { patch(x, s("isSfx"), 4, s("X")); },
     NrbfErrorCode::WrongShape},
    {"list size beyond its array", "data_default.bin", [](Bytes& x) { patch(x, kItemsRef, 5, le(5)); },
     NrbfErrorCode::WrongShape},
    {"null level entry inside the list's size", "data_default.bin",
     [](Bytes& x) { patch(x, kItemsRef, 5, le(2)); }, NrbfErrorCode::WrongShape},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedStream : public testing::TestWithParam<DamageCase> {};

}  // namespace

TEST_P(DamagedStream, GivesItsErrorValue) {
    const DamageCase& c = GetParam();
    Bytes bytes = fixture(c.fixtureName);
    ASSERT_FALSE(bytes.empty());
    // The untouched fixture must decode first; otherwise the error below could come from the
    // fixture and not from the damage.
    ASSERT_TRUE(SaveDecoder::decode(bytes).ok());
    c.damage(bytes);
    NrbfResult<SavedRecord> result = SaveDecoder::decode(bytes);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, c.expected) << result.error().message();
    EXPECT_FALSE(TypedSaveDecoder::decode(bytes).has_value());
    // The generic path must fail on the same bytes with the same message, offset included, so the
    // two decoders cannot drift apart in what they report.
    EXPECT_EQ(result.error().message(), SaveDecoder::decodeGeneric(bytes).error().message());
}

// GoogleTest allows only letters, digits and underscores in these names, and they must be unique.
// The text "list's items" becomes list_s_items, so two case names must differ in more than
// punctuation.
INSTANTIATE_TEST_SUITE_P(Table, DamagedStream, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(DamagedStreamTruncation, EveryPrefixOfEveryFixtureIsTruncated) {
    for (const char* name : {"data_default.bin", "data_level3.bin", "player_default.bin",
                             "setting_default.bin", "setting_music_off.bin"}) {
        const Bytes bytes = fixture(name);
        ASSERT_FALSE(bytes.empty()) << name;
        // Starts at the empty stream and stops one byte short of the whole, which would decode.
        // The reported offset may equal the cut but not lie beyond it.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            NrbfResult<SavedRecord> result = SaveDecoder::decode(std::span(bytes.data(), n));
            ASSERT_FALSE(result.ok()) << name << " cut at " << n;
            EXPECT_FALSE(TypedSaveDecoder::decode(std::span(bytes.data(), n)).has_value())
                << name << " cut at " << n;
            EXPECT_EQ(result.error().code, NrbfErrorCode::Truncated) << name << " cut at " << n;
            EXPECT_LE(result.error().offset, n);
        }
    }
}

TEST(DamagedStreamLimits, NestingBeyondTheLimitIsRefused) {
    NrbfWriter w;
    w.header(1);
    w.library(1000, gameLibrary());
    // Ids 1 to 50 stay clear of the library's 1000. Every array has one slot, filled by the next
    // array, so the depth grows by one each time and the single null below fills only the
    // innermost.
    for (int i = 1; i <= 50; ++i) w.classArray(i, 1, "LevelItemData", 1000);  // each holds the next inline
    w.nulls(1);
    w.messageEnd();
    NrbfResult<SavedRecord> result = SaveDecoder::decode(w.take());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, NrbfErrorCode::NestingLimitExceeded);
    // A find from the back limited to position 0 asks whether the message starts with this text;
    // the offset after it is left open.
    EXPECT_EQ(result.error().message().rfind("nesting limit exceeded at offset ", 0), 0u)
        << result.error().message();
}

TEST(DamagedStreamLimits, EachLimitOnObjectsValuesAndSizeIsNamedWhenItStopsTheRead) {
    struct Case {
        const char* name;
        NrbfLimits limits;
        NrbfErrorCode expected;
        const char* message;
    };
    // Each set of limits departs from the defaults in one field. The fixture decodes under the
    // defaults, so a refusal can only come from that field.
    NrbfLimits fewObjects, fewValues, shortStreams, shallow;
    fewObjects.maxObjects = 5;
    fewValues.maxValues = 8;
    shortStreams.maxStreamBytes = 100;
    shallow.maxDepth = 0;  // the profile's strings lie inline in its class record
    const Case cases[] = {
        {"objects", fewObjects, NrbfErrorCode::ObjectLimitExceeded, "object limit exceeded"},
        {"values", fewValues, NrbfErrorCode::ValueBudgetExceeded, "value budget exceeded"},
        {"stream size", shortStreams, NrbfErrorCode::StreamLimitExceeded, "stream size limit exceeded"},
        {"nesting", shallow, NrbfErrorCode::NestingLimitExceeded, "nesting limit exceeded"},
    };
    const Bytes bytes = fixture("data_level3.bin");
    ASSERT_TRUE(SaveDecoder::decode(bytes).ok());
    for (const Case& c : cases) {
        NrbfResult<SavedRecord> result = SaveDecoder::decode(bytes, c.limits);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().code, c.expected) << c.name << ": " << result.error().message();
        EXPECT_EQ(result.error().message().rfind(std::string(c.message) + " at offset ", 0), 0u)
            << c.name << ": " << result.error().message();
    }
}

TEST(DamagedStreamLimits, ManyHugeNullArraysStopAtTheValueBudget) {
    // 64 Ki nulls cost five bytes each time; without a budget a small stream could claim gigabytes.
    NrbfWriter w;
    w.header(1);
    w.library(1000, gameLibrary());
    // Each array is filled before the next begins, so they lie side by side and the nesting limit
    // plays no part. Together they claim 100 times 65536, or 6553600 values, from a stream of a
    // few kilobytes.
    for (int i = 1; i <= 100; ++i) {
        w.classArray(i, 65536, "LevelItemData", 1000);
        w.nulls(65536);
    }
    w.messageEnd();
    NrbfResult<SavedRecord> result = SaveDecoder::decode(w.take());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, NrbfErrorCode::ValueBudgetExceeded);
    EXPECT_EQ(result.error().message().rfind("value budget exceeded at offset ", 0), 0u)
        << result.error().message();
}
