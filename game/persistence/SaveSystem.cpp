#include "game/persistence/SaveSystem.h"

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveEncoder.h"
#include "game/persistence/SaveFile.h"

namespace {

std::string& simpleName() {
    static std::string name = "GameScripts";
    return name;
}

}  // namespace

std::string SaveSystem::saveFolder() {
    // Follows the data path if a host changes it; for one data path it is computed once.
    static std::string dataPath;
    static std::string folder;
    const std::string& current = engine::DataPath::persistentDataPath();
    if (folder.empty() || dataPath != current) {
        dataPath = current;
        folder = current + "/Brindlemoor";
    }
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        if (ec) engine::Log::error("Cannot create save folder " + folder + ": " + ec.message());
    }
    return folder;
}

std::string SaveSystem::playerSaveFile() { return saveFolder() + "/PlayerData.saved"; }

const std::string& SaveSystem::librarySimpleName() { return simpleName(); }
void SaveSystem::setLibrarySimpleName(std::string name) { simpleName() = std::move(name); }
std::string SaveSystem::libraryName() { return SaveEncoder::libraryName(simpleName()); }

bool SaveSystem::writeFile(const std::string& path, const SavedRecord& record) {
    const std::vector<std::uint8_t> bytes = SaveEncoder::encode(record, libraryName());
    std::string error;
    if (SaveFile::write(path, bytes, error)) return true;
    engine::Log::error("Save failed, previous file kept: " + error);
    return false;
}

std::optional<SavedRecord> SaveSystem::readFile(const std::string& path) {
    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes = SaveFile::read(path, maxFileBytes, error);
    if (!bytes) {
        engine::Log::warning("Save file unreadable: " + error);
        return std::nullopt;
    }
    NrbfResult<SavedRecord> record = SaveDecoder::decode(*bytes);
    if (!record) {
        engine::Log::warning("Save file unreadable: " + path + ": " + record.error().message());
        return std::nullopt;
    }
    return std::move(record.value());
}

void SaveSystem::saveRecord(const SavedRecord& record, const std::string& fileName) {
    const std::string path = saveFolder() + fileName;
    engine::Log::info(std::string("Save data ") + savedTypeName(record));
    writeFile(path, record);
}

std::optional<SavedRecord> SaveSystem::LoadData(const std::string& fileName) {
    const std::string path = saveFolder() + fileName;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        engine::Log::warning("Save file not found");
        return std::nullopt;
    }
    return readFile(path);
}

void SaveSystem::SavePlayerData(const Data& playerData) { writeFile(playerSaveFile(), playerData); }

void SaveSystem::SaveNewPlayerData() { SavePlayerData(Data()); }

Data SaveSystem::LoadPlayerData() {
    const std::string path = playerSaveFile();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        engine::Log::info("doesn't exist PlayerData");
        SaveNewPlayerData();
    }
    std::optional<SavedRecord> record = readFile(path);
    if (record)
        if (Data* data = std::get_if<Data>(&*record)) return std::move(*data);
    return Data();
}
