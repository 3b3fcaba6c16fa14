/*
 * Turns JSON documents into live scene objects, and live objects into JSON when copying them.
 * Scenes, templates and copies all go through buildObject, which recurses into children and hands
 * entries that name a template to buildInstance. The order matters: the tree is built between
 * beginLoading and endLoading, references are resolved once its ids are known, and only then do
 * creation calls run. Many faults in the input are reported and skipped, so a failed load can
 * still leave objects behind.
 */
#include "engine/core/SceneLoader.h"

#include <fstream>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/LoadContext.h"
#include "engine/core/Runtime.h"

namespace engine {
using nlohmann::json;

namespace {
// A scene root has depth 0, so depth 64 is still built and 65 refused. Template instances add a
// level too, so templates that contain each other also end here.
constexpr int kMaxDepth = 64;

void lineAndColumn(const std::string& text, size_t offset, size_t& line, size_t& column) {
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

// Extends the context's path for one scope and restores it in the destructor, which covers the
// loops' early continue exits too. Inside /objects/0, adding /children/2 gives
// /objects/0/children/2.
struct PathScope {
    LoadContext& ctx;
    std::string saved;
    PathScope(LoadContext& c, const std::string& add) : ctx(c), saved(c.path) { ctx.path += add; }
    ~PathScope() { ctx.path = saved; }
};

const char* const kObjectKeys[] = {"id", "name", "tag", "layer", "active", "position", "rotation", "scale",
                                   "components", "children", "template", "overrides"};
const char* const kComponentKeys[] = {"type", "id", "enabled"};

bool isOneOf(const std::string& key, const char* const* list, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (key == list[i]) return true;
    return false;
}
}  // namespace

bool SceneLoader::readJsonFile(const std::string& file, json& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot open";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    try {
        out = json::parse(text);
    } catch (const json::parse_error& e) {
        size_t line, column;
        // The parser counts bytes from 1, lineAndColumn from 0. The test keeps a reported 0 from
        // wrapping round, as the value is unsigned.
        lineAndColumn(text, e.byte > 0 ? e.byte - 1 : 0, line, column);
        std::string what = e.what();
        // The library's message starts with an exception id and its own position; the cut avoids
        // giving the position twice.
        if (auto p = what.find("syntax error"); p != std::string::npos) what = what.substr(p);
        error = file + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
        return false;
    }
    return true;
}

// Returns a pointer owned by templateCache_. It stays valid while nested templates add entries,
// because the cache holds each document by shared_ptr. Failures are not cached, so the next
// request tries the file again.
const json* SceneLoader::templateDoc(const std::string& path, LoadContext& ctx) {
    if (auto it = templateCache_.find(path); it != templateCache_.end()) return it->second.get();
    std::string file = runtime_.contentFile(path);
    if (file.empty()) {
        ctx.error("no template '" + path + "'");
        return nullptr;
    }
    auto doc = std::make_shared<json>();
    std::string error;
    if (!readJsonFile(file, *doc, error)) {
        ctx.errors.push_back(error);
        return nullptr;
    }
    // A template file is either one object or a scene-shaped file with exactly one root.
    if (doc->contains("objects")) {
        const json& objs = (*doc)["objects"];
        if (!objs.is_array() || objs.size() != 1) {
            ctx.errors.push_back(file + ": a template needs exactly one root object");
            return nullptr;
        }
        // objs refers into doc, so the root must be copied out before doc is replaced.
        auto root = std::make_shared<json>(objs[0]);
        doc = root;
    }
    templateCache_[path] = doc;
    return doc.get();
}

// Touches only what the JSON names, so fresh objects, instances and overrides can share it. A
// value of the wrong kind is reported and the remaining keys still apply.
void SceneLoader::applyObjectFields(const json& j, SceneObject& o, LoadContext& ctx) {
    std::string error;
    if (j.contains("name")) {
        if (j["name"].is_string()) o.setName(j["name"].get<std::string>());
        else ctx.error("name: expected a string");
    }
    if (j.contains("tag")) {
        if (j["tag"].is_string()) o.setTag(j["tag"].get<std::string>());
        else ctx.error("tag: expected a string");
    }
    if (j.contains("layer")) {
        if (j["layer"].is_number_integer() && j["layer"].get<int>() >= 0 && j["layer"].get<int>() < 32)
            o.setLayer(j["layer"].get<int>());
        else ctx.error("layer: expected an integer 0-31");
    }
    if (j.contains("position")) {
        vec3 p;
        if (FieldCodec<vec3>::read(j["position"], p, &ctx, error)) o.transform().setLocalPosition(p);
        else ctx.error("position: " + error);
    }
    if (j.contains("rotation")) {
        quat q;
        if (FieldCodec<quat>::read(j["rotation"], q, &ctx, error)) o.transform().setLocalRotation(q);
        else ctx.error("rotation: " + error);
    }
    if (j.contains("scale")) {
        vec3 s;
        if (FieldCodec<vec3>::read(j["scale"], s, &ctx, error)) o.transform().setLocalScale(s);
        else ctx.error("scale: " + error);
    }
    if (j.contains("active")) {
        if (j["active"].is_boolean()) o.setActive(j["active"].get<bool>());
        else ctx.error("active: expected a boolean");
    }
}

// describe() reads the fields through f, which records the names it consumed. A key missing from
// that record, such as a misspelt one, is an error, but the fields already read stay applied. The
// enabled flag comes last, once the fields are filled.
void SceneLoader::readComponentFields(const json& j, Component& c, LoadContext& ctx) {
    Fields f = Fields::reader(j, &c, &ctx);
    c.describe(f);
    for (auto& e : f.errors()) ctx.error(e);
    for (auto& [key, _] : j.items()) {
        if (isOneOf(key, kComponentKeys, std::size(kComponentKeys))) continue;
        bool known = false;
        for (auto& name : f.consumed()) known = known || name == key;
        if (!known) ctx.error("unknown field '" + key + "' of " + c.typeName());
    }
    if (j.contains("enabled")) {
        if (j["enabled"].is_boolean()) c.setEnabled(j["enabled"].get<bool>());
        else ctx.error("enabled: expected a boolean");
    }
}

void SceneLoader::applyComponents(const json& list, SceneObject& o, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.error("components: expected a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope scope(ctx, "/components/" + std::to_string(i));
        const json& cj = list[i];
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.error("a component needs a \"type\"");
            continue;
        }
        std::string type = cj["type"].get<std::string>();
        const auto* info = ComponentRegistry::global().find(type);
        if (!info) {
            ctx.error("unknown component type '" + type + "'");
            continue;
        }
        Component* c = o.attach(info->create(), info->ticks);
        // Registered now and resolved after the tree is built, so a reference may point to a
        // component later in the file. A repeated id keeps the later component.
        if (cj.contains("id")) {
            if (cj["id"].is_number_integer()) ctx.components[cj["id"].get<long long>()] = c;
            else ctx.error("id: expected an integer");
        }
        readComponentFields(cj, *c, ctx);
    }
}

