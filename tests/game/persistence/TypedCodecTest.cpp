// The record-specific reader and writer against the general ones: same bytes out, same values in, and
// for anything the typed reader does not take, the general reader's result or error.
#include <gtest/gtest.h>

#include <random>

#include "PersistenceTestSupport.h"
#include "game/persistence/NrbfWriter.h"
#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveEncoder.h"
#include "game/persistence/TypedSaveDecoder.h"

using namespace persistence_test;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Holds the record-specific codec to the behaviour of the general one, using fixtures, random
// records, hand-built streams, damaged bytes and a sweep over the limits. Writing is compared byte
// for byte between encode and encodeGeneric. Reading takes decodeGeneric as the reference: decode
// must match its value or error, while TypedSaveDecoder may return nothing for a stream it does
// not handle. It must not accept a stream that the general reader refuses. The random parts use
// fixed seeds, so a failing round comes back on the next run of the same build.
const char* const kFixtures[] = {"data_default.bin",     "data_level3.bin",        "data_null_text.bin",
                                 "player_default.bin",   "player_null_weapon.bin", "setting_default.bin",
                                 "setting_music_off.bin"};

// decode() and the general reader give the same record, or the same error at the same place.
void expectSameAsGeneric(const Bytes& bytes, const NrbfLimits& limits = {}) {
    const NrbfResult<SavedRecord> generic = SaveDecoder::decodeGeneric(bytes, limits);
    const NrbfResult<SavedRecord> chosen = SaveDecoder::decode(bytes, limits);
    const std::optional<SavedRecord> typed = TypedSaveDecoder::decode(bytes, limits);
    // The checks below read value() or error() according to generic alone, so the two results must
    // first agree on which they hold. On a mismatch the message comes from the side that failed.
    // ASSERT leaves only this helper, so callers with long loops test HasFatalFailure themselves.
    ASSERT_EQ(chosen.ok(), generic.ok()) << (generic.ok() ? chosen.error() : generic.error()).message();
    if (generic.ok()) {
        EXPECT_EQ(chosen.value(), generic.value());
        // An empty typed result is no failure here, since declining a valid stream is allowed;
        // tests that require acceptance check it separately.
        if (typed) {
            EXPECT_EQ(*typed, generic.value());
        }
    } else {
        EXPECT_FALSE(typed.has_value())
            << "typed reader took a stream the general one refuses: " << generic.error().message();
        EXPECT_EQ(chosen.error().code, generic.error().code);
        // The offset must agree too, so a stream the typed reader gave up on still reports its
        // error at the position the general reader finds.
        EXPECT_EQ(chosen.error().offset, generic.error().offset);
        EXPECT_EQ(chosen.error().detail, generic.error().detail);
    }
}

// Records from a fixed seed: nulls and shared text anywhere, text equal across members and entries,
// empty and long lists with spare capacity, many distinct texts, other library names.
class RecordGenerator {
public:
    explicit RecordGenerator(std::uint32_t seed) : rng_(seed) {}

