// vaultrun-save: shows a save file as JSON, or writes one from JSON.
//   vaultrun-save dump FILE    prints the record as one JSON object
//   vaultrun-save write FILE   reads such an object on standard input and writes the record
// "type" is "Data", "SettingData" or "PlayerData"; the other fields are the record's members, with
// "levelsUnlocked" as the list of best times. A text member the file holds as a null reference is
// JSON null, and JSON null is written back as one.
// Exit 0 on success, 1 with a one-line reason on a bad file or bad JSON, 2 on wrong usage.
#include <cstdio>
#include <iostream>
#include <iterator>
#include <limits>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "game/persistence/SaveDecoder.h"
#include "game/persistence/SaveEncoder.h"
#include "game/persistence/SaveFile.h"
#include "game/persistence/SaveSystem.h"

namespace {

using Json = nlohmann::ordered_json;

// Carries a save record between its binary file and JSON, in both directions. dump reads the file,
// decodes it and prints what toJson makes of the record; write parses standard input, lets
// fromJson build the record, then encodes and stores it. The helpers under fromJson throw BadInput
// with a reason, which write reports as it does the JSON library's own errors. The target file is
// not touched until the whole input has been accepted and encoded.
struct BadInput {
    std::string reason;
};

// Tests whether a text is present, not whether it has characters, so an empty string stays "" and
// does not turn into null.
Json textJson(const StoredText& text) {
    return text ? Json(*text) : Json(nullptr);
}

// The ordered JSON type keeps fields in the order they are assigned, so that order is the order of
// the output. The names must match the sets given to requireKeys in fromJson, or write would
// refuse what dump printed.
Json toJson(const SavedRecord& record) {
    Json j;
    if (const auto* d = std::get_if<Data>(&record)) {
        j["type"] = Data::typeName;
        j["username"] = textJson(d->username);
        j["skinMaterial"] = textJson(d->skinMaterial);
        j["shirtMaterial"] = textJson(d->shirtMaterial);
        j["shortMaterial"] = textJson(d->shortMaterial);
        j["lastLevel"] = textJson(d->lastLevel);
        // Made an array before the loop so that a record without levels prints [] and not null.
        j["levelsUnlocked"] = Json::array();
        for (const LevelItemData& item : d->levelsUnlocked)
            j["levelsUnlocked"].push_back(textJson(item.storedBestTime()));
    } else if (const auto* s = std::get_if<GameData::SettingData>(&record)) {
        j["type"] = "SettingData";
        j["isBgm"] = s->isBgm;
        j["isSfx"] = s->isSfx;
        j["skybox"] = s->skybox;
        j["enviroment"] = s->enviroment;
    } else {
        const auto& p = std::get<GameData::PlayerData>(record);
        j["type"] = "PlayerData";
        j["money"] = p.money;
        j["currentSkin"] = textJson(p.currentSkin);
        j["currentWeapon"] = textJson(p.currentWeapon);
    }
    return j;
}

// Demands exactly the given fields. Unknown ones are looked for first, so "mony" in place of
// "money" is reported as the misspelling it is. It has to run before text, flag and int32, because
// indexing a const JSON object with an absent key is undefined.
void requireKeys(const Json& j, const std::set<std::string>& keys) {
    for (const auto& [key, value] : j.items())
        if (!keys.count(key)) throw BadInput{"unknown field \"" + key + "\""};
    for (const std::string& key : keys)
        if (!j.contains(key)) throw BadInput{"missing field \"" + key + "\""};
}

// The what argument opens the error message; it is a quoted field name or, for list entries, a
// phrase.
StoredText textValue(const Json& v, const std::string& what) {
    if (v.is_null()) return std::nullopt;
    if (!v.is_string()) throw BadInput{what + " must be a string or null"};
    return v.get<std::string>();
}

StoredText text(const Json& j, const char* key) {
    return textValue(j[key], std::string("\"") + key + "\"");
}

bool flag(const Json& j, const char* key) {
    if (!j[key].is_boolean()) throw BadInput{std::string("\"") + key + "\" must be true or false"};
    return j[key].get<bool>();
}

// Accepts whole numbers only; 1.0 is parsed as a floating-point value and refused.
std::int32_t int32(const Json& j, const char* key) {
    const Json& v = j[key];
    if (!v.is_number_integer()) throw BadInput{std::string("\"") + key + "\" must be an integer"};
    // Large positive values are compared as unsigned, because 18446744073709551615 read as a
    // signed 64-bit number would be -1 and pass the range check.
    if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max())
                               : (v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                                  v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()))
        throw BadInput{std::string("\"") + key + "\" is outside the 32-bit range"};
    return std::int32_t(v.get<std::int64_t>());
}

