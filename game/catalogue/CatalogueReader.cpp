/*
 * Turns parsed catalogue JSON into entry fields while checking its shape, and keeps a single error
 * text as the shared state of all reads. entryList() opens the document, onlyKeys() rejects
 * misspelt keys, and the read methods fetch their values through value(). Once a fault is recorded
 * value() yields null, so later reads fall through without touching their outputs.
 */
#include "game/catalogue/CatalogueReader.h"

#include <filesystem>

#include "engine/ui/Sprite.h"
#include "game/catalogue/ShopItemData.h"

// Only the first fault is kept, since later ones may merely follow from it; the text is the file
// path, then the JSON path, then the reason.
void CatalogueReader::fail(const std::string& at, const std::string& why) {
    if (error_.empty()) error_ = request_.path + ": " + at + ": " + why;
}

const nlohmann::json* CatalogueReader::value(const nlohmann::json& entry, const char* key) const {
    if (!ok()) return nullptr;
    auto it = entry.find(key);
    return it == entry.end() ? nullptr : &*it;
}

const nlohmann::json* CatalogueReader::entryList(const nlohmann::json& doc, const char* listKey) {
    if (!doc.is_object()) {
        fail("/", "a catalogue file holds a JSON object");
        return nullptr;
    }
    // The empty path makes an unknown top-level key "x" show up as "/x".
    if (!onlyKeys(doc, "", {listKey})) return nullptr;
    const nlohmann::json* list = value(doc, listKey);
    if (!list || !list->is_array()) {
        fail(std::string("/") + listKey, "expected a list of entries");
        return nullptr;
    }
    return list;
}

bool CatalogueReader::onlyKeys(const nlohmann::json& entry, const std::string& at,
                               std::initializer_list<const char*> known) {
    if (!ok()) return false;
    if (!entry.is_object()) {
        fail(at.empty() ? "/" : at, "expected an object");
        return false;
    }
    for (auto& [key, v] : entry.items()) {
        bool found = false;
        for (const char* k : known) found = found || key == k;
        if (!found) {
            fail(at + "/" + key, "unknown key");
            return false;
        }
    }
    return true;
}

void CatalogueReader::readItem(const nlohmann::json& entry, const std::string& at, ShopItemData& out) {
    const nlohmann::json* name = value(entry, "name");
    // After an earlier fault value() also gives null, so ok() keeps that from being taken for a
    // missing name.
    if (ok() && (!name || !name->is_string()))
        return fail(at + "/name", "every entry needs a name (a string)");
    if (name) out.name = name->get<std::string>();
    readTemplate(entry, at, "prefab", out.prefab);
    readAsset(entry, at, "avatar", out.avatar);
}

void CatalogueReader::readTemplate(const nlohmann::json& entry, const std::string& at, const char* key,
                                   engine::TemplateRef& out) {
    const nlohmann::json* v = value(entry, key);
    if (!v || v->is_null()) return;
    if (!v->is_string()) return fail(at + "/" + key, "expected a template path");
    std::string path = v->get<std::string>();
    std::error_code ec;
    // The path is given without its suffix: "a/b" is looked up as a/b.json under the content
    // folder. With an error code passed in, a failing file query counts as no template instead of
    // throwing.
    if (path.empty() || path.find("..") != std::string::npos ||
        !std::filesystem::is_regular_file(request_.contentDir + "/" + path + ".json", ec))
        return fail(at + "/" + key, "no template '" + path + "'");
    out.path = std::move(path);
}

void CatalogueReader::readInt(const nlohmann::json& entry, const std::string& at, const char* key,
                              std::int32_t& out) {
    const nlohmann::json* v = value(entry, key);
    if (!v) return;
    // The range is tested on the wide value before narrowing, so 2147483648 is a fault. So are
    // 3.0, which JSON holds as a float, and null, which readTemplate() would treat as absent.
    if (!v->is_number_integer() || v->get<long long>() < INT32_MIN || v->get<long long>() > INT32_MAX)
        return fail(at + "/" + key, "expected a 32-bit integer");
    out = v->get<std::int32_t>();
}

void CatalogueReader::readVec3(const nlohmann::json& entry, const std::string& at, const char* key,
                               engine::vec3& out) {
    const nlohmann::json* v = value(entry, key);
    if (!v) return;
    std::string e;
    // Read into a local first, so a bad list leaves the caller's default whole.
    engine::vec3 read{0};
    if (!engine::readFloats(*v, &read[0], 3, e)) return fail(at + "/" + key, e);
    out = read;
}
