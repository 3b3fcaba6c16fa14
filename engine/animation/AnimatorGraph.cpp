/*
 * Turns a JSON document into an animator graph of parameters, states and transitions, with the
 * names used in the file resolved to list indices. Loading runs in a fixed order: parameters, then
 * all state names, then state bodies with their transitions, then the any-state list and the
 * default state, because each step looks up names stored by an earlier one. The reader class
 * writes into the graph's own lists and stops at the first fault, reporting a slash-separated path
 * to the faulty spot. The registered asset loader reads the file, supplies clips from the same
 * asset store and puts the file's path before each message.
 */
#include "engine/animation/AnimatorGraph.h"

#include <cmath>
#include <cstdlib>
#include <set>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneLoader.h"

namespace engine {
namespace {

using nlohmann::json;

// Strips spaces and tabs only; a string of nothing else comes back empty, so a blank condition
// ends up as an empty parameter name.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// Succeeds only when strtod consumes the whole text, so "3x" fails, as do an empty string, "inf"
// and "nan". On failure out is left untouched.
bool parseNumber(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
    out = static_cast<float>(v);
    return true;
}

// Holds references to the graph's lists and to the caller's resolver and error text, so it must
// not outlive the fromJson call that creates it. The read methods return false once fail has set
// the error; what they stored up to then stays in the graph, which fromJson then drops.
class GraphReader {
public:
    GraphReader(AnimatorGraph& g, std::vector<AnimatorParameter>& params, std::vector<AnimatorState>& states,
                std::vector<AnimatorTransition>& anyState, const AnimatorGraph::ClipResolver& clips,
                std::string& error, std::vector<std::string>* warnings)
        : graph(g),
          params(params),
          states(states),
          anyState(anyState),
          clips(clips),
          error(error),
          warnings(warnings) {}

    // Returns false so that a reader can set the error and leave in one statement.
    bool fail(const std::string& where, const std::string& what) {
        error = where + ": " + what;
        return false;
    }

    // Appends in file order; the position in the list becomes the index that conditions and
    // speedParameter store.
    bool readParameters(const json& list) {
        if (!list.is_array()) return fail("/parameters", "expected a list");
        std::set<std::string> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const json& p = list[i];
            std::string at = "/parameters/" + std::to_string(i);
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || !p.contains("type") ||
                !p["type"].is_string())
                return fail(at, "a parameter is {\"name\": ..., \"type\": \"bool|int|float|trigger\"}");
            AnimatorParameter param;
            param.name = p["name"].get<std::string>();
            // insert reports false in its second member for a name already seen, so a second
            // "Speed" at position 1 fails at /parameters/1/name. Unique names matter because
            // findParameter returns the first match and a later twin could not be reached.
            if (param.name.empty() || !seen.insert(param.name).second)
                return fail(at + "/name", "empty or repeated parameter name");
            std::string type = p["type"].get<std::string>();
            if (type == "bool")
                param.type = AnimatorParameterType::Bool;
            else if (type == "int")
                param.type = AnimatorParameterType::Int;
            else if (type == "float")
                param.type = AnimatorParameterType::Float;
            else if (type == "trigger")
                param.type = AnimatorParameterType::Trigger;
            else
                return fail(at + "/type", "unknown type '" + type + "'");
            if (p.contains("default")) {
                const json& d = p["default"];
                // A float takes any JSON number, including 2; an int takes 2 but not 2.0, which
                // the JSON library holds as a floating-point value. Bool and trigger share the
                // last branch and need true or false.
                bool ok = param.type == AnimatorParameterType::Float ? d.is_number()
                          : param.type == AnimatorParameterType::Int ? d.is_number_integer()
                                                                     : d.is_boolean();
                if (!ok)
                    return fail(at + "/default", std::string("expected a ") + parameterTypeName(param.type));
                // Defaults of all types are kept as one float: true becomes 1, false 0, and an int
                // is converted.
                param.defaultValue = d.is_boolean() ? (d.get<bool>() ? 1.0f : 0.0f) : d.get<float>();
            }
            // An unknown key is an error rather than ignored, so a misspelt "defualt" stops the
            // load instead of silently leaving the default value unset.
            for (auto& [key, v] : p.items())
                if (key != "name" && key != "type" && key != "default")
                    return fail(at + "/" + key, "unknown key");
            params.push_back(param);
        }
        return true;
    }

