#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/FieldsFwd.h"

namespace engine {

class Runtime;
class SceneObject;
class Component;

// State of one file being turned into objects: local ids, references waiting for the whole file, and
// the faults found, each with the file and the JSON path where it stands.
class LoadContext {
public:
    LoadContext(Runtime& runtime, std::string file) : runtime(runtime), file(std::move(file)) {}

    Runtime& runtime;
    std::string file;
    std::string path = "";  // JSON path of what is being read, e.g. /objects/0/components/1
    std::map<long long, SceneObject*> objects;
    std::map<long long, Component*> components;
    std::vector<std::function<void()>> deferred;
    std::vector<std::string> errors;
    bool allowLivePointers = false;  // only for copies of live objects, never for files

    void error(const std::string& message) { errors.push_back(file + ": " + (path.empty() ? "/" : path) + ": " + message); }
    // Runs the deferred reference assignments; dangling ids are reported.
    void resolve();
};

// While set, references are written for copying a live subtree: ids inside it, pointers outside.
struct CloneWriteScope {
    explicit CloneWriteScope(const std::map<const SceneObject*, long long>* ids);
    ~CloneWriteScope();
};

}  // namespace engine