SceneObject* SceneLoader::buildObject(const json& j, Transform* parent, LoadContext& ctx, int depth) {
    if (depth > kMaxDepth) {
        ctx.error("objects nested too deeply");
        return nullptr;
    }
    if (!j.is_object()) {
        ctx.error("expected an object");
        return nullptr;
    }
    // Must come before createObject: the instance's root object is made from the template's
    // document, and one made here would be left over.
    if (j.contains("template")) return buildInstance(j, parent, ctx, depth);

    SceneObject* o = runtime_.createObject("GameObject", parent);
    if (j.contains("id")) {
        if (j["id"].is_number_integer()) ctx.objects[j["id"].get<long long>()] = o;
        else ctx.error("id: expected an integer");
    }
    for (auto& [key, _] : j.items())
        if (!isOneOf(key, kObjectKeys, std::size(kObjectKeys))) ctx.error("unknown object key '" + key + "'");
    applyObjectFields(j, *o, ctx);
    if (j.contains("components")) applyComponents(j["components"], *o, ctx);
    if (j.contains("children")) {
        const json& kids = j["children"];
        if (!kids.is_array()) ctx.error("children: expected a list");
        else
            for (size_t i = 0; i < kids.size(); ++i) {
                PathScope scope(ctx, "/children/" + std::to_string(i));
                buildObject(kids[i], &o->transform(), ctx, depth + 1);
            }
    }
    return o;
}

