// Asset loaders of the render module: meshes, textures and materials by content path.
#include "engine/render/RenderAssetLoaders.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Turns a missing file and malformed JSON alike into false plus a message naming the file.
// nlohmann's parse throws on bad text, so the catch keeps that exception from leaving the loader;
// out is assigned only when the whole text parses.
bool readJsonFile(const std::string& file, nlohmann::json& out, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "file not found: " + file;
        return false;
    }
    try {
        out = nlohmann::json::parse(in);
    } catch (const std::exception& e) {
        error = file + ": " + e.what();
        return false;
    }
    return true;
}

// "props/crate" gives "crate"; a path without a slash comes back whole.
std::string lastSegment(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A missing key is a success that leaves out untouched, which makes each list optional to the
// caller. Number i lands in component i % N of element i / N: with N = 3, i = 7 is the y of
// element 2. After a false return out may be partly filled, so it must be dropped.
template <int N>
bool readFlat(const nlohmann::json& j, const char* key, std::vector<glm::vec<N, float, glm::defaultp>>& out,
              std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    // An empty list passes, since 0 % N is 0, and gives an empty out just as a missing key does.
    if (!it->is_array() || it->size() % N != 0) {
        error = std::string(key) + " must be a flat list of " + std::to_string(N) + "-number groups";
        return false;
    }
    out.resize(it->size() / N);
    for (size_t i = 0; i < it->size(); ++i) {
        if (!(*it)[i].is_number()) {
            error = std::string(key) + " holds a non-number";
            return false;
        }
        out[i / N][static_cast<int>(i % N)] = (*it)[i].get<float>();
    }
    return true;
}

// content/<path>.json: {"vertices": [x,y,z, ...], "normals": [...], "uv": [u,v, ...],
// "colors": [r,g,b,a, ...], "subMeshes": [[i0,i1,i2, ...], ...]}; normals are computed when absent.
std::shared_ptr<Asset> loadMesh(const AssetRequest& r, std::string& error) {
    // Built-in shapes are tried before the disk, so a content file at the same path is not read.
    if (auto builtin = MeshPrimitives::byPath(r.path)) return builtin;
    nlohmann::json j;
    if (!readJsonFile(r.file(".json"), j, error)) return nullptr;
    if (!j.is_object()) {
        error = r.path + ": a mesh file holds a JSON object";
        return nullptr;
    }
    std::vector<vec3> v, n;
    std::vector<vec2> uv;
    std::vector<Color> col;
    // The || chain stops at the first list that fails, so error still holds that list's message
    // when the path is put in front of it.
    if (!readFlat<3>(j, "vertices", v, error) || !readFlat<3>(j, "normals", n, error) ||
        !readFlat<2>(j, "uv", uv, error) || !readFlat<4>(j, "colors", col, error)) {
        error = r.path + ": " + error;
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>(lastSegment(r.path));
    mesh->setVertices(std::move(v));
    mesh->setUv(std::move(uv));
    mesh->setColors(std::move(col));
    // Without this key no triangles are set here, and the mesh is left to the valid() check at the
    // end.
    if (auto subs = j.find("subMeshes"); subs != j.end()) {
        if (!subs->is_array()) {
            error = r.path + ": subMeshes must be a list of index lists";
            return nullptr;
        }
        // The count is set before the loop because setTriangles addresses each sub-mesh by its
        // index.
        mesh->setSubMeshCount(static_cast<int>(subs->size()));
        for (size_t s = 0; s < subs->size(); ++s) {
            std::vector<uint32_t> idx;
            for (const auto& i : (*subs)[s]) {
                // The sign is tested on the signed value, because -1 converted to uint32_t would
                // turn into 4294967295. A number written as 1.0 is refused too, since JSON parsing
                // stores it as a float.
                if (!i.is_number_integer() || i.get<long long>() < 0) {
                    error = r.path + ": sub-mesh " + std::to_string(s) + " holds a bad index";
                    return nullptr;
                }
                idx.push_back(i.get<uint32_t>());
            }
            mesh->setTriangles(std::move(idx), static_cast<int>(s));
        }
    }
    // Computed normals depend on both positions and triangles, so this step follows the sub-mesh
    // loop.
    if (n.empty())
        mesh->recalculateNormals();
    else
        mesh->setNormals(std::move(n));
    // Checked last, once every list is in place; valid() writes its reason into error, which then
    // gets the path in front.
    if (!mesh->valid(&error)) {
        error = r.path + ": " + error;
        return nullptr;
    }
    return mesh;
}

// "builtin/White", "builtin/SoftCircle" and "builtin/Shard" need no file; anything else is
// content/<path>.png (or .jpg, .tga, .bmp), or the path as given when it has an extension.
std::shared_ptr<Asset> loadTexture(const AssetRequest& r, std::string& error) {
    if (r.path == "builtin/White") return Texture::white();
    if (r.path == "builtin/SoftCircle") return Texture::softCircle();
    if (r.path == "builtin/Shard") return Texture::shard();
    std::string file;
    // Any dot suffix in the last segment counts as an extension, so "ui/icon.png" is used as given
    // and no other suffix is tried.
    if (std::filesystem::path(r.path).has_extension()) {
        file = r.contentDir + "/" + r.path;
    } else {
        // The order is the priority: with both a .png and a .jpg on disk, the .png is loaded.
        for (const char* ext : {".png", ".jpg", ".tga", ".bmp"})
            if (std::filesystem::exists(r.file(ext))) {
                file = r.file(ext);
                break;
            }
    }
    if (file.empty()) {
        error = "texture not found: " + r.path;
        return nullptr;
    }
    return Texture::load(file, &error);
}

// An unreadable or malformed file fails the load, while problems reported by Material::fromJson
// are only logged and its result is still returned.
std::shared_ptr<Asset> loadMaterial(const AssetRequest& r, std::string& error) {
    nlohmann::json j;
    if (!readJsonFile(r.file(".json"), j, error)) return nullptr;
    std::string problems;
    Assets* assets = r.assets;
    // Textures named by the material are loaded through the Assets object that made this request;
    // without one, the callback answers null.
    auto mat = Material::fromJson(
        j, lastSegment(r.path),
        [assets](const std::string& path) { return assets ? assets->load<Texture>(path) : nullptr; },
        &problems);
    if (!problems.empty()) Log::warning(r.path + ": " + problems);
    return mat;
}

}  // namespace
}  // namespace engine

// The loaders have internal linkage, so these register functions are how other files reach them;
// the typeid is the key each loader is stored under.
void engine::registerMeshLoader() {
    ::engine::Assets::registerLoader(typeid(engine::Mesh), engine::loadMesh);
}
void engine::registerTextureLoader() {
    ::engine::Assets::registerLoader(typeid(engine::Texture), engine::loadTexture);
}
void engine::registerMaterialLoader() {
    ::engine::Assets::registerLoader(typeid(engine::Material), engine::loadMaterial);
}
