// The outfit on the skin a racer shows: bots' drawn names and garments, the local racer's saved
// clothes, and a fresh profile that leaves each skin as designed. Real templates, real catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ShopFixture.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/catalogue/OutfitSlot.h"
#include "game/persistence/SaveSystem.h"
#include "game/profile/HandleMaterials.h"
#include "game/profile/PlayerData.h"
#include "game/racer/PlayerControl.h"

using namespace shop_test;

namespace {

const char* const kSkins[] = {"Jones", "Bruno", "Mia", "Rex", "Ragnar"};

std::string nameOf(const std::shared_ptr<engine::Material>& m) {
    return m ? m->name() : "<none>";
}

// A renderer's place under the skin root, by object names.
std::string pathUnder(const engine::SceneObject& root, const engine::SceneObject& o) {
    std::string path;
    for (const engine::Transform* t = &o.transform(); t && t != &root.transform(); t = t->parent())
        path = "/" + t->sceneObject().name() + path;
    return path;
}

struct Look {
    std::vector<std::string> materials;
    bool shown;
    bool operator==(const Look&) const = default;
};

// What every renderer of a skin draws: its materials and whether it is on.
std::map<std::string, Look> looks(const engine::SceneObject& skin) {
    std::map<std::string, Look> out;
    for (engine::Renderer* r : skin.getComponentsInChildren<engine::Renderer>(true)) {
        Look l{{}, r->enabled() && r->sceneObject().activeInHierarchy()};
        for (const auto& m : r->sharedMaterials()) l.materials.push_back(nameOf(m));
        out[pathUnder(skin, r->sceneObject())] = l;
    }
    return out;
}

class SkinOutfit : public testing::Test {
protected:
    engine::SceneObject* start(const std::string& templ, engine::vec3 at = engine::vec3(0)) {
        engine::SceneObject* o = world.runtime.instantiate(templ, at);
        EXPECT_NE(o, nullptr);
        world.host.runFrames(2);  // start-up shows the skin; a late tick dresses its pieces
        return o;
    }
    static engine::SceneObject* skinOf(engine::SceneObject& racer) {
        auto* control = racer.getComponent<PlayerControl>();
        return control && control->skinParent && control->skinParent->childCount() == 1
                   ? &control->skinParent->child(0)->sceneObject()
                   : nullptr;
    }
    static std::vector<OutfitSlot*> pieces(engine::SceneObject& skin, int slot) {
        std::vector<OutfitSlot*> out;
        for (OutfitSlot* p : skin.getComponentsInChildren<OutfitSlot>(true))
            if (p->slot == slot) out.push_back(p);
        return out;
    }
    static engine::Renderer* bodyOf(engine::SceneObject& skin) {
        std::vector<OutfitSlot*> all = skin.getComponentsInChildren<OutfitSlot>(true);
        return all.empty() ? nullptr : all.front()->body.get();
    }
    // The skin's designed materials, from a copy of its template nobody dressed.
    std::map<std::string, Look> designed(const std::string& skin) {
        engine::SceneObject* bare =
            world.runtime.instantiate("templates/skins/" + skin, engine::vec3(0, -50, 0));
        world.host.runFrames(1);
        std::map<std::string, Look> l = looks(*bare);
        world.runtime.destroy(bare);
        return l;
    }
    static std::string labelText(engine::SceneObject& racer) {
        engine::Transform* t = racer.transform().find("RacerLabel/Label/Name");
        auto* text = t ? t->sceneObject().getComponent<engine::ui::Text>() : nullptr;
        return text ? text->text() : "<no label>";
    }

    ShopWorld world;
};

}  // namespace

TEST_F(SkinOutfit, BotsShowATableNameAndWearGarmentsOfTheOutfitFolderOnTheSkin) {
    PlayerData table;
    std::set<std::string> shirts, names;
    ResourceManager* resources = world.resources("", "Hand");
    for (const char* skinName : kSkins) {
        SCOPED_TRACE(skinName);
        resources->PlayerData().currentSkin = skinName;
        const std::map<std::string, Look> asDesigned = designed(skinName);
        for (int i = 0; i < 4; ++i) {
            engine::SceneObject* bot = start("templates/Bot", {3.0f * float(i), 0, 0});
            engine::SceneObject* skin = skinOf(*bot);
            ASSERT_NE(skin, nullptr);
            ASSERT_EQ(skin->name(), skinName);
            auto* profile = bot->getComponent<PlayerData>();
            ASSERT_NE(profile, nullptr);
            EXPECT_NE(std::find(table.botsNames.begin(), table.botsNames.end(), profile->username),
                      table.botsNames.end());
            EXPECT_EQ(labelText(*bot), profile->username);
            names.insert(profile->username);

            engine::Renderer* body = bodyOf(*skin);
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(bot->getComponent<HandleMaterials>()->model.get(), &body->sceneObject());
            const auto& slots = body->sharedMaterials();
            ASSERT_EQ(slots.size(), 3u);
            // The skin keeps its own tone; shirt and shorts are visible garments of the folder.
            EXPECT_EQ(nameOf(slots[0]), asDesigned.at(pathUnder(*skin, body->sceneObject())).materials[0]);
            for (int slot : {1, 2}) {
                const auto& worn = slots[std::size_t(slot)];
                ASSERT_TRUE(worn);
                EXPECT_EQ(worn->assetPath().rfind(PlayerData::materialFolder, 0), 0u) << worn->assetPath();
                EXPECT_NE(worn->name(), "PlayerMainMaterial");
                EXPECT_GT(worn->color().w, 0.0f) << worn->name();
                // Sleeves and trouser legs wear the same garment.
                const std::vector<OutfitSlot*> garment = pieces(*skin, slot);
                ASSERT_EQ(garment.size(), 2u);
                for (OutfitSlot* piece : garment) {
                    auto* r = piece->getComponent<engine::Renderer>();
                    EXPECT_TRUE(r->enabled()) << piece->sceneObject().name();
                    EXPECT_EQ(r->sharedMaterials().at(0), worn) << piece->sceneObject().name();
                }
            }
            EXPECT_EQ(profile->shirtMaterial, slots[2]);
            EXPECT_EQ(profile->shortMaterial, slots[1]);
            shirts.insert(nameOf(slots[2]));
        }
    }
    EXPECT_GT(shirts.size(), 2u);
    EXPECT_GT(names.size(), 10u);
}

