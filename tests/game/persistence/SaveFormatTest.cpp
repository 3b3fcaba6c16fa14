// The stored records against the files written by an independent implementation, and round trips.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "PersistenceTestSupport.h"
#include "game/persistence/NrbfWriter.h"
#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveEncoder.h"

using namespace persistence_test;

namespace {

// Decodes and unwraps in one step. A decoding error and a record of another type both record a
// non-fatal failure and give a default T, so the caller's later checks still run, but against
// defaults. The ok() test comes first because value() is read right after it in the same
// condition.
template <class T>
T decodeAs(const std::vector<std::uint8_t>& bytes) {
    NrbfResult<SavedRecord> result = SaveDecoder::decode(bytes);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message());
    if (!result.ok() || !std::holds_alternative<T>(result.value())) {
        ADD_FAILURE() << "not the expected record";
        return T{};
    }
    return std::get<T>(result.value());
}

// Reads through GetBestTime(), which gives "0" for a null time, so a null and a stored "0" look
// alike in this list. The byte comparisons in the tests are what tell them apart.
std::vector<std::string> bestTimes(const Data& d) {
    std::vector<std::string> times;
    for (const LevelItemData& item : d.levelsUnlocked) times.push_back(item.GetBestTime());
    return times;
}

}  // namespace

TEST(SaveFormat, DefaultProfileFixtureReadsFieldByFieldAndRewritesByteForByte) {
    const auto bytes = fixture("data_default.bin");
    // fixture() returns empty bytes when the file is missing, so the test stops here instead of
    // decoding nothing.
    ASSERT_FALSE(bytes.empty());
    const Data d = decodeAs<Data>(bytes);
    EXPECT_EQ(d.username, "username");
    EXPECT_EQ(d.skinMaterial, "PlayerMainMaterial");
    EXPECT_EQ(d.shirtMaterial, "TottalyTransparent");  // written once, the shorts refer to it
    EXPECT_EQ(d.shortMaterial, "TottalyTransparent");
    EXPECT_EQ(d.lastLevel, "1");
    EXPECT_EQ(bestTimes(d), std::vector<std::string>{"0"});
    // One entry in an array of four slots, changed once: the state a single add to an empty list
    // leaves. Both numbers are stored in the file, so losing either in decoding would break the
    // byte-for-byte rewrite below.
    EXPECT_EQ(d.levelsUnlocked.capacity(), 4);
    EXPECT_EQ(d.levelsUnlocked.version(), 1);
    EXPECT_EQ(d, Data());
    EXPECT_EQ(SaveEncoder::encode(d, gameLibrary()), bytes);
    // Starts from a fresh Data(), so the defaults themselves, list capacity and version included,
    // must give the fixture with nothing carried over from decoding.
    EXPECT_EQ(SaveEncoder::encode(Data(), gameLibrary()), bytes);
}

TEST(SaveFormat, ThreeLevelFixtureReadsFieldByFieldAndRewritesByteForByte) {
    const auto bytes = fixture("data_level3.bin");
    ASSERT_FALSE(bytes.empty());
    const Data d = decodeAs<Data>(bytes);
    EXPECT_EQ(d.username, "Runner");
    EXPECT_EQ(d.skinMaterial, "PlayerMainMaterial");
    EXPECT_EQ(d.shirtMaterial, "ShirtRed");
    EXPECT_EQ(d.shortMaterial, "ShortsBlue");
    EXPECT_EQ(d.lastLevel, "3");
    EXPECT_EQ(bestTimes(d), (std::vector<std::string>{"0", "41.50", "0"}));
    EXPECT_EQ(d.levelsUnlocked.capacity(), 4);
    // Three adds give version 3, while the capacity stays at the 4 slots that the first add made.
    EXPECT_EQ(d.levelsUnlocked.version(), 3);
    EXPECT_EQ(SaveEncoder::encode(d, gameLibrary()), bytes);

    // The same profile built the way the game builds it comes out identical.
    Data built("Runner", "PlayerMainMaterial", "ShirtRed", "ShortsBlue", "3", {});
    built.levelsUnlocked.add(LevelItemData("0"));
    built.levelsUnlocked.add(LevelItemData("0"));
    built.levelsUnlocked.add(LevelItemData("0"));
    // Editing an entry in place must not count as a change to the list: the version has to stay at
    // 3 for the bytes to match. The float 41.5 is stored as the text "41.50".
    built.levelsUnlocked[1].SetBestTime(41.5f);
    EXPECT_EQ(SaveEncoder::encode(built, gameLibrary()), bytes);
}

