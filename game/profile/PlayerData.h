#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/persistence/Data.h"

namespace engine {
class Material;
namespace ui {
class Text;
}  // namespace ui
}  // namespace engine

// The profile component on every racer. On creation it loads the player save file; the local racer
// (tagged "Player") then dresses from it, a bot takes a random name from botsNames and a random shirt
// and shorts from the outfit folder. The level and outfit operations change `data` and save it at once.
class PlayerData : public engine::Component {
public:
    using MaterialPtr = std::shared_ptr<engine::Material>;
    static constexpr const char* materialFolder = "PlMaterials/";

    PlayerData();

    Data data;
    std::string username;
    engine::Ref<engine::ui::Text> nameTxt;  // the overhead name label, written for bots
    MaterialPtr skinMaterial;
    MaterialPtr shirtMaterial;
    MaterialPtr shortMaterial;
    std::vector<std::string> botsNames;  // the 83 bot names, filled by the constructor

    void GetPlayerData();
    void GetBotData();

    // Keep the material, store its asset name in `data` and save the player save file.
    void SetSkinMaterial(MaterialPtr newMatData);
    void SetShirtMaterial(MaterialPtr newMatData);
    void SetShortMaterial(MaterialPtr newMatData);

    // Unlocks up to level `newLastLevel` (decimal text) when it is above the stored one: one new entry
    // without a best time per call, then saves. A stored lastLevel that is no number counts as the level
    // the entries reach and is written as that number.
    void UpdateLevelData(const std::string& newLastLevel);
    // Records `time` as the best time of level `lvl` (from 1) when it beats the stored one or there is
    // none yet, then saves.
    void UpdateLevelItemDataTime(int lvl, float time);

    void describe(engine::Fields& f) override;
    void onCreate() override;

private:
    std::vector<MaterialPtr> loadOutfitMaterials();
};
