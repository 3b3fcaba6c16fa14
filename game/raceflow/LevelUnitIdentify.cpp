/*
 * Fills and runs one button of the level map. SetData combines ResourceManager's current level,
 * the player save and LevelStars into a status, a row of stars and a best time, and
 * OnClick_LoadLevel later acts on the status and id it left behind. The click listener is attached
 * in onStart, and a click on an entry that is not locked writes currentLevel before it asks for
 * the scene.
 */
#include "game/raceflow/LevelUnitIdentify.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveSystem.h"
#include "game/profile/ResourceManager.h"
#include "game/raceflow/LevelStars.h"
#include "game/raceflow/RaceText.h"

namespace {
// A stored best time: the whole text as a number in the current number format.
bool storedTime(const std::string& text, float& out) {
    // strtof stops at the first character it cannot use, so the text counts only if something was
    // read and nothing is left over: "12.5" passes, "" and "12.5 s" fail.
    const char* begin = text.c_str();
    char* end = nullptr;
    out = std::strtof(begin, &end);
    return end != begin && *end == '\0';
}
}  // namespace

void LevelUnitIdentify::describe(engine::Fields& f) {
    f.field("txt_Number", txt_Number).field("btn", btn).field("id", id).field("status", status);
    f.field("statusImg", statusImg).field("statusSprites", statusSprites);
    f.field("starRow", starRow)
        .field("txt_Best", txt_Best)
        .field("starLit", starLit)
        .field("starDim", starDim);
    f.method("OnClick_LoadLevel", &LevelUnitIdentify::OnClick_LoadLevel);
}

void LevelUnitIdentify::setLEVEL_STATUS(STATUS value) {
    status = value;
    size_t index = static_cast<size_t>(value);
    // The status value is the index, so reordering STATUS means reordering statusSprites too; a
    // list that is too short leaves the old sprite in place.
    if (statusImg && index < statusSprites.size()) statusImg->setSprite(statusSprites[index]);
    if (value == STATUS::LOCK && txt_Number) txt_Number->sceneObject().setActive(false);
}

void LevelUnitIdentify::SetData(int level) {
    id = level;
    if (txt_Number) txt_Number->setText(std::to_string(level));
    ResourceManager* resources = ResourceManager::Instance();
    int current = resources ? resources->currentLevel : 1;
    const Data data = SaveSystem::LoadPlayerData();
    const int last = data.unlockedLevel();
    // The current level is tested first, so it is CURRENT even when it is not below `last`. With
    // currentLevel 3 and last 3, level 2 is PASS, 3 is CURRENT and 4 is LOCK.
    STATUS s = level == current ? STATUS::CURRENT : level < last ? STATUS::PASS : STATUS::LOCK;
    setLEVEL_STATUS(s);

    const LevelStars::Record won = LevelStars::best(level);
    if (starRow) {
        // Counts only children that have an Image, so other children take up no star: with 2 stars
        // won, the first two images are lit and the rest dimmed.
        int lit = 0;
        for (engine::Transform* star : starRow->children())
            if (auto* image = star->sceneObject().getComponent<engine::ui::Image>())
                image->setColor(lit++ < won.stars ? starLit : starDim);
        starRow->sceneObject().setActive(s != STATUS::LOCK);
    }
    if (txt_Best) {
        // Starts from the LevelStars time and lets the save's time win only when it is positive
        // and faster, or when no time is kept: 15.5 kept and 14.2 stored shows "14.20 s". The save
        // entry is looked up under level - 1.
        double best = won.bestTime;
        float stored = 0;
        if (const LevelItemData* entry = data.levelsUnlocked.find(level - 1))
            if (storedTime(entry->GetBestTime(), stored) && stored > 0 && (best <= 0 || stored < best))
                best = stored;
        txt_Best->setText(best > 0 && s != STATUS::LOCK ? twoDecimals(best) + " s" : "");
    }
}

void LevelUnitIdentify::onStart() {
    if (btn) btn->onClick.addListener(this, &LevelUnitIdentify::OnClick_LoadLevel);
}

void LevelUnitIdentify::OnClick_LoadLevel() {
    if (status == STATUS::LOCK) return;
    if (ResourceManager* resources = ResourceManager::Instance()) resources->currentLevel = id;
    // Disabled before the load is requested, so a second click cannot request it again.
    if (btn) btn->setInteractable(false);
    runtime().loadScene("Level_" + std::to_string(id));
}
