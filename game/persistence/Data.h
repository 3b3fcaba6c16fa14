#pragma once
#include <string>

#include "game/persistence/LevelItemData.h"
#include "game/persistence/StoredList.h"
#include "game/persistence/StoredText.h"

// The player's profile as the player save file holds it. Members are in file order; a text member may
// be null (see StoredText), and the game then uses that member's default below.
class Data {
public:
    static constexpr const char* typeName = "Data";
    static constexpr const char* defaultUsername = "username";
    static constexpr const char* defaultSkinMaterial = "PlayerMainMaterial";
    static constexpr const char* defaultClothMaterial = "TottalyTransparent";  // shirt and shorts
    static constexpr const char* defaultLastLevel = "1";

    // The profile of a fresh install: default name and outfit, level 1 unlocked without a best time.
    Data();
    Data(StoredText username, StoredText skinMaterial, StoredText shirtMaterial, StoredText shortMaterial,
         StoredText lastLevel, StoredList<LevelItemData> levelsUnlocked);

    StoredText username;
    StoredText skinMaterial;
    StoredText shirtMaterial;
    StoredText shortMaterial;
    StoredText lastLevel;
    StoredList<LevelItemData> levelsUnlocked;

    // The members as the game uses them: a null one gives its default.
    std::string shownUsername() const { return username.value_or(defaultUsername); }
    std::string skinMaterialName() const { return skinMaterial.value_or(defaultSkinMaterial); }
    std::string shirtMaterialName() const { return shirtMaterial.value_or(defaultClothMaterial); }
    std::string shortMaterialName() const { return shortMaterial.value_or(defaultClothMaterial); }
    // The highest unlocked level: lastLevel when it is a plain decimal number, otherwise (null or
    // damaged text) the level the entry list reaches, at least 1.
    int unlockedLevel() const;
    // A level number written as plain decimal digits (no sign, blanks or exponent, within int range);
    // nothing for any other text or a null.
    static std::optional<int> levelNumber(const StoredText& text);

    bool operator==(const Data&) const = default;
};
