/*
 * Turns a JSON array into a checked, frame-sorted list of steps and plays them into a Runtime as
 * its frames come by. Parsing refuses a malformed document as a whole, so a parsed step has the
 * fields its kind needs; what shows only at run time, such as a missing object or scene, goes to
 * the log when the step is applied. A cursor into the sorted list moves only forward and is shared
 * by applying and final reporting, so no step is handled twice. Input steps go to Input, pad steps
 * to Gamepads, set and call steps through ScenarioValue.
 */
#include "engine/platform/ScenarioTimeline.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneLoader.h"
#include "engine/platform/Gamepads.h"

namespace engine {
using nlohmann::json;

namespace {

// These are the JSON keys that mark a step's kind. A kind added here also needs its own keys and
// branch in parseStep, where the last else takes whatever is left as a load.
const char* const kKinds[] = {"pointer", "key", "pad", "set", "call", "load"};

// Returns false so that callers can write return fail(...). The index counts from 0, so the third
// step's message starts with "/2: ".
bool fail(std::string& error, size_t index, const std::string& message) {
    error = "/" + std::to_string(index) + ": " + message;
    return false;
}

// Reads x and y as a pair. With neither present and none required it succeeds and leaves out
// empty; with just one of them it fails even when the position is optional.
bool readPosition(const json& step, std::optional<vec2>& out, bool required, std::string& message) {
    bool hasX = step.contains("x"), hasY = step.contains("y");
    if (!hasX && !hasY && !required) return true;
    if (!hasX || !hasY || !step["x"].is_number() || !step["y"].is_number()) {
        message = "a pointer step needs numbers \"x\" and \"y\"";
        return false;
    }
    out = vec2(step["x"].get<float>(), step["y"].get<float>());
    return true;
}

// Checks in a fixed order: frame, a single kind, no foreign keys, then the fields of that kind. On
// failure out may be half filled, and parse drops it.
bool parseStep(const json& step, size_t index, ScenarioStep& out, std::string& error) {
    if (!step.is_object())
        return fail(error, index,
                    "a step is an object with \"frame\" and one of pointer, key, pad, set, call, load");
    out.index = index;

    auto frame = step.find("frame");
    // The number must be stored as an integer, so 10.0 is refused like 10.5.
    if (frame == step.end() || !frame->is_number_integer() || frame->get<long long>() < 1)
        return fail(error, index, "\"frame\" must be a whole number of 1 or more");
    out.frame = frame->get<long long>();

    std::string kind;
    // The loop goes on after a match, which is how a step with two kinds is caught.
    for (const char* k : kKinds)
        if (step.contains(k)) {
            if (!kind.empty())
                return fail(error, index, "a step has one kind, not both \"" + kind + "\" and \"" + k + "\"");
            kind = k;
        }
    if (kind.empty())
        return fail(error, index,
                    "a step needs one of \"pointer\", \"key\", \"pad\", \"set\", \"call\", \"load\"");

    // Holds the keys this kind may carry. For a pad step both state and value pass here, because
    // only the pad branch finds out whether the name is a button, an axis or a plug action.
    std::set<std::string> allowed = {"frame", "comment", kind};
    if (kind == "pointer") allowed.insert({"x", "y"});
    if (kind == "key") allowed.insert("state");
    if (kind == "pad") allowed.insert({"state", "value"});
    if (kind == "set") allowed.insert("value");
    if (kind == "call") allowed.insert("args");
    for (auto& [key, _] : step.items())
        if (!allowed.count(key))
            return fail(error, index, "unknown key \"" + key + "\" in a " + kind + " step");

    // The kind is known to be a key of the step, which operator[] on a const object requires.
    const json& v = step[kind];
    std::string message;
    if (kind == "pointer") {
        // Anything but a string becomes empty text, matches no action and ends in the error below.
        std::string what = v.is_string() ? v.get<std::string>() : "";
        if (what == "down")
            out.kind = ScenarioStep::Kind::PointerDown;
        else if (what == "move")
            out.kind = ScenarioStep::Kind::PointerMove;
        else if (what == "up")
            out.kind = ScenarioStep::Kind::PointerUp;
        else
            return fail(error, index, "\"pointer\" is \"down\", \"move\" or \"up\"");
        // Down and move must have a position, since apply dereferences it for them without asking.
        if (!readPosition(step, out.position, out.kind != ScenarioStep::Kind::PointerUp, message))
            return fail(error, index, message);
    } else if (kind == "key") {
        // Key::None covers both a value that is not a string and a name that is not known.
        out.key = v.is_string() ? keyFromName(v.get<std::string>()) : Key::None;
        if (out.key == Key::None) return fail(error, index, "unknown key name " + v.dump());
        std::string state =
            step.contains("state") && step["state"].is_string() ? step["state"].get<std::string>() : "";
        if (state == "down")
            out.kind = ScenarioStep::Kind::KeyDown;
        else if (state == "up")
            out.kind = ScenarioStep::Kind::KeyUp;
        else
            return fail(error, index, "a key step needs \"state\": \"down\" or \"up\"");
    } else if (kind == "pad") {
        std::string what = v.is_string() ? v.get<std::string>() : "";
        if (what == "attach" || what == "detach") {
            out.kind = what == "attach" ? ScenarioStep::Kind::PadAttach : ScenarioStep::Kind::PadDetach;
            // The key check above let these through for all pad steps, so they are refused here.
            if (step.contains("state") || step.contains("value"))
                return fail(error, index, "\"pad\": \"" + what + "\" takes no \"state\" or \"value\"");
        } else if (PadButton b = padButtonFromName(what); b != PadButton::Count) {
            std::string state =
                step.contains("state") && step["state"].is_string() ? step["state"].get<std::string>() : "";
            if (state != "down" && state != "up")
                return fail(error, index, "a pad button step needs \"state\": \"down\" or \"up\"");
            out.kind = ScenarioStep::Kind::PadButton;
            // Buttons and axes share this int, so kind must be looked at before it is cast back.
            out.padControl = static_cast<int>(b);
            out.down = state == "down";
        } else if (PadAxis a = padAxisFromName(what); a != PadAxis::Count) {
            // Both ends are allowed: -1 and 1 pass, 1.01 does not.
            if (!step.contains("value") || !step["value"].is_number() ||
                std::abs(step["value"].get<double>()) > 1)
                return fail(error, index, "a pad axis step needs a \"value\" from -1 to 1");
            out.kind = ScenarioStep::Kind::PadAxis;
            out.padControl = static_cast<int>(a);
            out.axisValue = step["value"].get<float>();
        } else {
            return fail(error, index,
                        "\"pad\" is \"attach\", \"detach\", a button name or an axis name, not " + v.dump());
        }
    } else if (kind == "set" || kind == "call") {
        if (!v.is_string()) return fail(error, index, "\"" + kind + "\" names a value as a string");
        // Only the form of the name is checked now. The object is looked up when the step runs, so
        // it may be one that does not exist yet.
        out.value = ScenarioValue::parse(v.get<std::string>(), message);
        if (!out.value) return fail(error, index, message);
        if (kind == "set") {
            // Asks for the key and not for its content, so an explicit null counts as a value.
            if (!step.contains("value")) return fail(error, index, "a set step needs \"value\"");
            out.kind = ScenarioStep::Kind::Set;
            out.data = step["value"];
        } else {
            out.kind = ScenarioStep::Kind::Call;
            // Missing args become an empty array, but an explicit null is kept and refused by the
            // next check.
            out.data = step.value("args", json::array());
            if (!out.data.is_array()) return fail(error, index, "\"args\" must be an array");
        }
    } else {
        // The upper end of a build index cannot be checked without a runtime; apply does that.
        bool name = v.is_string() && !v.get<std::string>().empty();
        bool buildIndex = v.is_number_integer() && v.get<long long>() >= 0;
        if (!name && !buildIndex) return fail(error, index, "\"load\" names a scene or gives a build index");
        out.kind = ScenarioStep::Kind::Load;
        // Keeps its JSON type, by which apply tells an index from a name.
        out.data = v;
    }
    return true;
}

}  // namespace

// Relies on value being set for set and call steps, which parseStep ensures. Pointer positions and
// axis values are left out of the text.
std::string ScenarioStep::summary() const {
    switch (kind) {
        case Kind::PointerDown:
            return "pointer down";
        case Kind::PointerMove:
            return "pointer move";
        case Kind::PointerUp:
            return "pointer up";
        case Kind::KeyDown:
            return std::string("key ") + keyName(key) + " down";
        case Kind::KeyUp:
            return std::string("key ") + keyName(key) + " up";
        case Kind::PadAttach:
            return "pad attach";
        case Kind::PadDetach:
            return "pad detach";
        case Kind::PadButton:
            return std::string("pad ") + padButtonName(static_cast<engine::PadButton>(padControl)) +
                   (down ? " down" : " up");
        case Kind::PadAxis:
            return std::string("pad ") + padAxisName(static_cast<engine::PadAxis>(padControl));
        case Kind::Set:
            return "set '" + value->text() + "'";
        case Kind::Call:
            return "call '" + value->text() + "'";
        case Kind::Load:
            return "load " + data.dump();
    }
    return "step";
}

// Builds a local timeline and moves it over out only at the end. On failure out is unchanged; on
// success its cursor and pointer position start anew as well.
bool ScenarioTimeline::parse(const json& doc, ScenarioTimeline& out, std::string& error) {
    if (!doc.is_array()) {
        error = "a timeline is a JSON array of steps";
        return false;
    }
    ScenarioTimeline parsed;
    for (size_t i = 0; i < doc.size(); ++i) {
        ScenarioStep step;
        if (!parseStep(doc[i], i, step, error)) return false;
        parsed.steps_.push_back(std::move(step));
    }
    // Must be stable to keep file order within a frame: steps 0, 1, 2 at frames 5, 2, 5 end up as
    // 1, 0, 2. applyFrame needs the sorting, because it stops at the first step of a later frame.
    std::stable_sort(parsed.steps_.begin(), parsed.steps_.end(),
                     [](const ScenarioStep& a, const ScenarioStep& b) { return a.frame < b.frame; });
    out = std::move(parsed);
    return true;
}

bool ScenarioTimeline::parseText(const std::string& text, ScenarioTimeline& out, std::string& error) {
    // The last two arguments mean no callback and no exceptions, so a syntax error comes back as a
    // discarded value.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "the timeline is not valid JSON";
        return false;
    }
    return parse(doc, out, error);
}

