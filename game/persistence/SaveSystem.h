#pragma once
#include <optional>
#include <string>
#include <type_traits>

#include "game/persistence/Data.h"
#include "game/persistence/SavedRecord.h"

// Owns the save folder and every binary file of the game. Files are read whole and written through a
// temporary file renamed over the old one, so a crash or a full disk never leaves a half-written save:
// a failed write logs the error and keeps the previous file. Main thread only.
class SaveSystem {
public:
    // The persistent data path joined with "/Brindlemoor"; created when asked for if missing.
    static std::string saveFolder();
    // "PlayerData.saved" inside the save folder.
    static std::string playerSaveFile();

    // Writes `data` to the save folder's path with `fileName` appended directly (no separator), after
    // logging "Save data " and the record's stored type name.
    template <class T>
    static void SaveData(const T& data, const std::string& fileName) {
        static_assert(std::is_constructible_v<SavedRecord, const T&>, "not a saved record");
        saveRecord(SavedRecord(data), fileName);
    }
    // The root record of that file; nothing (after a warning) when it is missing or unreadable.
    static std::optional<SavedRecord> LoadData(const std::string& fileName);

    static void SavePlayerData(const Data& playerData);
    // The player's profile; writes a default one first when there is none, and falls back to the
    // default record when the file cannot be read (the file itself is left until the next save).
    static Data LoadPlayerData();

    // The simple name of the game library that the files name (default "GameScripts"); a build that
    // must read another build's files uses that build's name.
    static const std::string& librarySimpleName();
    static void setLibrarySimpleName(std::string name);
    static std::string libraryName();

    // Files larger than this are refused unread.
    static constexpr std::size_t maxFileBytes = 8u << 20;

private:
    static void SaveNewPlayerData();
    static void saveRecord(const SavedRecord& record, const std::string& fileName);
    static bool writeFile(const std::string& path, const SavedRecord& record);
    static std::optional<SavedRecord> readFile(const std::string& path);
};