    // Gives 0 to n - 1, so n must be at least 1. Used as a condition, pick(4) is true three times
    // out of four.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    std::string library() {
        const char* names[] = {"GameScripts", "Assembly-CSharp", "X", "Zoë名前", ""};
        // Three calls in four keep the game's library; the rest draw from the list, which includes
        // an empty name and one with multi-byte characters.
        return pick(4) ? gameLibrary() : SaveEncoder::libraryName(names[pick(5)]);
    }

    StoredText text() {
        // The pool is small so that equal texts turn up in several members of one record, where
        // the writer can refer back to the first. The two zero characters need the length
        // constructor, as a literal would end at the first. At 200 bytes the last entry needs a
        // two-byte length prefix, since one byte reaches only 127.
        static const std::vector<std::string> pool = {"",
                                                      "0",
                                                      "1",
                                                      "12.50",
                                                      "Jones",
                                                      "Hand",
                                                      "Zoë",
                                                      "名前",
                                                      "✓🏁",
                                                      "TottalyTransparent",
                                                      std::string(2, '\0'),
                                                      std::string(200, 'y')};
        // Out of six draws on average one is null, two come from the pool, one is a run of a
        // single letter and two are numbers.
        switch (pick(6)) {
            case 0:
                return std::nullopt;
            case 1:
            case 2:
                return pool[std::size_t(pick(int(pool.size())))];
            case 3:
                // Lengths run from 0 to 139, on both sides of the step from a one-byte to a
                // two-byte length prefix at 128.
                return std::string(std::size_t(pick(140)), char('a' + pick(26)));
            default:
                // With 5000 times 100 combinations these texts rarely repeat, which gives long
                // lists many distinct strings.
                return std::to_string(pick(5000)) + "." + std::to_string(pick(100));
        }
    }

    SavedRecord record() {
        switch (pick(3)) {
            case 0: {
                // Usually 0 to 13 entries; one list in six may have up to 399.
                const int size = pick(6) == 0 ? pick(400) : pick(14);
                std::vector<LevelItemData> items;
                for (int i = 0; i < size; ++i) items.emplace_back(text());
                // The list's capacity is its size plus up to 8 spare slots, or exactly its size in
                // at least a third of the cases. An empty list can therefore have no slots at all.
                // Size is kept in its own variable, so it stays right whatever the order in which
                // the arguments are evaluated and items is moved from.
                Data d(text(), text(), text(), text(), text(),
                       StoredList<LevelItemData>(std::move(items), size + (pick(3) ? pick(9) : 0),
                                                 std::int32_t(rng_())));
                // Makes two members equal on purpose, since long or numeric texts would seldom
                // match by chance.
                if (pick(2)) d.shortMaterial = d.shirtMaterial;
                // Repeats a member's text inside the list, so sharing across the two is covered as
                // well. Index 0 exists only when the list is not empty.
                if (pick(3) == 0 && size > 0) d.levelsUnlocked[0] = LevelItemData(d.lastLevel);
                return d;
            }
            case 1: {
                GameData::PlayerData p{std::int32_t(rng_()), text(), text()};
                if (pick(3) == 0) p.currentWeapon = p.currentSkin;
                return p;
            }
            default:
                return GameData::SettingData{pick(2) == 1, pick(2) == 1, std::int32_t(rng_()),
                                             std::int32_t(rng_())};
        }
    }

private:
    // All draws come from this one engine, so adding or removing a single pick changes every later
    // record.
    std::mt19937 rng_;
};

}  // namespace

TEST(TypedCodec, EveryFixtureIsTakenReadAsTheGeneralReaderReadsItAndWrittenTheSame) {
    for (const char* name : kFixtures) {
        SCOPED_TRACE(name);
        const Bytes bytes = fixture(name);
        ASSERT_FALSE(bytes.empty());
        const std::optional<SavedRecord> typed = TypedSaveDecoder::decode(bytes);
        const NrbfResult<SavedRecord> generic = SaveDecoder::decodeGeneric(bytes);
        // Accepting is required here: a fixture the typed reader declined would still load through
        // the general reader and hide the loss of the fast path.
        ASSERT_TRUE(typed.has_value());
        ASSERT_TRUE(generic.ok()) << generic.error().message();
        EXPECT_EQ(*typed, generic.value());
        EXPECT_EQ(SaveEncoder::encode(*typed, gameLibrary()),
                  SaveEncoder::encodeGeneric(*typed, gameLibrary()));
    }
}

TEST(TypedCodec, GeneratedRecordsGiveTheSameBytesAndValuesOnBothPaths) {
    // The generator lives across the rounds, so the record of a given round depends on all draws
    // before it; to repeat one, run the loop from the start.
    RecordGenerator gen(71117);
    for (int round = 0; round < 3000; ++round) {
        SCOPED_TRACE(round);
        const SavedRecord record = gen.record();
        const std::string library = gen.library();
        const Bytes bytes = SaveEncoder::encode(record, library);
        ASSERT_EQ(bytes, SaveEncoder::encodeGeneric(record, library));
        const std::optional<SavedRecord> typed = TypedSaveDecoder::decode(bytes);
        ASSERT_TRUE(typed.has_value()) << "the typed reader declined what the writer wrote";
        const NrbfResult<SavedRecord> generic = SaveDecoder::decodeGeneric(bytes);
        ASSERT_TRUE(generic.ok()) << generic.error().message();
        ASSERT_EQ(*typed, generic.value());
        // Comparing with the original record catches a value that both readers get wrong in the
        // same way.
        ASSERT_EQ(*typed, record);
    }
}

