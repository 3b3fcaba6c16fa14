/*
 * Registers the loader that builds a WeaponInfo from a weapon catalogue's JSON file. Each entry
 * has its keys checked first and then its values read straight into a fresh WeaponData, in list
 * order. All reads share one CatalogueReader, so a single ok() test after the loop settles whether
 * the catalogue is returned, or null with the reader's error.
 */
#include "game/catalogue/WeaponInfo.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/SceneLoader.h"
#include "game/catalogue/CatalogueReader.h"
#include "game/catalogue/EquipmentAnimationInfo.h"

void registerWeaponInfoLoader() {
    ::engine::Assets::registerLoader(
        typeid(WeaponInfo),
        [](const engine::AssetRequest& r, std::string& error) -> std::shared_ptr<engine::Asset> {
            nlohmann::json doc;
            if (!engine::SceneLoader::readJsonFile(r.file(".json"), doc, error)) return nullptr;
            CatalogueReader read(r);
            auto info = std::make_shared<WeaponInfo>();
            if (const nlohmann::json* list = read.entryList(doc, "weapons"))
                for (size_t i = 0; i < list->size() && read.ok(); ++i) {
                    const nlohmann::json& j = (*list)[i];
                    // Path of the entry within the document, counted from 0: the third weapon is
                    // at "/weapons/2".
                    std::string at = "/weapons/" + std::to_string(i);
                    auto weapon = std::make_shared<WeaponData>();
                    // A key read below must also stand in this list, or a file that uses it is
                    // refused as having an unknown key.
                    if (read.onlyKeys(
                            j, at,
                            {"name", "prefab", "avatar", "EAnimation", "skillPrefab", "skillEffect",
                             "attackEffect", "attackEffectSpawnOffset", "attackCount", "attackSound"})) {
                        read.readItem(j, at, *weapon);
                        read.readAsset(j, at, "EAnimation", weapon->EAnimation);
                        read.readTemplate(j, at, "skillPrefab", weapon->skillPrefab);
                        read.readTemplate(j, at, "skillEffect", weapon->skillEffect);
                        read.readTemplate(j, at, "attackEffect", weapon->attackEffect);
                        read.readVec3(j, at, "attackEffectSpawnOffset", weapon->attackEffectSpawnOffset);
                        read.readInt(j, at, "attackCount", weapon->attackCount);
                        read.readAsset(j, at, "attackSound", weapon->attackSound);
                    }
                    info->weapons.push_back(std::move(weapon));
                }
            if (!read.ok()) {
                error = read.error();
                return nullptr;
            }
            return info;
        });
}
