// Finding catalogue entries by the names the inventory stores, and reading catalogue files.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "game/catalogue/SkinInfo.h"
#include "game/catalogue/WeaponInfo.h"

using namespace shop_test;

namespace {

// Only the name and the prefab path are filled in, which is all the lookup tests compare. The path
// need not exist, because nothing here instantiates it.
std::shared_ptr<SkinData> skin(const std::string& name, const std::string& prefab) {
    auto s = std::make_shared<SkinData>();
    s->name = name;
    s->prefab.path = prefab;
    return s;
}

// Entries are told apart by their prefab paths, since two may bear the same name.
SkinInfo catalogue() {
    // The order matters to the cases below: "Bruno" stands at index 1 and again at index 3, and
    // the entry with the empty name comes last, so finding it cannot be mistaken for the fallback
    // to index 0.
    SkinInfo info;
    info.skins = {skin("Jones", "first"), skin("Bruno", "second"), skin("Mia", "third"),
                  skin("Bruno", "fourth"), skin("", "fifth")};
    return info;
}

}  // namespace

// Each name is looked up both as a whole entry and as a template, and the two answers must agree.
// "Mia " with a trailing space gives "first", which shows that names are not trimmed before they
// are compared.
TEST(CatalogueLookup, FirstExactMatchElseTheFirstEntry) {
    struct Case {
        std::string name, prefab;
    } cases[] = {
        {"Jones", "first"},  {"Mia", "third"},
        {"Bruno", "second"},  // twice in the catalogue: the earlier entry
        {"bruno", "first"},   // letter case differs: no match
        {"MIA", "first"},    {"Mia ", "first"},
        {"Laser", "first"},  {"", "fifth"},  // an entry may bear the empty name
    };
    SkinInfo info = catalogue();
    for (const Case& c : cases) {
        SCOPED_TRACE("name \"" + c.name + "\"");
        std::shared_ptr<ShopItemData> entry = info.GetDataByname(c.name);
        // This stops the test before the entry is dereferenced; a catalogue with entries must
        // never answer null, even for an unknown name.
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->prefab.path, c.prefab);
        // The template comes from the same entry.
        EXPECT_EQ(info.GetPrefabByName(c.name).path, c.prefab);
    }
}

// The empty name gets no special treatment. It is searched for like any other and falls back to
// index 0 when no entry bears it.
TEST(CatalogueLookup, AnEmptyNameWithoutAnEmptyEntryGivesTheFirst) {
    SkinInfo info;
    info.skins = {skin("Jones", "first"), skin("Bruno", "second")};
    EXPECT_EQ(info.GetDataByname("")->prefab.path, "first");
}

// A template handle without a path tests false, and that is how callers learn that there is no
// model to build. An unknown weapon name gives the same answer here, because the fallback entry
// has no model either.
TEST(CatalogueLookup, AWeaponWithoutAModelHasNoTemplate) {
    WeaponInfo info;
    auto hand = std::make_shared<WeaponData>();
    hand->name = "Hand";
    auto bat = std::make_shared<WeaponData>();
    bat->name = "Bat";
    bat->prefab.path = "templates/weapons/Bat";
    info.weapons = {hand, bat};
    EXPECT_EQ(info.GetDataByname("Hand"), hand);
    EXPECT_FALSE(info.GetPrefabByName("Hand"));
    EXPECT_FALSE(info.GetPrefabByName("Laser"));  // falls back to Hand
    EXPECT_EQ(info.GetPrefabByName("Bat").path, "templates/weapons/Bat");
    // Callers that need the subtype get it from the weapon catalogue.
    EXPECT_NE(std::dynamic_pointer_cast<WeaponData>(info.GetDataByname("Bat")), nullptr);
}

// With no first entry to fall back on, the lookup answers null and the template handle is empty.
// This is the one case in which callers get no entry.
TEST(CatalogueLookup, AnEmptyCatalogueAnswersNoneAndSaysWhy) {
    ShopWorld world;
    SkinInfo empty;
    // The catalogue is built by hand rather than loaded, so it is given a path for the log message
    // to name.
    empty.setAssetPath("catalogue/Empty");
    EXPECT_EQ(empty.GetDataByname("Jones"), nullptr);
    EXPECT_FALSE(empty.GetPrefabByName("Jones"));
    EXPECT_TRUE(world.logged("Catalogue 'catalogue/Empty' is empty"));
}