    // Splits the text into name, operator and value, then checks that the operator suits the
    // parameter's type. "Jump" gives an empty operator, "!Jump" gives "!", and "Sliding == -1"
    // gives "==" with the value "-1" and a threshold of -1. The parameters must have been read
    // before.
    bool readCondition(const json& c, const std::string& at, AnimatorCondition& out) {
        if (!c.is_string())
            return fail(at, "a condition is a string such as \"Jump\", \"!Jump\", \"Sliding == -1\"");
        std::string s = trim(c.get<std::string>());
        std::string name, op, value;
        if (!s.empty() && s[0] == '!') {
            name = trim(s.substr(1));
            op = "!";
        } else {
            // The first operator character ends the name, so a parameter whose name contains one
            // of = ! < > cannot be named in a condition.
            size_t p = s.find_first_of("=!<>");
            if (p == std::string::npos) {
                name = s;
            } else {
                name = trim(s.substr(0, p));
                // An operator starting with = or ! is taken as two characters, < and > as one.
                // "Speed = 3" therefore yields "= " and is refused below, while "Speed >= 3"
                // yields ">" with the value "= 3", which parseNumber rejects.
                size_t width = (s[p] == '=' || s[p] == '!') ? 2 : 1;
                op = s.substr(p, width);
                if (op != "==" && op != "!=" && op != ">" && op != "<")
                    return fail(at, "unknown operator in '" + s + "'");
                value = trim(s.substr(p + width));
            }
        }
        out.parameter = graph.findParameter(name);
        // A blank condition also ends here, since readParameters refuses empty names and so no
        // parameter can match.
        if (out.parameter < 0) return fail(at, "no parameter named '" + name + "'");
        AnimatorParameterType type = params[static_cast<size_t>(out.parameter)].type;
        std::string typeName = parameterTypeName(type);
        // A bare name tests a bool or a trigger, but the negated form is for bools alone: "!Jump"
        // on a trigger is refused.
        if (op.empty() || op == "!") {
            if (type != AnimatorParameterType::Bool &&
                !(type == AnimatorParameterType::Trigger && op.empty()))
                return fail(at, "'" + s + "' needs a comparison for a " + typeName);
            out.op = op.empty() ? ConditionOp::If : ConditionOp::IfNot;
            return true;
        }
        if (type == AnimatorParameterType::Bool && (op == "==" || op == "!=") &&
            (value == "true" || value == "false")) {
            // Both comparisons being equal means the condition asks for true. "Grounded != false"
            // gives false == false, hence If; "Grounded == false" gives true == false, hence
            // IfNot.
            out.op = ((op == "==") == (value == "true")) ? ConditionOp::If : ConditionOp::IfNot;
            return true;
        }
        if (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger)
            return fail(at, "a " + typeName + " is tested as \"" + name + "\" or \"!" + name + "\"");
        if (!parseNumber(value, out.threshold)) return fail(at, "'" + value + "' is not a number");
        // The test is on the value, not the spelling: "2.0" passes for an int, "1.5" does not.
        if (type == AnimatorParameterType::Int && out.threshold != std::floor(out.threshold))
            return fail(at, "an int is compared with a whole number");
        if (type == AnimatorParameterType::Float && (op == "==" || op == "!="))
            return fail(at, "a float is compared with > or <");
        // The last branch can only be "<": other operators were refused when the text was split,
        // and "!" and the empty one have returned above.
        out.op = op == "=="   ? ConditionOp::Equals
                 : op == "!=" ? ConditionOp::NotEquals
                 : op == ">"  ? ConditionOp::Greater
                              : ConditionOp::Less;
        return true;
    }