TEST(SaveFormat, SettingFixturesReadFieldByFieldAndRewriteByteForByte) {
    const auto defaults = fixture("setting_default.bin");
    const auto s = decodeAs<GameData::SettingData>(defaults);
    EXPECT_TRUE(s.isBgm);
    EXPECT_TRUE(s.isSfx);
    EXPECT_EQ(s.skybox, 0);
    EXPECT_EQ(s.enviroment, 0);
    EXPECT_EQ(SaveEncoder::encode(s, gameLibrary()), defaults);
    // A value-initialised record must already hold the defaults, with both switches on and both
    // numbers zero.
    EXPECT_EQ(SaveEncoder::encode(GameData::SettingData{}, gameLibrary()), defaults);

    // Differs from the defaults in one switch, so swapping the two booleans, in reading or in
    // writing, would show here.
    const auto musicOff = fixture("setting_music_off.bin");
    const auto off = decodeAs<GameData::SettingData>(musicOff);
    EXPECT_FALSE(off.isBgm);
    EXPECT_TRUE(off.isSfx);
    EXPECT_EQ(SaveEncoder::encode(off, gameLibrary()), musicOff);
}

TEST(SaveFormat, InventoryFixtureReadsFieldByFieldAndRewritesByteForByte) {
    const auto bytes = fixture("player_default.bin");
    const auto p = decodeAs<GameData::PlayerData>(bytes);
    EXPECT_EQ(p.money, 0);
    EXPECT_EQ(p.currentSkin, "Jones");
    EXPECT_EQ(p.currentWeapon, "Hand");
    EXPECT_EQ(SaveEncoder::encode(p, gameLibrary()), bytes);
    EXPECT_EQ(SaveEncoder::encode(GameData::PlayerData{}, gameLibrary()), bytes);
}

TEST(SaveFormat, ProfilesRoundTrip) {
    Data empty("", "", "", "", "0", {});
    Data many("Zoë ✓ 名前", "Skin", "Same", "Same", "300", {});
    // Every third entry gets a text of its own ("0.25", "3.25", "6.25" and so on) and the others
    // repeat "0", so the list mixes repeated and distinct strings.
    for (int i = 0; i < 300; ++i) many.levelsUnlocked.add(LevelItemData(i % 3 ? "0" : std::to_string(i) + ".25"));
    // One entry with capacity 1000 and version -7: the 999 unused slots have to survive as
    // capacity without turning into entries, and the version may be negative.
    Data spare("a", "b", "c", "d", "2", StoredList<LevelItemData>({LevelItemData("1.00")}, 1000, -7));
    // The format puts a string's length in front of it, seven bits to a byte, so 5000 needs a
    // prefix of two bytes where the short texts need one.
    Data longName(std::string(5000, 'x'), "s", "t", "u", "1", {});
    for (const Data& d : {Data(), empty, many, spare, longName}) {
        const Data back = decodeAs<Data>(SaveEncoder::encode(d, gameLibrary()));
        EXPECT_EQ(back, d);
    }
    // Capacity doubles from 4 whenever the list is full. 256 slots are too few for 300 entries, so
    // the next step, 512, is what remains, and each of the 300 adds raised the version by one.
    EXPECT_EQ(many.levelsUnlocked.capacity(), 512);
    EXPECT_EQ(many.levelsUnlocked.version(), 300);
}

