#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/persistence/SavedRecord.h"

// Writes a record as the one root object of an MS-NRBF stream, in the record order the game's files
// have always had (header, library, root class, then the objects it refers to in the order met).
// Each record has a writer of its own that lays its bytes out directly into one buffer.
class SaveEncoder {
public:
    // The game library's full display name for a simple name such as "GameScripts".
    static std::string libraryName(const std::string& simpleName);
    // The stored type name of the profile's level list for a library name.
    static std::string levelListTypeName(const std::string& libraryName);

    static std::vector<std::uint8_t> encode(const Data& data, const std::string& libraryName);
    static std::vector<std::uint8_t> encode(const GameData::SettingData& data,
                                            const std::string& libraryName);
    static std::vector<std::uint8_t> encode(const GameData::PlayerData& data, const std::string& libraryName);
    static std::vector<std::uint8_t> encode(const SavedRecord& record, const std::string& libraryName);

    // The same bytes through the general record writer (NrbfWriter); kept as the reference the
    // record-specific writer above is checked and measured against.
    static std::vector<std::uint8_t> encodeGeneric(const SavedRecord& record, const std::string& libraryName);
};