bool ScenarioTimeline::readFile(const std::string& file, ScenarioTimeline& out, std::string& error) {
    json doc;
    if (!SceneLoader::readJsonFile(file, doc, error)) return false;
    if (!parse(doc, out, error)) {
        // Faults in the steps do not know their file, so its name is added here. A read failure
        // keeps the text that readJsonFile gave.
        error = file + ": " + error;
        return false;
    }
    return true;
}

// Expects rising frame numbers. With steps at frames 3, 5 and 5 and a first call for frame 5, the
// first step is warned about and dropped, both others are applied, and the cursor stands at the
// end.
void ScenarioTimeline::applyFrame(Runtime& runtime, long long frame) {
    for (; next_ < steps_.size() && steps_[next_].frame < frame; ++next_)
        Log::warning("timeline: " + steps_[next_].summary() + " at frame " +
                     std::to_string(steps_[next_].frame) + " skipped: the run started at frame " +
                     std::to_string(frame));
    for (; next_ < steps_.size() && steps_[next_].frame == frame; ++next_) apply(runtime, steps_[next_]);
}

// Moves the cursor to the end, so a second call logs nothing and the timeline has nothing left to
// apply.
void ScenarioTimeline::reportUnrun(long long lastFrame) {
    for (; next_ < steps_.size(); ++next_)
        Log::warning("timeline: " + steps_[next_].summary() + " at frame " +
                     std::to_string(steps_[next_].frame) + " did not run: the run ended at frame " +
                     std::to_string(lastFrame));
}