TEST_F(SkinOutfit, TheLocalRacerWearsItsSavedShirtAndShortsOnTheCatalogueSkin) {
    Data saved;
    saved.username = "Runner";
    saved.shirtMaterial = "ShirtGreen";
    saved.shortMaterial = "ShortsPurple";
    SaveSystem::SavePlayerData(saved);
    world.resources("Bruno", "Sword");
    engine::SceneObject* local = start("templates/Racer");
    engine::SceneObject* skin = skinOf(*local);
    ASSERT_NE(skin, nullptr);
    engine::Renderer* body = bodyOf(*skin);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(local->getComponent<HandleMaterials>()->model.get(), &body->sceneObject());
    EXPECT_EQ(nameOf(body->sharedMaterials()[0]),
              "SkinDeep");  // the default profile skin leaves Bruno's tone
    EXPECT_EQ(nameOf(body->sharedMaterials()[1]), "ShortsPurple");
    EXPECT_EQ(nameOf(body->sharedMaterials()[2]), "ShirtGreen");
    for (int slot : {1, 2}) {
        const std::vector<OutfitSlot*> garment = pieces(*skin, slot);
        ASSERT_EQ(garment.size(), 2u);
        for (OutfitSlot* piece : garment) {
            auto* r = piece->getComponent<engine::Renderer>();
            EXPECT_TRUE(r->enabled());
            EXPECT_EQ(r->sharedMaterials().at(0), body->sharedMaterials()[std::size_t(slot)]);
        }
    }
    // The local racer's label keeps its own text; the profile name is not written on it.
    EXPECT_EQ(local->getComponent<PlayerData>()->username, "Runner");
    EXPECT_EQ(labelText(*local), "You");

    // A pick after the start goes onto the shown skin and into the save file.
    local->getComponent<HandleMaterials>()->ChangeShirtMaterial(
        world.runtime.assets().load<engine::Material>("PlMaterials/ShirtWhite"));
    EXPECT_EQ(nameOf(body->sharedMaterials()[2]), "ShirtWhite");
    EXPECT_EQ(SaveSystem::LoadPlayerData().shirtMaterial, "ShirtWhite");

    // A profile that names a skin material of its own puts it on the skin too.
    saved.skinMaterial = "ShirtYellow";
    SaveSystem::SavePlayerData(saved);
    engine::SceneObject* next = start("templates/Racer", {4, 0, 0});
    EXPECT_EQ(nameOf(bodyOf(*skinOf(*next))->sharedMaterials()[0]), "ShirtYellow");
}

TEST_F(SkinOutfit, AFreshProfileLeavesEverySkinAsDesigned) {
    for (const char* skinName : kSkins) {
        SCOPED_TRACE(skinName);
        ShopWorld w;  // a fresh data path: the first racer writes the default profile
        w.resources(skinName, "Hand");
        engine::SceneObject* bare =
            w.runtime.instantiate("templates/skins/" + std::string(skinName), engine::vec3(0, -50, 0));
        engine::SceneObject* local = w.runtime.instantiate("templates/Racer");
        w.host.runFrames(2);
        const Data profile = SaveSystem::LoadPlayerData();
        EXPECT_EQ(profile.shirtMaterial, "TottalyTransparent");
        EXPECT_EQ(profile.shortMaterial, "TottalyTransparent");
        engine::SceneObject* skin = skinOf(*local);
        ASSERT_NE(skin, nullptr);
        // Every piece draws what the skin's designer gave it: no garment over it, nothing hidden.
        const std::map<std::string, Look> asDesigned = looks(*bare), shown = looks(*skin);
        ASSERT_FALSE(asDesigned.empty());
        for (const auto& [path, look] : asDesigned) {
            SCOPED_TRACE(path);
            ASSERT_TRUE(shown.count(path));
            EXPECT_TRUE(shown.at(path) == look);
        }
        for (int slot : {1, 2}) {
            const std::vector<OutfitSlot*> garment = pieces(*skin, slot);
            ASSERT_EQ(garment.size(), 2u);
            for (OutfitSlot* piece : garment)
                EXPECT_FALSE(piece->getComponent<engine::Renderer>()->enabled());
        }
    }
}