    // Shared by state and any-state transitions; fromAny only decides whether the key "toSelf" is
    // accepted. Optional keys that are absent leave the values that out came with. All state names
    // must be stored before the call, as the target is kept as an index.
    bool readTransition(const json& t, const std::string& at, bool fromAny, AnimatorTransition& out) {
        if (!t.is_object() || !t.contains("to") || !t["to"].is_string())
            return fail(at,
                        "a transition is {\"to\": \"State\", \"conditions\"?: [...], \"exitTime\"?: n, "
                        "\"blend\"?: s}");
        for (auto& [key, v] : t.items())
            if (key != "to" && key != "conditions" && key != "exitTime" && key != "blend" &&
                !(fromAny && key == "toSelf"))
                return fail(at + "/" + key, "unknown key");
        std::string to = t["to"].get<std::string>();
        out.target = graph.findState(to);
        if (out.target < 0) return fail(at + "/to", "no state named '" + to + "'");
        if (auto it = t.find("conditions"); it != t.end()) {
            if (!it->is_array()) return fail(at + "/conditions", "expected a list");
            for (size_t i = 0; i < it->size(); ++i) {
                AnimatorCondition c;
                if (!readCondition((*it)[i], at + "/conditions/" + std::to_string(i), c)) return false;
                out.conditions.push_back(c);
            }
        }
        if (auto it = t.find("exitTime"); it != t.end()) {
            if (!it->is_number() || it->get<float>() < 0)
                return fail(at + "/exitTime", "expected a number of 0 or more");
            out.hasExitTime = true;
            out.exitTime = it->get<float>();
        }
        if (auto it = t.find("blend"); it != t.end()) {
            if (!it->is_number() || it->get<float>() < 0)
                return fail(at + "/blend", "expected seconds (0 or more)");
            out.blend = it->get<float>();
        }
        if (auto it = t.find("toSelf"); it != t.end()) {
            if (!it->is_boolean()) return fail(at + "/toSelf", "expected true or false");
            out.toSelf = it->get<bool>();
        }
        // An empty condition list counts as holding, so without an exit time such a transition
        // would fire as soon as it was looked at. An any-state entry with just an exit time passes
        // here but is refused by fromJson, so those need at least one condition.
        if (out.conditions.empty() && !out.hasExitTime)
            return fail(at, "a transition needs a condition or an exit time");
        return true;
    }

    // An entry is either a plain class name or an object that adds field values. The fields are
    // stored as JSON without looking inside them.
    bool readBehaviours(const json& list, const std::string& at, AnimatorState& s) {
        if (!list.is_array()) return fail(at, "expected a list of behaviour class names");
        for (size_t i = 0; i < list.size(); ++i) {
            const json& b = list[i];
            std::string where = at + "/" + std::to_string(i);
            StateBehaviourSpec spec;
            if (b.is_string()) {
                spec.type = b.get<std::string>();
            } else if (b.is_object() && b.contains("type") && b["type"].is_string()) {
                spec.type = b["type"].get<std::string>();
                if (b.contains("fields")) {
                    if (!b["fields"].is_object()) return fail(where + "/fields", "expected an object");
                    spec.fields = b["fields"];
                }
            } else {
                return fail(where, "a behaviour is a class name or {\"type\": name, \"fields\": {...}}");
            }
            if (spec.type.empty()) return fail(where, "empty behaviour class name");
            // An unregistered class is a warning, not a fault: the entry is still kept and the
            // graph loads. Without a warnings list nothing is reported.
            if (!StateBehaviourRegistry::global().has(spec.type) && warnings)
                warnings->push_back(where + ": no state behaviour class '" + spec.type + "' is registered");
            s.behaviours.push_back(std::move(spec));
        }
        return true;
    }

