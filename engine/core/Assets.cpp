/*
 * Finds assets by type and path, with one loader table for the whole process and a cache in each
 * Assets object. A load tries the cache, checks the path, runs the type's loader and stores the
 * result.
 */
#include "engine/core/Assets.h"

namespace engine {
namespace {
// Built on first use, so loaders may be registered during static initialization.
std::map<std::type_index, AssetLoader>& loaders() {
    static std::map<std::type_index, AssetLoader> m;
    return m;
}
}  // namespace

bool Assets::registerLoader(const std::type_info& type, AssetLoader loader) {
    loaders()[std::type_index(type)] = std::move(loader);
    return true;
}

bool Assets::hasLoader(const std::type_info& type) { return loaders().count(std::type_index(type)) > 0; }

void Assets::putAs(const std::type_info& type, const std::string& path, std::shared_ptr<Asset> asset) {
    asset->setAssetPath(path);
    // Replaces an earlier entry; holders of the old pointer keep their asset.
    cache_[{std::type_index(type), path}] = std::move(asset);
}

std::shared_ptr<Asset> Assets::load(const std::type_info& type, const std::string& path, std::string& error) {
    std::type_index key(type);
    // The type is part of the key, so one path can hold assets of different types.
    if (auto it = cache_.find({key, path}); it != cache_.end()) return it->second;
    // The empty test comes first because front() needs at least one character.
    if (path.empty() || path.find("..") != std::string::npos || path.front() == '/') {
        error = "bad asset path '" + path + "'";
        return nullptr;
    }
    auto it = loaders().find(key);
    if (it == loaders().end()) {
        error = std::string("no loader for asset type ") + type.name();
        return nullptr;
    }
    AssetRequest req{path, contentDir_, this};
    auto asset = it->second(req, error);
    // Failures are not cached, so a later request runs the loader again.
    if (!asset) {
        if (error.empty()) error = "cannot load asset '" + path + "'";
        return nullptr;
    }
    asset->setAssetPath(path);
    cache_[{key, path}] = asset;
    return asset;
}

}  // namespace engine
