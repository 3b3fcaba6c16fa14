#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/Ref.h"

namespace engine {

// Base of everything loaded by content path (materials, clips, animator graphs, sounds...).
class Asset {
public:
    Asset() : liveness_(std::make_shared<Liveness>()) {}
    virtual ~Asset() = default;
    const std::string& assetPath() const { return path_; }
    void setAssetPath(std::string p) { path_ = std::move(p); }
    LivenessPtr liveness() const { return liveness_; }

private:
    std::string path_;
    LivenessPtr liveness_;
};

// Loads assets by content path (relative to the content folder, without extension) and caches them per
// runtime. Each asset type registers one loader with registerLoader, from its folder's registration
// function (for example engine/render/RenderRegistration.h).
struct AssetRequest {
    std::string path;        // as asked, e.g. "PlMaterials/PlayerMainMaterial"
    std::string contentDir;  // absolute content folder
    class Assets* assets = nullptr;
    std::string file(const std::string& extension) const { return contentDir + "/" + path + extension; }
};
using AssetLoader = std::function<std::shared_ptr<Asset>(const AssetRequest&, std::string& error)>;

class Assets {
public:
    explicit Assets(std::string contentDir) : contentDir_(std::move(contentDir)) {}

    template <class T>
    std::shared_ptr<T> load(const std::string& path) {
        std::string error;
        return std::dynamic_pointer_cast<T>(load(typeid(T), path, error));
    }
    template <class T>
    std::shared_ptr<T> load(const std::string& path, std::string& error) {
        return std::dynamic_pointer_cast<T>(load(typeid(T), path, error));
    }
    std::shared_ptr<Asset> load(const std::type_info& type, const std::string& path, std::string& error);
    // Makes an asset known under a path without a file (generated content, tests), for requests of
    // its static type T.
    template <class T>
    void put(const std::string& path, std::shared_ptr<T> asset) {
        putAs(typeid(T), path, std::move(asset));
    }
    void putAs(const std::type_info& type, const std::string& path, std::shared_ptr<Asset> asset);
    void clear() { cache_.clear(); }

    const std::string& contentDir() const { return contentDir_; }
    void setContentDir(std::string dir) { contentDir_ = std::move(dir); }

    static bool registerLoader(const std::type_info& type, AssetLoader loader);
    static bool hasLoader(const std::type_info& type);

private:
    std::string contentDir_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> cache_;
};

}  // namespace engine