    bool readStateBody(const json& j, const std::string& at, AnimatorState& s) {
        for (auto& [key, v] : j.items())
            if (key != "name" && key != "clip" && key != "speed" && key != "speedParameter" &&
                key != "loop" && key != "tag" && key != "behaviours" && key != "transitions")
                return fail(at + "/" + key, "unknown key");
        bool loopGiven = false;
        // A null clip means the same as no clip: the state is valid and simply has none.
        if (auto it = j.find("clip"); it != j.end() && !it->is_null()) {
            if (!it->is_string()) return fail(at + "/clip", "expected a clip path");
            std::string clipError;
            s.clip = clips ? clips(it->get<std::string>(), clipError) : nullptr;
            // Reached both when the resolver finds nothing and when no resolver was given, so the
            // general text stands in for an empty message.
            if (!s.clip) return fail(at + "/clip", clipError.empty() ? "cannot load clip" : clipError);
        }
        if (auto it = j.find("speed"); it != j.end()) {
            if (!it->is_number()) return fail(at + "/speed", "expected a number");
            s.speed = it->get<float>();
        }
        if (auto it = j.find("speedParameter"); it != j.end()) {
            if (!it->is_string()) return fail(at + "/speedParameter", "expected a parameter name");
            s.speedParameter = graph.findParameter(it->get<std::string>());
            // The index is tested first, as -1 must not be used to look into params.
            if (s.speedParameter < 0 ||
                params[static_cast<size_t>(s.speedParameter)].type != AnimatorParameterType::Float)
                return fail(at + "/speedParameter",
                            "no float parameter named '" + it->get<std::string>() + "'");
        }
        if (auto it = j.find("loop"); it != j.end()) {
            if (!it->is_boolean()) return fail(at + "/loop", "expected true or false");
            s.loop = it->get<bool>();
            loopGiven = true;
        }
        // An explicit "loop" wins over the clip's own setting; otherwise the clip decides, and a
        // state without a clip does not loop. This has to follow the clip's loading.
        if (!loopGiven) s.loop = s.clip && s.clip->loop();
        if (auto it = j.find("tag"); it != j.end()) {
            if (!it->is_string()) return fail(at + "/tag", "expected a string");
            s.tag = it->get<std::string>();
        }
        if (auto it = j.find("behaviours"); it != j.end())
            if (!readBehaviours(*it, at + "/behaviours", s)) return false;
        return true;
    }

    AnimatorGraph& graph;
    // The same list that graph.findParameter searches, so an index from there is valid here.
    std::vector<AnimatorParameter>& params;
    std::vector<AnimatorState>& states;
    std::vector<AnimatorTransition>& anyState;
    const AnimatorGraph::ClipResolver& clips;
    std::string& error;
    // May be null, in which case warnings are dropped.
    std::vector<std::string>* warnings;
};

}  // namespace

