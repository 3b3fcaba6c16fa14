#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Runtime;
class SceneObject;
class Transform;
class LoadContext;

// Turns scene and template files into objects. Every object and component of a file is created first,
// then every reference is resolved, and only then do creation calls run, so no creation call sees a
// half-built file.
class SceneLoader {
public:
    explicit SceneLoader(Runtime& runtime) : runtime_(runtime) {}

    // Reads and parses a JSON file; a syntax fault is reported with line and column.
    static bool readJsonFile(const std::string& file, nlohmann::json& out, std::string& error);

    // Builds the objects of a scene document as roots. Faults go to `errors` (file + JSON path).
    // With `runCreation` false no component hook runs (content checks).
    bool buildScene(const nlohmann::json& doc, const std::string& file, std::vector<std::string>& errors,
                    bool runCreation = true);
    // Builds one template instance under `parent` (or as a root). Null on a broken template.
    SceneObject* buildTemplate(const std::string& templatePath, Transform* parent,
                               std::vector<std::string>& errors, bool runCreation = true);
    // Copies a live subtree through its scene data.
    SceneObject* clone(SceneObject& original, Transform* parent);

private:
    SceneObject* buildObject(const nlohmann::json& j, Transform* parent, LoadContext& ctx, int depth);
    SceneObject* buildInstance(const nlohmann::json& j, Transform* parent, LoadContext& ctx, int depth);
    void applyObjectFields(const nlohmann::json& j, SceneObject& o, LoadContext& ctx);
    void applyComponents(const nlohmann::json& list, SceneObject& o, LoadContext& ctx);
    void applyOverrides(const nlohmann::json& list, SceneObject& root, LoadContext& ctx);
    void readComponentFields(const nlohmann::json& j, class Component& c, LoadContext& ctx);
    const nlohmann::json* templateDoc(const std::string& path, LoadContext& ctx);

    Runtime& runtime_;
    std::map<std::string, std::shared_ptr<nlohmann::json>> templateCache_;
};

}  // namespace engine