// Pointer and key steps count as done once sent. The others answer through ok, and their failure
// is logged in one place at the end without stopping the run.
void ScenarioTimeline::apply(Runtime& runtime, const ScenarioStep& step) {
    Input& input = runtime.input();
    std::string error;
    bool ok = true;
    switch (step.kind) {
        case ScenarioStep::Kind::PointerDown:
            pointer_ = *step.position;
            input.setPointer(true, pointer_);
            break;
        case ScenarioStep::Kind::PointerMove:
            pointer_ = *step.position;
            input.movePointer(pointer_);
            break;
        case ScenarioStep::Kind::PointerUp:
            // An up without a position releases where the pointer last was: after a down at 270,
            // 480 it is sent with 270, 480.
            if (step.position) pointer_ = *step.position;
            input.setPointer(false, pointer_);
            break;
        case ScenarioStep::Kind::KeyDown:
            input.setKey(step.key, true);
            break;
        case ScenarioStep::Kind::KeyUp:
            input.setKey(step.key, false);
            break;
        case ScenarioStep::Kind::PadAttach:
            ok = Gamepads::instance().attachVirtual(error);
            break;
        case ScenarioStep::Kind::PadDetach:
            ok = Gamepads::instance().detachVirtual();
            if (!ok) error = "no virtual pad is attached";
            break;
        case ScenarioStep::Kind::PadButton:
            // ScenarioRunner drains pad events after all steps of a frame, which is why the
            // message asks for the attach to come earlier.
            ok = Gamepads::instance().setVirtualButton(static_cast<PadButton>(step.padControl), step.down);
            if (!ok) error = "no virtual pad is attached (attach it a frame or more before)";
            break;
        case ScenarioStep::Kind::PadAxis:
            ok = Gamepads::instance().setVirtualAxis(static_cast<PadAxis>(step.padControl), step.axisValue);
            if (!ok) error = "no virtual pad is attached (attach it a frame or more before)";
            break;
        case ScenarioStep::Kind::Set:
            ok = step.value->write(runtime, step.data, error);
            break;
        case ScenarioStep::Kind::Call:
            ok = step.value->call(runtime, step.data, error);
            break;
        case ScenarioStep::Kind::Load:
            if (step.data.is_number_integer()) {
                long long index = step.data.get<long long>();
                // The bound is compared as long long before the cast to int. Otherwise 4294967296
                // would wrap to 0 and load the first scene.
                ok = index < static_cast<long long>(runtime.buildList().size()) &&
                     runtime.loadScene(static_cast<int>(index));
                if (!ok) error = "no scene with build index " + std::to_string(index);
            } else {
                std::string name = step.data.get<std::string>();
                // A build-list name wins over a content file of the same name.
                if (runtime.sceneByName(name))
                    ok = runtime.loadScene(name);
                else if (!runtime.contentFile(name).empty())
                    ok = runtime.loadSceneFile(name);
                else
                    ok = false;
                if (!ok) error = "no scene '" + name + "' in the build list and no such scene file";
            }
            break;
    }
    if (!ok)
        Log::error("timeline frame " + std::to_string(step.frame) + ": " + step.summary() + ": " + error);
}

}  // namespace engine