// Catalogue files with faults, each in a content folder of its own with one template to point at.
TEST(CatalogueFile, FaultsNameTheirPlace) {
    // An empty fault means that the file must load. Otherwise the fault need only occur somewhere
    // in the error text. Places count from zero, so "/skins/1/prefab" is the second entry's
    // prefab. The last case is broken JSON, which has no place inside the document, so only the
    // file's own path is expected.
    struct Case {
        std::string file, fault;
    } cases[] = {
        {R"({"skins": [{"name": "A", "prefab": "templates/T"}]})", ""},
        {R"({"skins": []})", ""},
        {R"([])", "/: a catalogue file holds a JSON object"},
        {R"({"skins": {}})", "/skins: expected a list of entries"},
        {R"({"skins": [], "extra": 1})", "/extra: unknown key"},
        {R"({"skins": [{"prefab": "templates/T"}]})", "/skins/0/name: every entry needs a name"},
        {R"({"skins": [{"name": 3}]})", "/skins/0/name: every entry needs a name"},
        {R"({"skins": [{"name": "A"}, {"name": "B", "prefab": "templates/Missing"}]})",
         "/skins/1/prefab: no template 'templates/Missing'"},
        {R"({"skins": [{"name": "A", "prefab": "../T"}]})", "/skins/0/prefab: no template '../T'"},
        {R"({"skins": [{"name": "A", "avatar": "sprites/Missing"}]})", "/skins/0/avatar:"},
        {R"({"skins": [{"name": "A", "attackCount": 2}]})", "/skins/0/attackCount: unknown key"},
        {R"({"skins": [{"name": "A", "prefab": "templates/T")", "catalogue/C"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Every case gets a new folder, so no file of one case can be found by the next.
        fs::path dir = uniqueTempDir("content");
        fs::create_directories(dir / "catalogue");
        fs::create_directories(dir / "templates");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before the world reads it.
        std::ofstream(dir / "templates/T.json") << R"({"name": "T"})";
        std::ofstream(dir / "catalogue/C.json") << c.file;
        ShopWorld world(dir.string());
        std::string error;
        // The path is relative to the content folder and has no extension, the same form in which
        // one asset refers to another.
        auto info = world.runtime.assets().load<SkinInfo>("catalogue/C", error);
        if (c.fault.empty()) {
            EXPECT_NE(info, nullptr) << error;
        } else {
            EXPECT_EQ(info, nullptr);
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        }
        // The checks above are all EXPECTs, so this line is reached and the folder removed even
        // when a case fails.
        fs::remove_all(dir);
    }
}

TEST(CatalogueFile, WeaponFieldsAreReadAndChecked) {
    // Each entry becomes the only one in its list, so its faults start with "/weapons/0". The
    // number 4294967296 is 2 to the power 32 and would turn into 0 if it were cut to 32 bits, so
    // it must be refused rather than narrowed. An offset needs three numbers.
    struct Case {
        std::string entry, fault;
    } cases[] = {
        {R"({"name": "W", "attackCount": 3, "attackEffectSpawnOffset": [0, 2.5, -1], "skillPrefab": "templates/T"})",
         ""},
        {R"({"name": "W", "attackCount": 1.5})", "/weapons/0/attackCount: expected a 32-bit integer"},
        {R"({"name": "W", "attackCount": 4294967296})", "/weapons/0/attackCount: expected a 32-bit integer"},
        {R"({"name": "W", "attackEffectSpawnOffset": [0, 1]})", "/weapons/0/attackEffectSpawnOffset"},
        {R"({"name": "W", "skillEffect": "templates/None"})", "/weapons/0/skillEffect: no template"},
        {R"({"name": "W", "EAnimation": 7})", "/weapons/0/EAnimation: expected an asset path"},
        {R"({"name": "W", "attackSound": "sounds/None"})", "/weapons/0/attackSound"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        fs::path dir = uniqueTempDir("content");
        fs::create_directories(dir / "catalogue");
        fs::create_directories(dir / "templates");
        std::ofstream(dir / "templates/T.json") << R"({"name": "T"})";
        // The plus signs bind tighter than the stream operator, so the whole document is joined
        // first and then written in one go.
        std::ofstream(dir / "catalogue/W.json") << R"({"weapons": [)" + c.entry + "]}";
        ShopWorld world(dir.string());
        std::string error;
        auto info = world.runtime.assets().load<WeaponInfo>("catalogue/W", error);
        if (c.fault.empty()) {
            ASSERT_NE(info, nullptr) << error;
            const WeaponData& w = *info->weapons.at(0);
            EXPECT_EQ(w.attackCount, 3);
            EXPECT_EQ(w.attackEffectSpawnOffset, engine::vec3(0, 2.5f, -1));
            EXPECT_EQ(w.skillPrefab.path, "templates/T");
            // Fields that the entry leaves out stay empty without being reported as faults.
            EXPECT_FALSE(w.prefab);
            EXPECT_EQ(w.EAnimation, nullptr);
        } else {
            EXPECT_EQ(info, nullptr);
            EXPECT_NE(error.find(c.fault), std::string::npos) << error;
        }
        fs::remove_all(dir);
    }
}
