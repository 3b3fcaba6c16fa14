/*
 * Loads and saves the game's records as whole files. A save encodes the record, lets makeRoom turn
 * the current file into the backup or move it away, and only then writes; afterwards it retries
 * the other files that failed before. A load takes a record still waiting to be written first,
 * then the file, then its backup. Both directions share the map in unsaved(), and what happens to
 * a file on the way is passed to SaveNotices.
 */
#include "game/persistence/SaveSystem.h"

#include <filesystem>
#include <map>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/persistence/Constant.h"
#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveEncoder.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveNotices.h"

namespace {

constexpr const char* kPlayerSaveName = "PlayerData.saved";

std::string& simpleName() {
    static std::string name = "GameScripts";
    return name;
}

// Records whose latest save failed, by path: newer than the files, so loads get them. They belong to
// one data path, like the notices.
std::map<std::string, SavedRecord>& unsaved() {
    static std::string dataPath;
    static std::map<std::string, SavedRecord> records;
    // Tested on every call, so after a change of data path no load returns, and no save retries, a
    // record that belongs to the former one.
    if (dataPath != engine::DataPath::persistentDataPath()) {
        dataPath = engine::DataPath::persistentDataPath();
        records.clear();
    }
    return records;
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// How the player knows the file.
std::string subjectOf(const std::string& path) {
    // The slash makes this a match on the whole file name. The other two are matched as bare
    // endings, because saveRecord joins the folder and the file name without a separator.
    if (endsWith(path, std::string("/") + kPlayerSaveName)) return "Your progress";
    if (endsWith(path, Constant::SETTING_DATA_FILE)) return "Your settings";
    if (endsWith(path, Constant::PLAYER_DATA_FILE)) return "Your skin and weapon choice";
    return "The save file " + nameOf(path);
}

// `record` and `bytes` are filled together and only on success; otherwise `error` holds the cause.
// The bytes are kept so that loadPath can put a backup in place unchanged, without encoding it
// again.
struct ReadOutcome {
    std::optional<SavedRecord> record;
    std::vector<std::uint8_t> bytes;
    std::string error;
};

// The record in `path` when it reads and (with `expectedType`) is of that type.
ReadOutcome readRecord(const std::string& path, const char* expectedType) {
    ReadOutcome out;
    std::optional<std::vector<std::uint8_t>> bytes =
        SaveFile::read(path, SaveSystem::maxFileBytes, out.error);
    if (!bytes) return out;
    NrbfResult<SavedRecord> record = SaveDecoder::decode(*bytes);
    if (!record) {
        out.error = path + ": " + record.error().message();
        return out;
    }
    // Held as a std::string so that the comparison below looks at the characters; two plain
    // pointers would be compared by address.
    const std::string found = savedTypeName(record.value());
    if (expectedType && found != expectedType) {
        out.error = path + " holds a " + found + ", not a " + expectedType;
        return out;
    }
    out.record = std::move(record.value());
    out.bytes = std::move(*bytes);
    return out;
}

// Sets an unreadable file aside under its damaged name; the name, or nothing when it has to stay.
std::optional<std::string> setAside(const std::string& path) {
    std::string error;
    std::optional<std::string> kept = SaveFile::moveAside(path, error);
    if (kept)
        engine::Log::warning("Kept the unreadable " + path + " as " + *kept);
    else
        engine::Log::error("Cannot set the unreadable " + path + " aside, so it is not replaced: " + error);
    return kept;
}

// The file's record; when the file cannot be read, the backup's, after the file is set aside and the
// backup copied into its place. `missing` says that neither was there.
std::optional<SavedRecord> loadPath(const std::string& path, const char* expectedType, bool& missing) {
    missing = false;
    // A waiting record of another type than the one asked for is passed over, and the file on disk
    // is read instead.
    auto pending = unsaved().find(path);
    if (pending != unsaved().end() &&
        (!expectedType || savedTypeName(pending->second) == std::string(expectedType)))
        return pending->second;

    const std::string subject = subjectOf(path);
    const std::string backup = SaveSystem::backupOf(path);
    std::optional<std::string> backupKept;  // where an unreadable backup went
    // Called only after `path` was found empty or its file was moved away, so the write below does
    // not replace an unreadable file. If that write fails, the record read from the backup is
    // still returned and only the log mentions it.
    auto restore = [&]() -> std::optional<SavedRecord> {
        if (!SaveFile::present(backup)) return std::nullopt;
        ReadOutcome fromBackup = readRecord(backup, expectedType);
        if (!fromBackup.record) {
            engine::Log::warning("Save backup unreadable: " + fromBackup.error);
            backupKept = setAside(backup);  // a later save would otherwise replace it
            return std::nullopt;
        }
        std::string error;
        if (!SaveFile::write(path, fromBackup.bytes, error))
            engine::Log::error("Cannot put the backup back in place of " + path + ": " + error);
        return fromBackup.record;
    };

    if (!SaveFile::present(path)) {
        const bool hadBackup = SaveFile::present(backup);
        std::optional<SavedRecord> record = restore();
        if (record) {
            engine::Log::warning("Save file missing, its backup is used: " + path);
            SaveNotices::recovered(subject + " was missing, so the last good copy is used.");
        } else if (backupKept) {
            SaveNotices::recovered(subject +
                                   " was missing and its last copy could not be read, so it starts "
                                   "afresh. The unreadable copy is kept as " +
                                   nameOf(*backupKept) + ".");
        }
        // True only when a fresh file may be started: no record was found, and there was either no
        // backup or an unreadable one that has been moved away. An unreadable backup that could
        // not be moved leaves this false, so LoadPlayerData writes no default file.
        missing = !record && (!hadBackup || backupKept);
        return record;
    }
    ReadOutcome read = readRecord(path, expectedType);
    if (read.record) return read.record;
    engine::Log::warning("Save file unreadable: " + read.error);
    const std::optional<std::string> kept = setAside(path);
    // Returning before restore() matters here: the unreadable file is still at `path`, and
    // restore() would write the backup over it.
    if (!kept) return std::nullopt;
    const std::string keptAs = " The unreadable file is kept as " + nameOf(*kept) + ".";
    std::optional<SavedRecord> record = restore();
    if (record)
        SaveNotices::recovered(subject + " could not be read, so the last good copy is used." + keptAs);
    else
        SaveNotices::recovered(subject +
                               " could not be read and there is no good copy, so it starts afresh." + keptAs);
    return record;
}

// Before a save replaces the file: a good one becomes the backup, anything else is set aside.
bool makeRoom(const std::string& path, const SavedRecord& record, std::string& error, std::string& reason) {
    if (!SaveFile::present(path)) return true;
    // The type asked for is that of the record being saved, so a file that decodes but holds
    // another record is set aside and does not become the backup.
    ReadOutcome current = readRecord(path, savedTypeName(record));
    if (current.record) {
        std::string backupError;
        // The backup is a copy, so the good file stays at `path` until SaveFile::write renames the
        // new one over it. Failing to make the copy only warns, and the save goes on.
        if (!SaveFile::keepAsBackup(path, SaveSystem::backupOf(path), backupError))
            engine::Log::warning("No backup kept of " + path + ": " + backupError);
        return true;
    }
    engine::Log::warning("Save file unreadable: " + current.error);
    const std::optional<std::string> kept = setAside(path);
    if (!kept) {
        // `error` is the full sentence for the log, while `reason` is the short cause that
        // writePath puts in brackets in the player's notice.
        error = "the unreadable " + path + " cannot be set aside";
        reason = "the file there cannot be read or moved";
        return false;
    }
    SaveNotices::recovered(subjectOf(path) + " on disk could not be read; it is kept as " + nameOf(*kept) +
                           " and a new file is written.");
    return true;
}

bool writePath(const std::string& path, const SavedRecord& record) {
    const std::vector<std::uint8_t> bytes = SaveEncoder::encode(record, SaveSystem::libraryName());
    std::string error, reason;
    // makeRoom must come first: when it cannot move an unreadable file it returns false, and the
    // write that would replace that file is skipped. Whichever of the two fails has set the texts
    // used below.
    if (makeRoom(path, record, error, reason) && SaveFile::write(path, bytes, error, &reason)) {
        // Both the waiting record and its notice go, so the next load reads the file again and the
        // failure is no longer reported.
        unsaved().erase(path);
        SaveNotices::saved(path);
        return true;
    }
    engine::Log::error("Save failed, previous file kept: " + error);
    // A newer record takes the place of one that failed earlier for the same path, so a retry
    // writes the latest state only.
    unsaved().insert_or_assign(path, record);
    SaveNotices::saveFailed(path, subjectOf(path) + " could not be saved (" + reason + ").");
    return false;
}

// Writes the record, then tries again every other file whose save failed before.
void save(const std::string& path, const SavedRecord& record) {
    writePath(path, record);
    // A copy is walked because writePath erases entries from the map itself, which would
    // invalidate the loop's iterator. The path just written is skipped, so each file is tried once
    // per save.
    const std::map<std::string, SavedRecord> others = unsaved();
    for (const auto& [otherPath, otherRecord] : others)
        if (otherPath != path) writePath(otherPath, otherRecord);
}

// A lastLevel that is no number is read as the level the entries reach; said once per text and data path.
void warnOfOddLevel(const Data& data) {
    static std::string warned;
    // A null lastLevel is passed over without a warning, like one that is a level number.
    if (!data.lastLevel || Data::levelNumber(data.lastLevel)) return;
    const std::string key = engine::DataPath::persistentDataPath() + '\n' + *data.lastLevel;
    if (warned == key) return;
    warned = key;
    engine::Log::warning("Player save: lastLevel \"" + *data.lastLevel + "\" is no level number; level " +
                         std::to_string(data.unlockedLevel()) + " is used");
}

}  // namespace

std::string SaveSystem::saveFolder() {
    // Follows the data path if a host changes it; for one data path it is computed once.
    static std::string dataPath;
    static std::string folder;
    const std::string& current = engine::DataPath::persistentDataPath();
    // The test for an empty folder covers the first call, when an empty data path would otherwise
    // equal the initial value and leave the folder unset.
    if (folder.empty() || dataPath != current) {
        dataPath = current;
        folder = current + "/Brindlemoor";
    }
    std::error_code ec;
    // Looked for on every call, so a folder deleted while the game runs is made again. When that
    // fails the path is returned all the same, and the read or write that follows meets the error
    // itself.
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) engine::Log::error("Cannot create save folder " + folder + ": " + ec.message());
    }
    return folder;
}