// Layers an instance over its template: template content, the instance's own keys, overrides, then
// extra children. If the instance says name A and an override without a path says name B, the root
// is called B.
SceneObject* SceneLoader::buildInstance(const json& j, Transform* parent, LoadContext& ctx, int depth) {
    if (!j["template"].is_string()) {
        ctx.error("template: expected a path");
        return nullptr;
    }
    std::string path = j["template"].get<std::string>();
    const json* doc = templateDoc(path, ctx);
    if (!doc) return nullptr;
    // Catches a template whose root is an instance of itself; cycles through children or other
    // templates run into kMaxDepth instead.
    if (j.contains("template") && doc->contains("template") && (*doc)["template"] == path) {
        ctx.error("template '" + path + "' contains itself");
        return nullptr;
    }
    // The template has its own id space; its references resolve among its own objects.
    LoadContext inner(runtime_, runtime_.contentFile(path));
    SceneObject* root = buildObject(*doc, parent, inner, depth + 1);
    // Done before the instance's keys and overrides are applied, since those belong to the
    // surrounding document and use the ids in ctx.
    inner.resolve();
    for (auto& e : inner.errors) ctx.errors.push_back(e);
    if (!root) return nullptr;

    if (j.contains("id")) {
        if (j["id"].is_number_integer()) ctx.objects[j["id"].get<long long>()] = root;
        else ctx.error("id: expected an integer");
    }
    // Instances change components through overrides, so a components key is refused here although
    // plain objects accept it.
    for (auto& [key, _] : j.items())
        if (!isOneOf(key, kObjectKeys, std::size(kObjectKeys)) || key == "components")
            ctx.error("unknown template instance key '" + key + "'");
    applyObjectFields(j, *root, ctx);
    if (j.contains("overrides")) {
        PathScope scope(ctx, "/overrides");
        applyOverrides(j["overrides"], *root, ctx);
    }
    if (j.contains("children") && j["children"].is_array()) {
        const json& kids = j["children"];
        for (size_t i = 0; i < kids.size(); ++i) {
            PathScope scope(ctx, "/children/" + std::to_string(i));
            buildObject(kids[i], &root->transform(), ctx, depth + 1);
        }
    }
    return root;
}

// Entries apply in list order, each to the root or to the object at its path, so a later entry
// wins over an earlier one.
void SceneLoader::applyOverrides(const json& list, SceneObject& root, LoadContext& ctx) {
    if (!list.is_array()) {
        ctx.error("expected a list");
        return;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        PathScope scope(ctx, "/" + std::to_string(i));
        const json& ov = list[i];
        if (!ov.is_object()) {
            ctx.error("expected an object");
            continue;
        }
        SceneObject* target = &root;
        std::string sub = ov.value("path", std::string());
        if (!sub.empty()) {
            Transform* t = root.transform().find(sub);
            if (!t) {
                ctx.error("no object '" + sub + "' in the template");
                continue;
            }
            target = &t->sceneObject();
        }
        json objectPart = json::object();
        for (const char* key : {"name", "tag", "layer", "active", "position", "rotation", "scale"})
            if (ov.contains(key)) objectPart[key] = ov[key];
        applyObjectFields(objectPart, *target, ctx);
        if (ov.contains("type")) {
            std::string type = ov["type"].is_string() ? ov["type"].get<std::string>() : "";
            int index = ov.value("index", 0);
            Component* found = nullptr;
            // The index counts only components of the wanted type, because seen grows only after
            // the type matches. With types A, B, A and index 1, the first A makes seen 1 and the
            // last A is chosen.
            int seen = 0;
            for (auto& c : target->components())
                if (c->typeName() == type && seen++ == index) {
                    found = c.get();
                    break;
                }
            if (!found) {
                // An override may add a component the template lacks.
                const auto* info = ComponentRegistry::global().find(type);
                if (!info) {
                    ctx.error("unknown component type '" + type + "'");
                    continue;
                }
                found = target->attach(info->create(), info->ticks);
            }
            if (ov.contains("id") && ov["id"].is_number_integer()) ctx.components[ov["id"].get<long long>()] = found;
            json fields = ov.value("fields", json::object());
            // An override keeps enabled beside fields, while readComponentFields expects it among
            // them.
            if (ov.contains("enabled")) fields["enabled"] = ov["enabled"];
            readComponentFields(fields, *found, ctx);
        }
    }
}

