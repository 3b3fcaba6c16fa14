#include "game/persistence/Data.h"

#include <utility>

Data::Data()
    : username("username"),
      skinMaterial("PlayerMainMaterial"),
      shirtMaterial("TottalyTransparent"),
      shortMaterial("TottalyTransparent"),
      lastLevel("1") {
    levelsUnlocked.add(LevelItemData("0"));
}

Data::Data(std::string username, std::string skinMaterial, std::string shirtMaterial, std::string shortMaterial,
           std::string lastLevel, StoredList<LevelItemData> levelsUnlocked)
    : username(std::move(username)),
      skinMaterial(std::move(skinMaterial)),
      shirtMaterial(std::move(shirtMaterial)),
      shortMaterial(std::move(shortMaterial)),
      lastLevel(std::move(lastLevel)),
      levelsUnlocked(std::move(levelsUnlocked)) {}