std::string SaveSystem::playerSaveFile() {
    return saveFolder() + "/" + kPlayerSaveName;
}

const std::string& SaveSystem::librarySimpleName() { return simpleName(); }
void SaveSystem::setLibrarySimpleName(std::string name) { simpleName() = std::move(name); }
std::string SaveSystem::libraryName() { return SaveEncoder::libraryName(simpleName()); }

void SaveSystem::saveRecord(const SavedRecord& record, const std::string& fileName) {
    // With a file name "abc" this gives "<data path>/Brindlemoorabc", which lies beside the save
    // folder and not in it. StartUp relies on the same rule when it looks for leftovers.
    const std::string path = saveFolder() + fileName;
    engine::Log::info(std::string("Save data ") + savedTypeName(record));
    save(path, record);
}

std::optional<SavedRecord> SaveSystem::loadNamed(const std::string& fileName, const char* expectedType) {
    bool missing = false;
    std::optional<SavedRecord> record = loadPath(saveFolder() + fileName, expectedType, missing);
    if (missing) engine::Log::warning("Save file not found");
    return record;
}

std::optional<SavedRecord> SaveSystem::LoadData(const std::string& fileName) {
    // A null type accepts whichever record the file holds.
    return loadNamed(fileName, nullptr);
}

void SaveSystem::SavePlayerData(const Data& playerData) {
    save(playerSaveFile(), playerData);
}