// Valid streams laid out otherwise than the game writes them: the typed reader takes those within its
// layout and declines the rest, and the record read is the general reader's either way.
TEST(TypedCodec, OtherValidLayoutsReadAsTheGeneralReaderReadsThem) {
    struct Layout {
        const char* name;
        std::int32_t idBase;  // added to every object id
        bool nullsOneByOne;   // the array's spare slots as single nulls
        bool itemsReversed;   // level entries written last to first
        bool secondLibrary;   // the array's class in a second library record of the same name
        // False means the typed reader should decline, not that the stream is bad; decode() must
        // still read it.
        bool typedTakesIt;
    };
    const Layout layouts[] = {
        {"the writer's own", 0, false, false, false, true},
        {"ids a little higher", 3, false, false, false, true},
        {"nulls one by one", 0, true, false, false, true},
        {"ids far beyond the stream's size", 1 << 30, false, false, false, false},
        {"entries in reverse order", 0, false, true, false, false},
        {"a second library record", 0, false, false, true, false},
    };
    const std::string listType = SaveEncoder::levelListTypeName(gameLibrary());
    // A text member without a name; named() takes it by value and returns a copy with the name
    // filled in, so this one stays unchanged.
    const NrbfMemberInfo str{"", NrbfBinaryType::String, {}, {}, 0};
    auto named = [](NrbfMemberInfo m, const char* name) {
        m.name = name;
        return m;
    };
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const std::int32_t b = l.idBase;
        NrbfWriter w;
        w.header(b + 1);
        // The library id is not shifted by the base. With a base of 0 the objects use 1 and 3 to
        // 12, and with a base of 3 they use 4 and 6 to 15, so 2 stays free in both.
        w.library(2, gameLibrary());
        w.classWithMembersAndTypes(b + 1, "Data",
                                   {named(str, "username"),
                                    named(str, "skinMaterial"),
                                    named(str, "shirtMaterial"),
                                    named(str, "shortMaterial"),
                                    named(str, "lastLevel"),
                                    {"levelsUnlocked", NrbfBinaryType::SystemClass, {}, listType, 0}},
                                   false, 2);
        w.string(b + 3, "Ann");
        w.string(b + 4, "Skin");
        w.string(b + 5, "Cloth");
        // The shorts refer back to the shirt's string, so "Cloth" stands in the stream once and is
        // read into both members.
        w.reference(b + 5);
        w.string(b + 6, "3");
        // Points forward to the list object, which is written only after the root record is
        // complete.
        w.reference(b + 7);
        w.classWithMembersAndTypes(b + 7, listType,
                                   {{"_items", NrbfBinaryType::Class, {}, "LevelItemData[]", 2},
                                    {"_size", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, {}, 0},
                                    {"_version", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, {}, 0}},
                                   true, 0);
        w.reference(b + 8);
        // Size 3 and version 9. The array below has 8 slots, so 3 references and 5 nulls must fill
        // it exactly.
        w.int32(3);
        w.int32(9);
        std::int32_t arrayLibrary = 2;
        // The assignment inside the call makes the array below name library 40 instead of 2. The
        // library record has to come before the array that uses its id, and 40 is clear of the
        // object ids.
        if (l.secondLibrary) w.library(arrayLibrary = 40, gameLibrary());
        w.classArray(b + 8, 8, "LevelItemData", arrayLibrary);
        for (std::int32_t i = 0; i < 3; ++i) w.reference(b + 9 + i);
        // Five single null records and one run of five fill the same slots, 3 to 7.
        if (l.nullsOneByOne)
            for (int i = 0; i < 5; ++i) w.nulls(1);
        else
            w.nulls(5);
        for (std::int32_t k = 0; k < 3; ++k) {
            // The array always refers to the entries in ascending order; only the order in which
            // the objects follow changes. Reversed with a base of 0, they are written as 11, 10,
            // 9.
            const std::int32_t id = b + 9 + (l.itemsReversed ? 2 - k : k);
            if (k == 0) {
                w.classWithMembersAndTypes(id, "LevelItemData", {named(str, "bestTime")}, false, 2);
                w.string(b + 12, "9.99");
            } else {
                // Only the entry written first carries the member description. Later ones borrow
                // it by naming that entry's id, which is b + 9 normally and b + 11 when reversed.
                w.classWithId(id, b + 9 + (l.itemsReversed ? 2 : 0));
                w.reference(b + 12);
            }
        }
        w.messageEnd();
        const Bytes bytes = w.take();

        EXPECT_EQ(TypedSaveDecoder::decode(bytes).has_value(), l.typedTakesIt);
        const NrbfResult<SavedRecord> read = SaveDecoder::decode(bytes);
        ASSERT_TRUE(read.ok()) << read.error().message();
        // One expected record serves all the layouts: the three entries share the text "9.99", the
        // capacity is 8 and the version 9.
        EXPECT_EQ(read.value(),
                  SavedRecord(Data(
                      "Ann", "Skin", "Cloth", "Cloth", "3",
                      StoredList<LevelItemData>(
                          {LevelItemData("9.99"), LevelItemData("9.99"), LevelItemData("9.99")}, 8, 9))));
        expectSameAsGeneric(bytes);
    }
}

