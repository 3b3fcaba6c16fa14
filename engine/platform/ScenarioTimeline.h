#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/platform/ScenarioValue.h"

namespace engine {

class Runtime;

// One scripted step of a scenario, applied at the start of its frame (before the frame's scene
// switch and input steps). Frames count from 1, the first frame a host runs.
struct ScenarioStep {
    enum class Kind {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        PadAttach,
        PadDetach,
        PadButton,
        PadAxis,
        Set,
        Call,
        Load
    };
    long long frame = 1;
    Kind kind = Kind::Set;
    size_t index = 0;              // position in the timeline, for messages
    std::optional<vec2> position;  // pointer steps; an up without one keeps the last position
    Key key = Key::None;
    int padControl = 0;                  // pad steps: the PadButton or PadAxis
    bool down = false;                   // pad button steps
    float axisValue = 0;                 // pad axis steps
    std::optional<ScenarioValue> value;  // set, call
    nlohmann::json data;  // set: the value; call: the argument array; load: name, path or index

    std::string summary() const;  // "set 'Player/PlayerControl.speed'", for messages
};

// A JSON array of steps, each an object with "frame" and exactly one kind:
//   {"frame": 10, "pointer": "down" | "move" | "up", "x": 270, "y": 480}   pixels, origin bottom-left;
//                                                   x and y are optional only for "up"
//   {"frame": 12, "key": "K", "state": "down" | "up"}                      key names as engine::keyFromName
//   {"frame": 14, "pad": "attach" | "detach"}          SDL's virtual game controller, plugged in or out
//   {"frame": 15, "pad": "Start", "state": "down" | "up"}          button names as engine::padButtonFromName
//   {"frame": 16, "pad": "LeftX", "value": -1}                      axis names as engine::padAxisFromName
//   {"frame": 20, "set": "Player/PlayerControl.speed", "value": 3}          ScenarioValue names and values
//   {"frame": 30, "call": "GameManager/GameManager.StartGame", "args": []}  args optional when none
//   {"frame": 40, "load": "Level_2"}     a build-list name, else a scene content path or file; or an index
// Any step may carry "comment". Unknown keys, a missing or non-positive frame and malformed values are
// parse errors. Steps of one frame apply in file order.
class ScenarioTimeline {
public:
    static bool parse(const nlohmann::json& doc, ScenarioTimeline& out, std::string& error);
    static bool parseText(const std::string& text, ScenarioTimeline& out, std::string& error);
    static bool readFile(const std::string& file, ScenarioTimeline& out, std::string& error);

    const std::vector<ScenarioStep>& steps() const { return steps_; }
    bool empty() const { return steps_.empty(); }

    // Applies the steps of `frame`; meant for HeadlessHost::setBeforeFrame. A step that fails at run time
    // (no such object, wrong value) is logged as an error naming the frame and the step, and the run goes
    // on. Steps of frames already passed are logged as warnings and dropped.
    void applyFrame(Runtime& runtime, long long frame);
    // Logs a warning for every step that has not run; `lastFrame` is the last frame the run reached.
    void reportUnrun(long long lastFrame);

private:
    void apply(Runtime& runtime, const ScenarioStep& step);

    std::vector<ScenarioStep> steps_;  // sorted by frame, file order within a frame
    size_t next_ = 0;
    vec2 pointer_{0};
};

}  // namespace engine
