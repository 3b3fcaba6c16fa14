#include "game/persistence/SaveEncoder.h"

#include "game/persistence/NrbfWriter.h"

namespace {

NrbfMemberInfo stringMember(const char* name) { return {name, NrbfBinaryType::String, {}, {}, 0}; }
NrbfMemberInfo primitiveMember(const char* name, NrbfPrimitiveType type) {
    return {name, NrbfBinaryType::Primitive, type, {}, 0};
}

// A text member: its string (shared by value), or a null reference for a null one, as the platform's
// writer leaves it.
void text(NrbfWriter& w, const StoredText& value) {
    if (value)
        w.stringValue(*value);
    else
        w.nulls(1);
}

// Header and library; returns the library id. The root always gets id 1.
std::int32_t begin(NrbfWriter& w, const std::string& libraryName) {
    const std::int32_t rootId = w.nextId();
    w.header(rootId);
    const std::int32_t libraryId = w.nextId();
    w.library(libraryId, libraryName);
    return libraryId;
}

}  // namespace

std::string SaveEncoder::libraryName(const std::string& simpleName) {
    return simpleName + ", Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
}

std::string SaveEncoder::levelListTypeName(const std::string& libraryName) {
    return std::string("System.Collections.Generic.List`1[[") + LevelItemData::typeName + ", " + libraryName + "]]";
}

std::vector<std::uint8_t> SaveEncoder::encode(const Data& data, const std::string& libraryName) {
    NrbfWriter w;
    const std::int32_t lib = begin(w, libraryName);
    const std::string listType = levelListTypeName(libraryName);
    w.classWithMembersAndTypes(1, Data::typeName,
                               {stringMember("username"), stringMember("skinMaterial"), stringMember("shirtMaterial"),
                                stringMember("shortMaterial"), stringMember("lastLevel"),
                                {"levelsUnlocked", NrbfBinaryType::SystemClass, {}, listType, 0}},
                               false, lib);
    text(w, data.username);
    text(w, data.skinMaterial);
    text(w, data.shirtMaterial);
    text(w, data.shortMaterial);
    text(w, data.lastLevel);
    const std::int32_t listId = w.nextId();
    w.reference(listId);

    const StoredList<LevelItemData>& levels = data.levelsUnlocked;
    w.classWithMembersAndTypes(listId, listType,
                               {{"_items", NrbfBinaryType::Class, {}, std::string(LevelItemData::typeName) + "[]", lib},
                                primitiveMember("_size", NrbfPrimitiveType::Int32),
                                primitiveMember("_version", NrbfPrimitiveType::Int32)},
                               true, 0);
    const std::int32_t arrayId = w.nextId();
    w.reference(arrayId);
    w.int32(levels.size());
    w.int32(levels.version());

    w.classArray(arrayId, levels.capacity(), LevelItemData::typeName, lib);
    std::vector<std::int32_t> itemIds;
    itemIds.reserve(std::size_t(levels.size()));
    for (std::int32_t i = 0; i < levels.size(); ++i) {
        itemIds.push_back(w.nextId());
        w.reference(itemIds.back());
    }
    w.nulls(levels.capacity() - levels.size());

    for (std::size_t i = 0; i < itemIds.size(); ++i) {
        if (i == 0)
            w.classWithMembersAndTypes(itemIds[0], LevelItemData::typeName, {stringMember("bestTime")}, false, lib);
        else
            w.classWithId(itemIds[i], itemIds[0]);
        text(w, levels[i].storedBestTime());
    }
    w.messageEnd();
    return w.take();
}

std::vector<std::uint8_t> SaveEncoder::encode(const GameData::SettingData& data, const std::string& libraryName) {
    NrbfWriter w;
    const std::int32_t lib = begin(w, libraryName);
    w.classWithMembersAndTypes(1, GameData::SettingData::typeName,
                               {primitiveMember("isBgm", NrbfPrimitiveType::Boolean),
                                primitiveMember("isSfx", NrbfPrimitiveType::Boolean),
                                primitiveMember("skybox", NrbfPrimitiveType::Int32),
                                primitiveMember("enviroment", NrbfPrimitiveType::Int32)},
                               false, lib);
    w.boolean(data.isBgm);
    w.boolean(data.isSfx);
    w.int32(data.skybox);
    w.int32(data.enviroment);
    w.messageEnd();
    return w.take();
}

std::vector<std::uint8_t> SaveEncoder::encode(const GameData::PlayerData& data, const std::string& libraryName) {
    NrbfWriter w;
    const std::int32_t lib = begin(w, libraryName);
    w.classWithMembersAndTypes(1, GameData::PlayerData::typeName,
                               {primitiveMember("money", NrbfPrimitiveType::Int32), stringMember("currentSkin"),
                                stringMember("currentWeapon")},
                               false, lib);
    w.int32(data.money);
    text(w, data.currentSkin);
    text(w, data.currentWeapon);
    w.messageEnd();
    return w.take();
}

std::vector<std::uint8_t> SaveEncoder::encode(const SavedRecord& record, const std::string& libraryName) {
    return std::visit([&](const auto& r) { return encode(r, libraryName); }, record);
}