void SaveSystem::SaveNewPlayerData() { SavePlayerData(Data()); }

Data SaveSystem::LoadPlayerData() {
    const std::string path = playerSaveFile();
    bool missing = false;
    std::optional<SavedRecord> record = loadPath(path, Data::typeName, missing);
    if (missing) {
        engine::Log::info("doesn't exist PlayerData");
        // The default is saved and then loaded like any other file. If the save failed, the second
        // load gets the same record from unsaved(), so the caller has a profile either way.
        SaveNewPlayerData();
        record = loadPath(path, Data::typeName, missing);
    }
    if (const Data* data = record ? std::get_if<Data>(&*record) : nullptr) {
        warnOfOddLevel(*data);
        return *data;
    }
    // Reached when the file could not be read and no backup helped, which does not count as
    // missing. Nothing is written in that case; once the bad file has been moved away, a later
    // load finds the place empty and writes the default then.
    return Data();
}

void SaveSystem::StartUp() {
    const std::string folder = saveFolder();
    const std::string dataPath = engine::DataPath::persistentDataPath();
    // Adds the backup's name for each name given, so one name becomes "PlayerData.saved" and
    // "PlayerData.saved.backup". The count is taken before the loop because the list grows inside
    // it.
    auto withBackups = [](std::vector<std::string> names) {
        for (std::size_t i = 0, n = names.size(); i < n; ++i) names.push_back(backupOf(names[i]));
        return names;
    };
    const std::string base = nameOf(folder);
    std::vector<std::string> removed = SaveFile::removeLeftovers(folder, withBackups({kPlayerSaveName}));
    // The settings and player choice files have the folder's name as the start of their own and
    // lie in the data path, so they need a second pass there.
    for (std::string& name : SaveFile::removeLeftovers(
             dataPath, withBackups({base + Constant::SETTING_DATA_FILE, base + Constant::PLAYER_DATA_FILE})))
        removed.push_back(std::move(name));
    for (const std::string& name : removed)
        engine::Log::info("Removed " + name + ", left by a save that was cut short");

    bool missing = false;
    // Loaded for what loadPath does on the way: setting a bad file aside, restoring the backup and
    // recording the notice. The record itself is only checked for an odd level, and a missing file
    // is not created here.
    std::optional<SavedRecord> record = loadPath(playerSaveFile(), Data::typeName, missing);
    if (const Data* data = record ? std::get_if<Data>(&*record) : nullptr) warnOfOddLevel(*data);
}