SavedRecord fromJson(const Json& j) {
    if (!j.is_object()) throw BadInput{"expected a JSON object"};
    // The type is settled first because it decides which fields are required.
    if (!j.contains("type") || !j["type"].is_string()) throw BadInput{"missing \"type\""};
    const std::string type = j["type"].get<std::string>();
    if (type == Data::typeName) {
        requireKeys(j, {"type", "username", "skinMaterial", "shirtMaterial", "shortMaterial", "lastLevel",
                        "levelsUnlocked"});
        Data d(text(j, "username"), text(j, "skinMaterial"), text(j, "shirtMaterial"), text(j, "shortMaterial"),
               text(j, "lastLevel"), {});
        if (!j["levelsUnlocked"].is_array()) throw BadInput{"\"levelsUnlocked\" must be an array"};
        for (const Json& t : j["levelsUnlocked"])
            d.levelsUnlocked.add(LevelItemData(textValue(t, "each of \"levelsUnlocked\"")));
        return d;
    }
    // Both the short name that toJson prints and the record's own typeName are accepted.
    if (type == "SettingData" || type == GameData::SettingData::typeName) {
        requireKeys(j, {"type", "isBgm", "isSfx", "skybox", "enviroment"});
        // The values are matched by position, so their order must follow the members of the
        // record.
        return GameData::SettingData{flag(j, "isBgm"), flag(j, "isSfx"), int32(j, "skybox"), int32(j, "enviroment")};
    }
    if (type == "PlayerData" || type == GameData::PlayerData::typeName) {
        requireKeys(j, {"type", "money", "currentSkin", "currentWeapon"});
        return GameData::PlayerData{int32(j, "money"), text(j, "currentSkin"), text(j, "currentWeapon")};
    }
    throw BadInput{"unknown type \"" + type + "\""};
}

int fail(const std::string& reason) {
    std::cerr << "vaultrun-save: " << reason << "\n";
    return 1;
}

int dump(const std::string& path) {
    std::string error;
    auto bytes = SaveFile::read(path, SaveSystem::maxFileBytes, error);
    if (!bytes) return fail(error);
    // Decoding can fail on any file that is not a save, so the result is tested before its value
    // is taken.
    NrbfResult<SavedRecord> record = SaveDecoder::decode(*bytes);
    if (!record) return fail(path + ": not a save file (" + record.error().message() + ")");
    std::cout << toJson(record.value()).dump() << "\n";
    // Flushing here brings out a failed write, such as one to a full disk, while the exit code can
    // still report it.
    return std::cout.flush() ? 0 : fail("cannot write to standard output");
}

int write(const std::string& path) {
    // Reads all of standard input, white space included. The braces keep the line from being
    // parsed as a function declaration.
    const std::string input{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
    SavedRecord record;
    try {
        record = fromJson(Json::parse(input));
    } catch (const Json::exception& e) {
        // Syntax errors, including empty input, end here. BadInput does not derive from a standard
        // exception, so it needs the handler of its own below.
        return fail(std::string("bad JSON: ") + e.what());
    } catch (const BadInput& e) {
        return fail("bad JSON: " + e.reason);
    }
    const std::vector<std::uint8_t> bytes = SaveEncoder::encode(record, SaveSystem::libraryName());
    std::string error;
    if (!SaveFile::write(path, bytes, error)) return fail(error);
    return 0;
}

int usage() {
    std::cerr << "usage: vaultrun-save dump FILE | vaultrun-save write FILE < record.json\n";
    return 2;
}

}  // namespace

// Exactly one command and one file are accepted; anything else gets the usage text and exit code
// 2.
int main(int argc, char** argv) {
    if (argc != 3) return usage();
    const std::string command = argv[1];
    if (command == "dump") return dump(argv[2]);
    if (command == "write") return write(argv[2]);
    return usage();
}
