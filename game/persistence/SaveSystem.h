#pragma once
#include <optional>
#include <string>
#include <type_traits>

#include "game/persistence/Data.h"
#include "game/persistence/SavedRecord.h"

// Owns the save folder and every binary file of the game. Nothing the player saved is lost to a bad
// file or a failed write:
// - Files are read whole and written through a temporary file renamed over the old one, so a crash or
//   a full disk never leaves a half-written save. Temporary files of a killed save are removed by
//   StartUp.
// - Before a save replaces a file that reads as the same record, that file is kept beside it as
//   "<file>.backup".
// - A file that cannot be read or holds another record (or is a folder, a pipe, a device) is never
//   overwritten: it is renamed to "<file>.damaged-<date>-<time>" and its backup, when that reads,
//   takes its place. SaveNotices tells the player which.
// - A save that fails is logged and told to the player; the record stays in memory, later loads of
//   that file get it, and every later save tries to write it again.
// Main thread only.
class SaveSystem {
public:
    // The persistent data path joined with "/Brindlemoor"; created when asked for if missing.
    static std::string saveFolder();
    // "PlayerData.saved" inside the save folder.
    static std::string playerSaveFile();
    static std::string backupOf(const std::string& path) { return path + ".backup"; }

    // Writes `data` to the save folder's path with `fileName` appended directly (no separator), after
    // logging "Save data " and the record's stored type name.
    template <class T>
    static void SaveData(const T& data, const std::string& fileName) {
        static_assert(std::is_constructible_v<SavedRecord, const T&>, "not a saved record");
        saveRecord(SavedRecord(data), fileName);
    }
    // The root record of that file, whichever it is; nothing (after a warning) when it is missing or
    // cannot be read and has no backup that can.
    static std::optional<SavedRecord> LoadData(const std::string& fileName);
    // The same for a file that must hold a T: one holding another record is treated as unreadable.
    template <class T>
    static std::optional<T> LoadRecord(const std::string& fileName) {
        std::optional<SavedRecord> record = loadNamed(fileName, T::typeName);
        const T* found = record ? std::get_if<T>(&*record) : nullptr;
        return found ? std::optional<T>(*found) : std::nullopt;
    }

    static void SavePlayerData(const Data& playerData);
    // The player's profile; writes a default one first when there is none, and falls back to the
    // default record when the file and its backup cannot be read.
    static Data LoadPlayerData();

    // Once per run, before the first load: removes what killed saves left behind and reads the player
    // save file, so that a file that cannot be read is dealt with, and told, on the home screen.
    static void StartUp();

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
    static std::optional<SavedRecord> loadNamed(const std::string& fileName, const char* expectedType);
};