// Returns false if anything was reported, even though the objects that could be built remain. With
// runCreation false, no creation calls are made here.
bool SceneLoader::buildScene(const json& doc, const std::string& file, std::vector<std::string>& errors,
                             bool runCreation) {
    LoadContext ctx(runtime_, file);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        errors.push_back(file + ": a scene needs an \"objects\" list");
        return false;
    }
    std::vector<SceneObject*> roots;
    runtime_.beginLoading();
    const json& objs = doc["objects"];
    for (size_t i = 0; i < objs.size(); ++i) {
        PathScope scope(ctx, "/objects/" + std::to_string(i));
        if (SceneObject* o = buildObject(objs[i], nullptr, ctx, 0)) roots.push_back(o);
    }
    ctx.resolve();
    // Closed before the creation calls, so code running in them no longer finds this load counted
    // by loading().
    runtime_.endLoading();
    for (auto& e : ctx.errors) errors.push_back(e);
    // Every root exists before the first creation call, and such a call may destroy a later root,
    // hence the check.
    if (runCreation)
        for (SceneObject* r : roots)
            if (!r->isDestroyed()) runtime_.runCreation(*r);
    return ctx.errors.empty();
}

SceneObject* SceneLoader::buildTemplate(const std::string& templatePath, Transform* parent,
                                        std::vector<std::string>& errors, bool runCreation) {
    LoadContext ctx(runtime_, templatePath);
    runtime_.beginLoading();
    // Wrapping the path in a one-key instance entry sends top-level templates through the same
    // code as nested ones.
    json instance = {{"template", templatePath}};
    SceneObject* root = buildInstance(instance, parent, ctx, 0);
    ctx.resolve();
    runtime_.endLoading();
    for (auto& e : ctx.errors) errors.push_back(e);
    if (root && runCreation) runtime_.runCreation(*root);
    return root;
}

namespace {
// Numbers the subtree parent first from 1: a root with children A and B, where A has a child C,
// gives root 1, A 2, C 3, B 4.
void assignIds(const SceneObject& o, std::map<const SceneObject*, long long>& ids) {
    long long next = static_cast<long long>(ids.size()) + 1;
    ids[&o] = next;
    for (Transform* c : o.transform().children()) assignIds(c->sceneObject(), ids);
}

// Writes the keys that buildObject reads. Each object must be in ids already, since at() throws on
// a missing one.
json describeObject(SceneObject& o, const std::map<const SceneObject*, long long>& ids) {
    json j;
    j["id"] = ids.at(&o);
    j["name"] = o.name();
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    j["position"] = FieldCodec<vec3>::write(o.transform().localPosition());
    vec3 dummy;
    (void)dummy;
    quat q = o.transform().localRotation();
    j["rotation"] = json::array({q.x, q.y, q.z, q.w});
    j["scale"] = FieldCodec<vec3>::write(o.transform().localScale());
    json comps = json::array();
    for (auto& c : o.components()) {
        if (c->isDestroyed()) continue;
        Fields f = Fields::writer(c.get());
        c->describe(f);
        json cj = f.output();
        cj["type"] = c->typeName();
        cj["enabled"] = c->enabled();
        comps.push_back(cj);
    }
    j["components"] = comps;
    json kids = json::array();
    for (Transform* c : o.transform().children()) kids.push_back(describeObject(c->sceneObject(), ids));
    j["children"] = kids;
    return j;
}
}  // namespace

// Copies by writing the subtree to JSON and building it again. The description holds no template
// key, so template files are not consulted and the objects' present state is what gets copied.
// Creation calls run before it returns.
SceneObject* SceneLoader::clone(SceneObject& original, Transform* parent) {
    std::map<const SceneObject*, long long> ids;
    assignIds(original, ids);
    json doc;
    {
        CloneWriteScope scope(&ids);
        doc = describeObject(original, ids);
    }
    LoadContext ctx(runtime_, "(copy of " + original.name() + ")");
    ctx.allowLivePointers = true;
    runtime_.beginLoading();
    SceneObject* copy = buildObject(doc, parent, ctx, 0);
    ctx.resolve();
    runtime_.endLoading();
    if (copy) runtime_.runCreation(*copy);
    return copy;
}

}  // namespace engine