TEST(SaveFormat, SettingsAndInventoryRoundTrip) {
    // Both ends of the 32-bit range are covered. The lowest value is written as -2147483647 - 1
    // because 2147483648 does not fit an int, and negating it would give a wider type.
    for (const GameData::SettingData& s : {GameData::SettingData{false, false, -1, 2147483647},
                                           GameData::SettingData{true, false, 3, -2147483647 - 1}})
        EXPECT_EQ(decodeAs<GameData::SettingData>(SaveEncoder::encode(s, gameLibrary())), s);
    // Covers a negative amount, an empty text, and two members holding the same text, which must
    // both come back filled.
    for (const GameData::PlayerData& p :
         {GameData::PlayerData{123456, "Ninja", "Katana"}, GameData::PlayerData{-5, "", "Same"},
          GameData::PlayerData{0, "Same", "Same"}})
        EXPECT_EQ(decodeAs<GameData::PlayerData>(SaveEncoder::encode(p, gameLibrary())), p);
}

TEST(SaveFormat, AnotherLibraryNameIsWrittenAndReadBack) {
    const std::string library = SaveEncoder::libraryName("Assembly-CSharp");
    const auto bytes = SaveEncoder::encode(Data(), library);
    // The list's type name embeds the library name, so it has to follow the name passed to
    // encode(). The string is built from the whole byte range, so zero bytes before the match do
    // not end the search.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("List`1[[LevelItemData, Assembly-CSharp, Version"),
              std::string::npos);
    // decode() is not told which library name to expect, so it has to take the one in the file.
    EXPECT_EQ(decodeAs<Data>(bytes), Data());
}