// Gives the same words that the "type" key accepts, for use in error messages.
const char* parameterTypeName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Returns null at the first fault with error set, and leaves error alone on success. Warnings may
// have been added in either case.
std::shared_ptr<AnimatorGraph> AnimatorGraph::fromJson(const json& doc, const ClipResolver& clips,
                                                       std::string& error,
                                                       std::vector<std::string>* warnings) {
    if (!doc.is_object()) {
        error = "/: a graph file holds a JSON object";
        return nullptr;
    }
    // The graph stays local until the end, so a caller gets a complete graph or none.
    auto g = std::make_shared<AnimatorGraph>();
    GraphReader reader(*g, g->parameters_, g->states_, g->anyState_, clips, error, warnings);
    for (auto& [key, v] : doc.items())
        if (key != "parameters" && key != "defaultState" && key != "states" && key != "anyState") {
            reader.fail("/" + key, "unknown key");
            return nullptr;
        }
    // Has to come before the states: conditions and speedParameter look parameters up by name and
    // check their types.
    if (doc.contains("parameters") && !reader.readParameters(doc["parameters"])) return nullptr;
    auto statesIt = doc.find("states");
    if (statesIt == doc.end() || !statesIt->is_array() || statesIt->empty()) {
        reader.fail("/states", "a graph needs a list of at least one state");
        return nullptr;
    }
    // Names first, so transitions may point forwards.
    std::set<std::string> names;
    for (size_t i = 0; i < statesIt->size(); ++i) {
        const json& s = (*statesIt)[i];
        std::string at = "/states/" + std::to_string(i);
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string() ||
            s["name"].get<std::string>().empty()) {
            reader.fail(at, "a state is an object with a \"name\"");
            return nullptr;
        }
        AnimatorState state;
        state.name = s["name"].get<std::string>();
        if (!names.insert(state.name).second) {
            reader.fail(at + "/name", "repeated state name '" + state.name + "'");
            return nullptr;
        }
        // Adds one entry per list element, so position i in the file and in states_ match; the
        // next loop relies on this. That loop adds no states, which keeps its references into
        // states_ valid.
        g->states_.push_back(std::move(state));
    }
    for (size_t i = 0; i < statesIt->size(); ++i) {
        const json& s = (*statesIt)[i];
        std::string at = "/states/" + std::to_string(i);
        if (!reader.readStateBody(s, at, g->states_[i])) return nullptr;
        if (auto it = s.find("transitions"); it != s.end()) {
            if (!it->is_array()) {
                reader.fail(at + "/transitions", "expected a list");
                return nullptr;
            }
            for (size_t t = 0; t < it->size(); ++t) {
                AnimatorTransition tr;
                if (!reader.readTransition((*it)[t], at + "/transitions/" + std::to_string(t), false, tr))
                    return nullptr;
                g->states_[i].transitions.push_back(std::move(tr));
            }
        }
    }
    // Read after all state names are stored, since these targets are looked up in the same way.
    if (auto it = doc.find("anyState"); it != doc.end()) {
        if (!it->is_array()) {
            reader.fail("/anyState", "expected a list");
            return nullptr;
        }
        for (size_t t = 0; t < it->size(); ++t) {
            AnimatorTransition tr;
            if (!reader.readTransition((*it)[t], "/anyState/" + std::to_string(t), true, tr)) return nullptr;
            if (tr.hasExitTime) {
                reader.fail("/anyState/" + std::to_string(t) + "/exitTime",
                            "any-state transitions have no exit time");
                return nullptr;
            }
            g->anyState_.push_back(std::move(tr));
        }
    }
    // Without this key the graph keeps the default state index it was constructed with.
    if (auto it = doc.find("defaultState"); it != doc.end()) {
        if (!it->is_string() || g->findState(it->get<std::string>()) < 0) {
            reader.fail("/defaultState", "no such state");
            return nullptr;
        }
        g->defaultState_ = g->findState(it->get<std::string>());
    }
    return g;
}

// Exact, case-sensitive search from the front; the result is a position in states_, or -1 when no
// state has the name. Transitions store this position, so reordering the list later would redirect
// them.
int AnimatorGraph::findState(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Works like findState, on the parameter list. Conditions and speedParameter keep the position it
// returns.
int AnimatorGraph::findParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

}  // namespace engine

void engine::registerAnimatorGraphLoader() {
    ::engine::Assets::registerLoader(
        typeid(engine::AnimatorGraph),
        [](const engine::AssetRequest& r, std::string& error) -> std::shared_ptr<engine::Asset> {
            nlohmann::json doc;
            if (!engine::SceneLoader::readJsonFile(r.file(".json"), doc, error)) return nullptr;
            engine::Assets* assets = r.assets;
            // Loads clips through the store that asked for the graph. Without a store it returns
            // null and leaves the message empty, which makes readStateBody report "cannot load
            // clip".
            auto resolve = [assets](const std::string& path,
                                    std::string& e) -> std::shared_ptr<engine::AnimationClip> {
                if (!assets) return nullptr;
                return assets->load<engine::AnimationClip>(path, e);
            };
            // Kept apart from error so that the asset path can be put in front, giving the path,
            // then for example "/states/2/clip: cannot load clip".
            std::string fault;
            std::vector<std::string> warnings;
            auto graph = engine::AnimatorGraph::fromJson(doc, resolve, fault, &warnings);
            // Logged before the result is looked at, so warnings found ahead of a fault are shown
            // even when the load fails.
            for (auto& w : warnings) engine::Log::warning(r.path + ": " + w);
            if (!graph) error = r.path + ": " + fault;
            return graph;
        });
}
