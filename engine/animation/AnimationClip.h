#pragma once
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace engine {

struct RotationKey {
    float time = 0;
    quat value{1, 0, 0, 0};
};
struct PositionKey {
    float time = 0;
    vec3 value{0};
};

// Keyframes of one bone: local rotations, and optionally local positions. A bone without position
// keys keeps its rest position.
struct BoneTrack {
    std::string bone;
    std::vector<RotationKey> rotation;
    std::vector<PositionKey> position;
};

// A call an animator makes when its clip's playback passes `time`: the method named `method` on the
// components of the animator's object, with `argument` (null for none).
struct ClipEvent {
    float time = 0;
    std::string method;
    nlohmann::json argument;
};

// Bone keyframes and events of one motion. Content file content/<path>.json:
//   {
//     "name": "Run",                       default: the last segment of the path
//     "length": 0.7,                       seconds, > 0; default: the last key or event time
//     "loop": true,                        what a state naming this clip uses unless it says; default false
//     "bones": {
//       "UpperLeg.L": {
//         "rotation": [[t, x, y, z], ...], local euler degrees (or [t, x, y, z, w] quaternions)
//         "position": [[t, x, y, z], ...]  optional local positions
//       }
//     },
//     "events": [ { "time": 0.35, "method": "Footstep", "argument": 1 } ]   argument optional
//   }
// Key times ascend within [0, length]. Between keys rotations interpolate along the short arc and
// positions linearly; before the first key and after the last the end key holds.
class AnimationClip : public Asset {
public:
    AnimationClip() = default;
    explicit AnimationClip(std::string name) : name_(std::move(name)) {}

    // Null with `error` (naming the JSON path of the fault) on a malformed document.
    static std::shared_ptr<AnimationClip> fromJson(const nlohmann::json& doc, const std::string& name,
                                                   std::string& error);

    const std::string& name() const { return name_; }
    float length() const { return length_; }
    void setLength(float seconds) { length_ = seconds; }
    bool loop() const { return loop_; }
    void setLoop(bool loop) { loop_ = loop; }
    const std::vector<BoneTrack>& tracks() const { return tracks_; }
    const std::vector<ClipEvent>& events() const { return events_; }
    const BoneTrack* track(const std::string& bone) const;

    // Building in code (tests, generated clips). Keys are kept sorted by time.
    void addRotationKey(const std::string& bone, float time, const vec3& eulerDegrees);
    void addRotationKey(const std::string& bone, float time, const quat& rotation);
    void addPositionKey(const std::string& bone, float time, const vec3& position);
    void addEvent(float time, const std::string& method, nlohmann::json argument = nullptr);

    // Values of a track at `time` (seconds, clamped to the keys); `fallback` when it has no keys.
    static quat sampleRotation(const BoneTrack& track, float time, const quat& fallback);
    static vec3 samplePosition(const BoneTrack& track, float time, const vec3& fallback);

private:
    BoneTrack& trackFor(const std::string& bone);

    std::string name_;
    float length_ = 1;
    bool loop_ = false;
    std::vector<BoneTrack> tracks_;
    std::vector<ClipEvent> events_;
};

}  // namespace engine

namespace engine {
// Lets the asset cache load animation clips; the folder's registration calls it once.
void registerAnimationClipLoader();
}  // namespace engine