TEST(SaveFormat, NewListsGrowAsStoredListsDo) {
    StoredList<LevelItemData> list;
    EXPECT_EQ(list.capacity(), 0);
    std::vector<int> capacities;
    for (int i = 0; i < 9; ++i) {
        list.add(LevelItemData("0"));
        capacities.push_back(list.capacity());
    }
    // The first add makes 4 slots, the fifth finds them full and makes 8, and the ninth makes 16.
    // Stored capacities depend on this sequence, so another growth rule would change the bytes of
    // a saved profile.
    EXPECT_EQ(capacities, (std::vector<int>{4, 4, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(list.version(), 9);
}

TEST(SaveFormat, BestTimeIsWrittenWithTwoDecimals) {
    LevelItemData item("0");
    item.SetBestTime(12.5f);
    EXPECT_EQ(item.GetBestTime(), "12.50");
    item.SetBestTime(7.0f);
    EXPECT_EQ(item.GetBestTime(), "7.00");
    item.SetBestTime(3.14159f);
    EXPECT_EQ(item.GetBestTime(), "3.14");
}

TEST(SaveFormat, OtherValidEncodingsOfAProfileAreAccepted) {
    // Other ids (one negative), no string sharing, objects inline where the game writes references,
    // a second library record of the same name, nulls one by one, a string written after its use.
    const std::string library = SaveEncoder::libraryName("SomeOtherBuild");
    const std::string listType = SaveEncoder::levelListTypeName(library);
    const NrbfMemberInfo str{"", NrbfBinaryType::String, {}, {}, 0};
    // Takes the member description by value, so each call names its own copy and the shared str
    // stays unnamed.
    auto named = [](NrbfMemberInfo m, const char* name) {
        m.name = name;
        return m;
    };
    NrbfWriter w;
    // The header names the root by id, so the profile's class record below has to carry the same
    // 42.
    w.header(42);
    w.library(7, library);
    w.classWithMembersAndTypes(42, "Data",
                               {named(str, "username"), named(str, "skinMaterial"), named(str, "shirtMaterial"),
                                named(str, "shortMaterial"), named(str, "lastLevel"),
                                {"levelsUnlocked", NrbfBinaryType::SystemClass, {}, listType, 0}},
                               false, 7);
    // Values follow in the order the members were declared: four strings, the reference for
    // lastLevel, then the list inline.
    w.string(100, "Ann");
    w.string(101, "Skin");
    w.string(102, "Cloth");
    // The second "Cloth" has its own id and its own text; the reader must accept this although our
    // writer would refer back to the first.
    w.string(103, "Cloth");
    // Points forward: string 200 is written after the list, so the reader cannot settle lastLevel
    // until it has read further.
    w.reference(200);
    w.classWithMembersAndTypes(300, listType,
                               {{"_items", NrbfBinaryType::Class, {}, "LevelItemData[]", 7},
                                {"_size", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, {}, 0},
                                {"_version", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, {}, 0}},
                               true, 0);
    // Comes between the list's class record and its first member value, so the reader has to
    // accept a library record there without taking it for the value of _items.
    w.library(8, library);
    // Eight slots under a negative id: one inline entry, one reference to 402 and six nulls fill
    // them exactly, which is why the expected capacity is 8.
    w.classArray(-301, 8, "LevelItemData", 8);
    w.classWithMembersAndTypes(400, "LevelItemData", {named(str, "bestTime")}, false, 8);
    w.string(401, "9.99");
    w.reference(402);
    for (int i = 0; i < 6; ++i) w.nulls(1);
    // The array was written inline, so the list's remaining members come next: _size 2, then
    // _version 5.
    w.int32(2);
    w.int32(5);
    w.string(200, "2");
    // Takes its member layout from object 400, so just the value follows. That value refers to
    // string 401, which makes both entries "9.99".
    w.classWithId(402, 400);
    w.reference(401);
    w.messageEnd();

    const Data d = decodeAs<Data>(w.take());
    EXPECT_EQ(d, Data("Ann", "Skin", "Cloth", "Cloth", "2",
                      StoredList<LevelItemData>({LevelItemData("9.99"), LevelItemData("9.99")}, 8, 5)));
}

TEST(SaveFormat, OtherValidEncodingsOfSettingsAndInventoryAreAccepted) {
    NrbfWriter w;
    w.header(5);
    // A name unlike any that libraryName() is asked for in these tests: the reader must not insist
    // on the game's own.
    w.library(9, "X");
    w.classWithMembersAndTypes(5, "GameData+SettingData",
                               {{"isBgm", NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean, {}, 0},
                                {"isSfx", NrbfBinaryType::Primitive, NrbfPrimitiveType::Boolean, {}, 0},
                                {"skybox", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, {}, 0},
                                {"enviroment", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, {}, 0}},
                               false, 9);
    w.boolean(true);
    w.boolean(false);
    w.int32(3);
    w.int32(4);
    w.messageEnd();
    EXPECT_EQ(decodeAs<GameData::SettingData>(w.take()), (GameData::SettingData{true, false, 3, 4}));

    NrbfWriter p;
    // A negative root id and a library id of zero are both valid here.
    p.header(-3);
    p.library(0, "Y");
    p.classWithMembersAndTypes(-3, "GameData+PlayerData",
                               {{"money", NrbfBinaryType::Primitive, NrbfPrimitiveType::Int32, {}, 0},
                                {"currentSkin", NrbfBinaryType::String, {}, {}, 0},
                                {"currentWeapon", NrbfBinaryType::String, {}, {}, 0}},
                               false, 0);
    p.int32(77);
    p.string(10, "Same");
    // Both members share string 10, so the reader has to resolve the reference for currentWeapon
    // to a text of its own.
    p.reference(10);
    p.messageEnd();
    EXPECT_EQ(decodeAs<GameData::PlayerData>(p.take()), (GameData::PlayerData{77, "Same", "Same"}));
}

TEST(SaveFormat, NullTextFixturesReadAsNullAndRewriteByteForByte) {
    const auto profileBytes = fixture("data_null_text.bin");
    const Data d = decodeAs<Data>(profileBytes);
    // Null must stay apart from an empty text, or the rewrite below would store an empty string
    // and change the bytes.
    EXPECT_EQ(d.username, std::nullopt);
    EXPECT_EQ(d.skinMaterial, "PlayerMainMaterial");
    EXPECT_EQ(d.shirtMaterial, "TottalyTransparent");
    EXPECT_EQ(d.shortMaterial, std::nullopt);
    EXPECT_EQ(d.lastLevel, "4");
    EXPECT_EQ(bestTimes(d), (std::vector<std::string>{"0", "12.75", "0", "0"}));
    EXPECT_EQ(SaveEncoder::encode(d, gameLibrary()), profileBytes);

    const auto inventoryBytes = fixture("player_null_weapon.bin");
    const auto p = decodeAs<GameData::PlayerData>(inventoryBytes);
    EXPECT_EQ(p.currentSkin, "Jones");
    EXPECT_EQ(p.currentWeapon, std::nullopt);
    EXPECT_EQ(SaveEncoder::encode(p, gameLibrary()), inventoryBytes);
}

TEST(SaveFormat, EveryTextMemberMayBeNullAndThenReadsAsItsDefault) {
    struct Case {
        const char* member;
        std::function<void(SavedRecord&)> clear;
        std::function<std::string(const SavedRecord&)> used;  // what the game takes from it
        std::string expected;
    };
    // The return type is spelled out because a plain lambda would deduce Data and copy the whole
    // profile on each call.
    auto profile = [](const SavedRecord& r) -> const Data& { return std::get<Data>(r); };
    auto inventory = [](const SavedRecord& r) -> const GameData::PlayerData& {
        return std::get<GameData::PlayerData>(r);
    };
    // Each row nulls one member, then reads it the way the game does. The bestTime row clears
    // entry 1 because its stored time is "41.50", so a "0" afterwards has to come from the
    // default.
    const Case cases[] = {
        {"username", [](SavedRecord& r) { std::get<Data>(r).username.reset(); },
         [&](const SavedRecord& r) { return profile(r).shownUsername(); }, "username"},
        {"skinMaterial", [](SavedRecord& r) { std::get<Data>(r).skinMaterial.reset(); },
         [&](const SavedRecord& r) { return profile(r).skinMaterialName(); }, "PlayerMainMaterial"},
        {"shirtMaterial", [](SavedRecord& r) { std::get<Data>(r).shirtMaterial.reset(); },
         [&](const SavedRecord& r) { return profile(r).shirtMaterialName(); }, "TottalyTransparent"},
        {"shortMaterial", [](SavedRecord& r) { std::get<Data>(r).shortMaterial.reset(); },
         [&](const SavedRecord& r) { return profile(r).shortMaterialName(); }, "TottalyTransparent"},
        // The level the entry list reaches.
        {"lastLevel", [](SavedRecord& r) { std::get<Data>(r).lastLevel.reset(); },
         [&](const SavedRecord& r) { return std::to_string(profile(r).unlockedLevel()); }, "3"},
        {"bestTime",
         [](SavedRecord& r) { std::get<Data>(r).levelsUnlocked[1] = LevelItemData(std::nullopt); },
         [&](const SavedRecord& r) { return profile(r).levelsUnlocked[1].GetBestTime(); }, "0"},
        {"currentSkin", [](SavedRecord& r) { std::get<GameData::PlayerData>(r).currentSkin.reset(); },
         [&](const SavedRecord& r) { return inventory(r).skinName(); }, "Jones"},
        {"currentWeapon", [](SavedRecord& r) { std::get<GameData::PlayerData>(r).currentWeapon.reset(); },
         [&](const SavedRecord& r) { return inventory(r).weaponName(); }, "Hand"},
    };
    const Data level3 = decodeAs<Data>(fixture("data_level3.bin"));
    // Neither text is a default, so "Jones" and "Hand" can be seen to come from the fallback.
    const GameData::PlayerData ninja{5, "Ninja", "Katana"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member);
        // Looks for the prefix at position 0: currentSkin and currentWeapon start from the
        // inventory record, all other rows from the three-level profile.
        SavedRecord record =
            std::string(c.member).rfind("current", 0) == 0 ? SavedRecord(ninja) : SavedRecord(level3);
        const SavedRecord before = record;
        c.clear(record);
        // Makes sure the row really changed the record; without this a clear that did nothing
        // could pass the round trip.
        ASSERT_NE(record, before);
        const auto bytes = SaveEncoder::encode(record, gameLibrary());
        NrbfResult<SavedRecord> back = SaveDecoder::decode(bytes);
        ASSERT_TRUE(back.ok()) << back.error().message();
        EXPECT_EQ(back.value(), record);
        EXPECT_EQ(c.used(back.value()), c.expected);
        // Written as one null record where the string was.
        EXPECT_EQ(SaveEncoder::encode(back.value(), gameLibrary()), bytes);
    }
}

// Many generated records, from a fixed seed, through our writer and back: nulls anywhere a text may
// be one, text shared between members, text of every length up to the reader's limit, long lists with
// spare capacity and any change counter.
TEST(SaveFormat, GeneratedRecordsRoundTrip) {
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1, so n must be at least 1. Every draw comes from the one generator, so
    // adding or removing a pick changes all the records after it.
    auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
    // The three zero bytes need the length constructor, since a string built from a literal would
    // end at the first of them.
    const std::vector<std::string> odd = {"",        " ",
                                          "0",       "null",
                                          "Zoë",     "名前",
                                          "✓🏁",      std::string(3, '\0'),
                                          "a\tb\nc", "\x7f",
                                          "-1",      "1e5",
                                          "12.50",   "TottalyTransparent"};
    auto text = [&]() -> StoredText {
        switch (pick(6)) {
            case 0:
                return std::nullopt;
            case 1:
                return odd[std::size_t(pick(int(odd.size())))];
            case 2:
                // Lengths run from 0 to 299, across the step from 127 to 128 where the length
                // prefix grows to two bytes.
                return std::string(std::size_t(pick(300)), char('a' + pick(26)));
            case 3:
                // Exactly the limit or one byte under it, so a reader that refused a text at the
                // limit itself would fail.
                return std::string(NrbfLimits{}.maxStringBytes - std::size_t(pick(2)), 'x');
            default:
                return std::to_string(pick(100000));
        }
    };
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        SavedRecord record;
        switch (pick(3)) {
            case 0: {
                // About one list in five may have up to 2999 entries; the others have at most 11.
                // Either may be empty.
                std::vector<LevelItemData> items(std::size_t(pick(5) == 0 ? pick(3000) : pick(12)),
                                                 LevelItemData(std::nullopt));
                for (LevelItemData& item : items) item = LevelItemData(text());
                // Taken before the call below moves items away: the order in which arguments are
                // evaluated is not fixed, so asking for the size there could find the vector
                // already emptied.
                const auto size = std::int32_t(items.size());
                Data d(text(), text(), text(), text(), text(),
                       StoredList<LevelItemData>(std::move(items), size + pick(40), std::int32_t(rng())));
                // Random texts would seldom match, so half the profiles get an equal pair on
                // purpose, to exercise sharing one stored string. When the shirt is null, both
                // members become null.
                if (pick(2)) d.shortMaterial = d.shirtMaterial;  // the same text twice
                record = d;
                break;
            }
            case 1:
                record = GameData::PlayerData{std::int32_t(rng()), text(), text()};
                break;
            default:
                record = GameData::SettingData{pick(2) == 1, pick(2) == 1, std::int32_t(rng()),
                                               std::int32_t(rng())};
        }
        const auto bytes = SaveEncoder::encode(record, gameLibrary());
        NrbfResult<SavedRecord> back = SaveDecoder::decode(bytes);
        ASSERT_TRUE(back.ok()) << back.error().message();
        ASSERT_EQ(back.value(), record);
        // Encoding the decoded record again must give the same bytes, so a load followed by a save
        // leaves the file as it was.
        ASSERT_EQ(SaveEncoder::encode(back.value(), gameLibrary()), bytes);
    }
}