// Damaged copies of the fixtures and of generated records, from a fixed seed: bytes changed, cut,
// doubled or dropped. Whatever the typed reader makes of them, decode() gives the general reader's
// result, so a damaged stream keeps its error, its offset and its detail.
TEST(TypedCodec, DamagedStreamsGiveTheGeneralReadersResult) {
    std::vector<Bytes> sources;
    for (const char* name : kFixtures) sources.push_back(fixture(name));
    RecordGenerator gen(4242);
    // Seven fixtures and these forty records make 47 undamaged sources; each round edits its own
    // copy.
    for (int i = 0; i < 40; ++i) sources.push_back(SaveEncoder::encode(gen.record(), gameLibrary()));
    std::mt19937 rng(99);
    auto pick = [&](std::size_t n) {
        return std::size_t(std::uniform_int_distribution<std::size_t>(0, n - 1)(rng));
    };
    for (int round = 0; round < 60000; ++round) {
        Bytes bytes = sources[pick(sources.size())];
        const int edits = 1 + int(pick(3));
        // A cut can leave the stream empty, and pick needs at least one byte to choose from, so
        // the edits stop there.
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = pick(bytes.size());
            switch (pick(5)) {
                case 0:
                    // The new byte may equal the old one, so a stream can stay valid; the
                    // comparison below handles both outcomes.
                    bytes[at] = std::uint8_t(rng());
                    break;
                case 1:
                    bytes[at] ^= std::uint8_t(1u << pick(8));
                    break;
                case 2:
                    bytes.resize(at);
                    break;
                case 3:
                    // Doubles the byte in place, which shifts all that follows by one and puts
                    // lengths and ids out of step.
                    bytes.insert(bytes.begin() + std::ptrdiff_t(at), bytes[at]);
                    break;
                default:
                    bytes.erase(bytes.begin() + std::ptrdiff_t(at));
                    break;
            }
        }
        SCOPED_TRACE(round);
        expectSameAsGeneric(bytes);
        // A fatal failure ends only the helper, so without this the remaining rounds would go on
        // after a mismatch.
        if (HasFatalFailure()) return;
    }
}

// Each bound of NrbfLimits swept through the values where it starts and stops refusing each fixture:
// the typed reader counts objects, values, members, nesting and lengths as the general reader does.
TEST(TypedCodec, EveryLimitStopsBothPathsAtTheSameValue) {
    struct Sweep {
        const char* name;
        int from, to;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*set)(NrbfLimits&, int);
    };
    // The signed bounds start at -1 to cover a negative limit. The unsigned ones start at 0,
    // because -1 would turn into the largest possible value. Both ends are included, so each
    // fixture is read under 1098 settings, 901 of them for maxStreamBytes.
    const Sweep sweeps[] = {
        {"maxObjects", 0, 40, [](NrbfLimits& l, int v) { l.maxObjects = std::size_t(v); }},
        {"maxValues", 0, 40, [](NrbfLimits& l, int v) { l.maxValues = std::size_t(v); }},
        {"maxMembers", -1, 8, [](NrbfLimits& l, int v) { l.maxMembers = v; }},
        {"maxDepth", -1, 2, [](NrbfLimits& l, int v) { l.maxDepth = v; }},
        {"maxArrayLength", -1, 8, [](NrbfLimits& l, int v) { l.maxArrayLength = v; }},
        {"maxStringBytes", 0, 90, [](NrbfLimits& l, int v) { l.maxStringBytes = std::size_t(v); }},
        {"maxStreamBytes", 0, 900, [](NrbfLimits& l, int v) { l.maxStreamBytes = std::size_t(v); }},
    };
    for (const char* name : kFixtures) {
        const Bytes bytes = fixture(name);
        for (const Sweep& s : sweeps) {
            for (int v = s.from; v <= s.to; ++v) {
                SCOPED_TRACE(std::string(name) + " " + s.name + " = " + std::to_string(v));
                // Fresh limits for each step, so only the swept bound differs from its default and
                // a refusal can be put down to it.
                NrbfLimits limits;
                s.set(limits, v);
                expectSameAsGeneric(bytes, limits);
                if (HasFatalFailure()) return;
            }
        }
    }
}
