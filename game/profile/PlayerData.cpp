#include "game/profile/PlayerData.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Fields.h"
#include "engine/core/FieldsRefs.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveSystem.h"
#include "game/profile/HandleMaterials.h"

namespace {

const char* const kBotNames[] = {
    "Ankel",     "lionardo", "sebastian", "James",   "John",      "Robert",   "Michael", "Wiliam",  "David",
    "Richard",   "Joseph",   "Thomas",    "Charles", "Chris",     "Daniel",   "Matthew", "Anthony", "Donald",
    "Anthony",   "Mark",     "Paul",      "Steven",  "Andrew",    "Kenneth",  "Joshua",  "George",  "Kevin",
    "Brian",     "Edward",   "Ronald",    "Timo",    "Tom",       "Jason",    "Jeffry",  "Ryan",    "Jacob",
    "Adam",      "Gary",     "Nicholas",  "Eric",    "Stephan",   "Jonathan", "Larry",   "Lora",    "Justin",
    "Flora",     "Scott",    "Brandon",   "Frank",   "Benjamin",  "Gregory",  "Samuel",  "Raymond", "patrick",
    "alexander", "dennis",   "jack",      "jerry",   "tyler",     "aaron",    "jose",    "henry",   "douglas",
    "nathan",    "walter",   "peter",     "kyle",    "harold",    "carl",     "jeremy",  "keith",   "roger",
    "gerald",    "ethan",    "arthur",    "terry",   "christian", "sean",     "austin",  "joe",     "noah",
    "jesse",     "albert",
};
static_assert(std::size(kBotNames) == 83);

// The whole text as a number in the current number format (the format best times are written in).
bool parseFloat(const std::string& text, float& out) {
    const char* begin = text.c_str();
    char* end = nullptr;
    out = std::strtof(begin, &end);
    if (end == begin) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == '\0';
}

std::string assetName(const engine::Material& material) {
    if (!material.name().empty()) return material.name();
    const std::string& path = material.assetPath();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

PlayerData::PlayerData() : botsNames(std::begin(kBotNames), std::end(kBotNames)) {}

void PlayerData::describe(engine::Fields& f) {
    f.field("username", username);
    f.field("nameTxt", nameTxt);
    f.field("skinMaterial", skinMaterial);
    f.field("shirtMaterial", shirtMaterial);
    f.field("shortMaterial", shortMaterial);
    f.field("botsNames", botsNames);
    f.method("UpdateLevelData", &PlayerData::UpdateLevelData);
}

void PlayerData::onCreate() {
    data = SaveSystem::LoadPlayerData();
    if (compareTag("Player"))
        GetPlayerData();
    else
        GetBotData();
}

void PlayerData::GetPlayerData() {
    username = data.shownUsername();
    auto load = [this](const std::string& name) {
        return runtime().assets().load<engine::Material>(std::string(materialFolder) + name);
    };
    skinMaterial = load(data.skinMaterialName());
    shirtMaterial = load(data.shirtMaterialName());
    shortMaterial = load(data.shortMaterialName());
    HandleMaterials* handle = getComponent<HandleMaterials>();
    if (!handle) {
        engine::Log::error("PlayerData on " + name() + ": no HandleMaterials to dress the racer");
        return;
    }
    handle->ApplieMaterials(skinMaterial, shirtMaterial, shortMaterial);
}

void PlayerData::GetBotData() {
    if (!botsNames.empty()) {
        const size_t drawn = std::size_t(engine::Random::range(0, int(botsNames.size())));
        // One draw as ever (seeded races stay the same); a name another racer of the race already
        // wears gives way to the next free one in the list.
        std::vector<std::string> taken;
        for (PlayerData* other : runtime().findObjectsOfType<PlayerData>(true))
            if (other != this && !other->username.empty()) taken.push_back(other->username);
        username = botsNames[drawn];
        for (size_t step = 0; step < botsNames.size(); ++step) {
            const std::string& candidate = botsNames[(drawn + step) % botsNames.size()];
            if (std::find(taken.begin(), taken.end(), candidate) == taken.end()) {
                username = candidate;
                break;
            }
        }
    }
    if (nameTxt) nameTxt->setText(username);
    const std::vector<MaterialPtr> materials = loadOutfitMaterials();
    if (materials.empty()) return;
    HandleMaterials* handle = getComponent<HandleMaterials>();
    if (!handle) {
        engine::Log::error("PlayerData on " + name() + ": no HandleMaterials to dress the bot");
        return;
    }
    const int count = int(materials.size());
    // Kept on the profile so the picks follow the bot onto the skin it shows at its start.
    shirtMaterial = materials[std::size_t(engine::Random::range(0, count))];
    shortMaterial = materials[std::size_t(engine::Random::range(0, count))];
    handle->ApplieMaterials(nullptr, shirtMaterial, shortMaterial);
}

// The garments of the outfit folder, in name order so a seeded run dresses bots the same way. The
// profile's default skin tone and the see-through "no garment" material are left out: a bot in either
// would look shirtless or, on a catalogue skin, show no change at all.
std::vector<PlayerData::MaterialPtr> PlayerData::loadOutfitMaterials() {
    engine::Assets& assets = runtime().assets();
    const std::filesystem::path folder = std::filesystem::path(assets.contentDir()) / materialFolder;
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            names.push_back(it->path().stem().string());
    std::sort(names.begin(), names.end());
    std::vector<MaterialPtr> materials;
    for (const std::string& n : names) {
        if (n == Data::defaultSkinMaterial) continue;
        MaterialPtr m = assets.load<engine::Material>(std::string(materialFolder) + n);
        if (m && !(m->transparent() && m->color().w <= 0.0f)) materials.push_back(m);
    }
    return materials;
}

void PlayerData::SetSkinMaterial(MaterialPtr newMatData) {
    skinMaterial = newMatData;
    if (!newMatData) return;  // nothing to name: the profile stays as saved
    data.skinMaterial = assetName(*newMatData);
    SaveSystem::SavePlayerData(data);
}

void PlayerData::SetShirtMaterial(MaterialPtr newMatData) {
    shirtMaterial = newMatData;
    if (!newMatData) return;  // nothing to name: the profile stays as saved
    data.shirtMaterial = assetName(*newMatData);
    SaveSystem::SavePlayerData(data);
}

void PlayerData::SetShortMaterial(MaterialPtr newMatData) {
    shortMaterial = newMatData;
    if (!newMatData) return;  // nothing to name: the profile stays as saved
    data.shortMaterial = assetName(*newMatData);
    SaveSystem::SavePlayerData(data);
}

void PlayerData::UpdateLevelData(const std::string& newLastLevel) {
    const std::optional<int> next = Data::levelNumber(newLastLevel);
    if (!next) {
        engine::Log::warning("UpdateLevelData: \"" + newLastLevel + "\" is no level number");
        return;
    }
    const int last = data.unlockedLevel();
    if (*next <= last) {
        // Text that is no number is written as the level it was read as, so it is fixed from now on.
        if (data.lastLevel && !Data::levelNumber(data.lastLevel)) {
            data.lastLevel = std::to_string(last);
            SaveSystem::SavePlayerData(data);
        }
        return;
    }
    data.lastLevel = newLastLevel;
    data.levelsUnlocked.add(LevelItemData("0"));
    SaveSystem::SavePlayerData(data);
}

void PlayerData::UpdateLevelItemDataTime(int lvl, float time) {
    LevelItemData* entry = data.levelsUnlocked.find(std::int64_t(lvl) - 1);
    float best = 0;
    if (!entry || !parseFloat(entry->GetBestTime(), best)) {
        engine::Log::warning("UpdateLevelItemDataTime: no readable entry for level " + std::to_string(lvl));
        return;
    }
    if (time < best || best == 0) {
        entry->SetBestTime(time);
        SaveSystem::SavePlayerData(data);
    }
}
