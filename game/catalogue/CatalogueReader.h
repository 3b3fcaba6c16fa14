#pragma once
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"

class ShopItemData;

// Reads catalogue files for the catalogue asset loaders. Each read names the JSON path of its fault;
// after the first fault every later read fails too, so a loader can read everything and test once.
class CatalogueReader {
public:
    explicit CatalogueReader(const engine::AssetRequest& request) : request_(request) {}

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    // The file as a JSON object whose only key is `listKey`, a list; null on a fault.
    const nlohmann::json* entryList(const nlohmann::json& doc, const char* listKey);
    // The keys of an entry must be among `known`.
    bool onlyKeys(const nlohmann::json& entry, const std::string& at,
                  std::initializer_list<const char*> known);
    // name, prefab and avatar.
    void readItem(const nlohmann::json& entry, const std::string& at, ShopItemData& out);

    void readTemplate(const nlohmann::json& entry, const std::string& at, const char* key,
                      engine::TemplateRef& out);
    void readInt(const nlohmann::json& entry, const std::string& at, const char* key, std::int32_t& out);
    void readVec3(const nlohmann::json& entry, const std::string& at, const char* key, engine::vec3& out);
    template <class T>
    void readAsset(const nlohmann::json& entry, const std::string& at, const char* key,
                   std::shared_ptr<T>& out) {
        const nlohmann::json* v = value(entry, key);
        if (!v || v->is_null()) return;
        if (!v->is_string()) return fail(at + "/" + key, "expected an asset path");
        std::string e;
        out = request_.assets ? request_.assets->load<T>(v->get<std::string>(), e) : nullptr;
        if (!out) fail(at + "/" + key, e.empty() ? "cannot load '" + v->get<std::string>() + "'" : e);
    }

private:
    // The value under `key`, or null when absent (or after a fault).
    const nlohmann::json* value(const nlohmann::json& entry, const char* key) const;
    void fail(const std::string& at, const std::string& why);

    const engine::AssetRequest& request_;
    std::string error_;
};
