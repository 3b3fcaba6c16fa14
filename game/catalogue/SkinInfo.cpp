/*
 * Registers the loader that reads a skin catalogue's JSON file into a SkinInfo, passing each entry
 * through one shared CatalogueReader whose ok() ends the loop and decides at the end whether the
 * catalogue or null comes out.
 */
#include "game/catalogue/SkinInfo.h"

#include "engine/core/SceneLoader.h"
#include "game/catalogue/CatalogueReader.h"

void registerSkinInfoLoader() {
    ::engine::Assets::registerLoader(
        typeid(SkinInfo),
        [](const engine::AssetRequest& r, std::string& error) -> std::shared_ptr<engine::Asset> {
            nlohmann::json doc;
            if (!engine::SceneLoader::readJsonFile(r.file(".json"), doc, error)) return nullptr;
            CatalogueReader read(r);
            auto info = std::make_shared<SkinInfo>();
            if (const nlohmann::json* list = read.entryList(doc, "skins"))
                for (size_t i = 0; i < list->size() && read.ok(); ++i) {
                    std::string at = "/skins/" + std::to_string(i);
                    auto skin = std::make_shared<SkinData>();
                    if (read.onlyKeys((*list)[i], at, {"name", "prefab", "avatar"}))
                        read.readItem((*list)[i], at, *skin);
                    // Appended without a look at read.ok(); if that has turned false, the check
                    // after the loop drops the whole catalogue.
                    info->skins.push_back(std::move(skin));
                }
            if (!read.ok()) {
                error = read.error();
                return nullptr;
            }
            return info;
        });
}
