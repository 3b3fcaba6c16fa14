/*
 * Turns clip JSON into keyframe tracks and events, lets code build the same data by hand, and
 * samples a track at a given time. Parsing is strict: the first fault ends it with a message that
 * starts with the JSON path, and no partly read clip is returned. Both ways of building keep keys
 * and events sorted by time, because sampling finds its segment by binary search. The loader at
 * the end reads the file, passes the document to the parser and puts the asset path in front of
 * its message.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneLoader.h"

namespace engine {
namespace {

using nlohmann::json;

// Gives a clip its default name: "clips/Racer/Run" becomes "Run", and a path without a slash is
// returned whole.
std::string lastSegment(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Checks the entries from index `from` to the end. It runs before any get<float>() on a key, since
// that call throws on a value that cannot be converted, such as a string.
bool finiteNumbers(const json& key, size_t from) {
    for (size_t i = from; i < key.size(); ++i)
        if (!key[i].is_number() || !std::isfinite(key[i].get<double>())) return false;
    return true;
}

// A list of [t, ...] keys with times ascending; `read` turns one key into a value.
template <class Key, class Read>
bool readKeys(const json& list, const std::string& where, std::vector<Key>& out, std::string& error,
              Read read) {
    if (!list.is_array()) {
        error = where + ": expected a list of keys";
        return false;
    }
    // Starts below any legal time, so the first key is held only to the rule that times are not
    // negative.
    float last = -1;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& k = list[i];
        std::string at = where + "/" + std::to_string(i);
        if (!k.is_array() || k.empty() || !finiteNumbers(k, 0)) {
            error = at + ": a key is a list of numbers [time, ...]";
            return false;
        }
        Key key;
        key.time = k[0].get<float>();
        // Only a step backwards is refused. Times 0, 0.5, 0.5, 1 pass, and the shared time makes a
        // jump: sampling at exactly 0.5 gives the second of the two keys.
        if (key.time < 0 || key.time < last) {
            error = at + ": key times must ascend from 0";
            return false;
        }
        last = key.time;
        // The reader has already written `error` when it refuses a key, so nothing is added here.
        if (!read(k, key, at)) return false;
        out.push_back(key);
    }
    return true;
}

// Index of the first key strictly later than `time`, or the key count when there is none. With
// keys at 0, 0.5 and 1, time 0.5 gives 2. Inserting at this index keeps the list sorted and puts a
// new key after those of equal time.
template <class Key>
size_t segmentAfter(const std::vector<Key>& keys, float time) {
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return static_cast<size_t>(it - keys.begin());
}

// The value of a key track at `time`: held before the first and after the last key, blended by
// `between` inside a segment; `fallback` when the track is empty.
template <class Key, class Value, class Blend>
Value sampleKeys(const std::vector<Key>& keys, float time, const Value& fallback, Blend between) {
    if (keys.empty()) return fallback;
    size_t i = segmentAfter(keys, time);
    if (i == 0) return keys.front().value;
    if (i == keys.size()) return keys.back().value;
    const Key& a = keys[i - 1];
    const Key& b = keys[i];
    // Here a.time <= time < b.time. Keys at 0.2 and 0.6 sampled at 0.3 blend with weight 0.25.
    // Keys closer than a microsecond skip the division and give the later value.
    float span = b.time - a.time;
    return between(a.value, b.value, span > 1e-6f ? (time - a.time) / span : 1.0f);
}

}  // namespace

// Checks and copies the document section by section, while `lastTime` gathers the latest key or
// event time. The length has to be settled last, because it defaults to that time and is checked
// against it.
std::shared_ptr<AnimationClip> AnimationClip::fromJson(const json& doc, const std::string& name,
                                                       std::string& error) {
    if (!doc.is_object()) {
        error = "/: a clip file holds a JSON object";
        return nullptr;
    }
    // Refusing unknown keys turns a misspelt optional key, such as "lop", into an error instead of
    // a silent default.
    for (auto& [key, value] : doc.items())
        if (key != "name" && key != "length" && key != "loop" && key != "bones" && key != "events") {
            error = "/" + key + ": unknown key";
            return nullptr;
        }
    auto clip = std::make_shared<AnimationClip>(name);
    if (auto it = doc.find("name"); it != doc.end()) {
        if (!it->is_string()) {
            error = "/name: expected a string";
            return nullptr;
        }
        clip->name_ = it->get<std::string>();
    }
    if (auto it = doc.find("loop"); it != doc.end()) {
        if (!it->is_boolean()) {
            error = "/loop: expected true or false";
            return nullptr;
        }
        clip->loop_ = it->get<bool>();
    }
    float lastTime = 0;
    if (auto it = doc.find("bones"); it != doc.end()) {
        if (!it->is_object()) {
            error = "/bones: expected an object of bone names";
            return nullptr;
        }
        for (auto& [bone, tracks] : it->items()) {
            std::string where = "/bones/" + bone;
            if (bone.empty() || !tracks.is_object()) {
                error = where + ": expected {\"rotation\": [...], \"position\": [...]}";
                return nullptr;
            }
            BoneTrack track;
            track.bone = bone;
            for (auto& [kind, keys] : tracks.items()) {
                bool ok = true;
                if (kind == "rotation") {
                    ok = readKeys(
                        keys, where + "/rotation", track.rotation, error,
                        [&](const json& k, RotationKey& key, const std::string& at) {
                            // The size counts the time too: four numbers are a time and three
                            // angles, five are a time and a quaternion.
                            if (k.size() == 4) {
                                key.value = quatFromEuler(
                                    vec3(k[1].get<float>(), k[2].get<float>(), k[3].get<float>()));
                            } else if (k.size() == 5) {
                                // The file stores w last while the constructor takes it first,
                                // hence k[4] in front.
                                quat q(k[4].get<float>(), k[1].get<float>(), k[2].get<float>(),
                                       k[3].get<float>());
                                // A quaternion of almost no length has no direction to normalize.
                                // Others need not be unit length in the file, as they are
                                // normalized below.
                                if (glm::length(q) < 1e-6f) {
                                    error = at + ": a zero quaternion";
                                    return false;
                                }
                                key.value = glm::normalize(q);
                            } else {
                                error = at + ": a rotation key is [t, x, y, z] (euler) or [t, x, y, z, w]";
                                return false;
                            }
                            return true;
                        });
                } else if (kind == "position") {
                    ok = readKeys(keys, where + "/position", track.position, error,
                                  [&](const json& k, PositionKey& key, const std::string& at) {
                                      if (k.size() != 4) {
                                          error = at + ": a position key is [t, x, y, z]";
                                          return false;
                                      }
                                      key.value =
                                          vec3(k[1].get<float>(), k[2].get<float>(), k[3].get<float>());
                                      return true;
                                  });
                } else {
                    error = where + "/" + kind + ": unknown track (rotation or position)";
                    return nullptr;
                }
                // Either readKeys or its callback has filled `error` by now.
                if (!ok) return nullptr;
            }
            // Key times ascend, so the last key of each track is also its latest.
            if (!track.rotation.empty()) lastTime = std::max(lastTime, track.rotation.back().time);
            if (!track.position.empty()) lastTime = std::max(lastTime, track.position.back().time);
            clip->tracks_.push_back(std::move(track));
        }
    }
    if (auto it = doc.find("events"); it != doc.end()) {
        if (!it->is_array()) {
            error = "/events: expected a list";
            return nullptr;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& e = (*it)[i];
            std::string where = "/events/" + std::to_string(i);
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("method") ||
                !e["method"].is_string() || e["method"].get<std::string>().empty()) {
                error =
                    where + ": an event is {\"time\": seconds, \"method\": \"Name\", \"argument\"?: value}";
                return nullptr;
            }
            ClipEvent ev;
            ev.time = e["time"].get<float>();
            if (!std::isfinite(ev.time) || ev.time < 0) {
                error = where + "/time: must be 0 or more";
                return nullptr;
            }
            ev.method = e["method"].get<std::string>();
            // Without the key the argument stays a null JSON value, the same default that addEvent
            // uses.
            if (e.contains("argument")) ev.argument = e["argument"];
            lastTime = std::max(lastTime, ev.time);
            clip->events_.push_back(std::move(ev));
        }
        // Events may stand in the file in any order. The stable sort keeps those with equal times
        // in file order, which is then the order the animator calls them in.
        std::stable_sort(clip->events_.begin(), clip->events_.end(),
                         [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
    }
    clip->length_ = lastTime;
    if (auto it = doc.find("length"); it != doc.end()) {
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            error = "/length: expected a number of seconds";
            return nullptr;
        }
        clip->length_ = it->get<float>();
        // The small tolerance absorbs rounding. With a last key at 0.7, a length of 0.65 is
        // refused and 0.7 or more is accepted.
        if (clip->length_ + 1e-5f < lastTime) {
            error = "/length: shorter than its last key or event";
            return nullptr;
        }
    }
    // Also catches a document that gives no length and has no keys or events, or has them only at
    // time 0, since the length is then 0.
    if (clip->length_ <= 0) {
        error = "/length: a clip lasts more than 0 seconds";
        return nullptr;
    }
    return clip;
}

// Linear search by exact name; null when the clip does not animate the bone. The pointer leads
// into the track list, so adding a key for a new bone may invalidate it.
const BoneTrack* AnimationClip::track(const std::string& bone) const {
    for (auto& t : tracks_)
        if (t.bone == bone) return &t;
    return nullptr;
}

// Finds the bone's track or appends an empty one. The reference holds only until another track is
// appended, so callers use it at once.
BoneTrack& AnimationClip::trackFor(const std::string& bone) {
    for (auto& t : tracks_)
        if (t.bone == bone) return t;
    tracks_.push_back(BoneTrack{bone, {}, {}});
    return tracks_.back();
}

void AnimationClip::addRotationKey(const std::string& bone, float time, const vec3& eulerDegrees) {
    addRotationKey(bone, time, quatFromEuler(eulerDegrees));
}

// Inserts after keys of equal time, so the order of calls decides which side of a jump a key is
// on. The clip's length is not touched: code that builds a clip sets it with setLength, or it
// stays at 1 second.
void AnimationClip::addRotationKey(const std::string& bone, float time, const quat& rotation) {
    auto& keys = trackFor(bone).rotation;
    keys.insert(keys.begin() + static_cast<long>(segmentAfter(keys, time)), RotationKey{time, rotation});
}

void AnimationClip::addPositionKey(const std::string& bone, float time, const vec3& position) {
    auto& keys = trackFor(bone).position;
    keys.insert(keys.begin() + static_cast<long>(segmentAfter(keys, time)), PositionKey{time, position});
}

// Places the event after those with the same time, matching the order the stable sort gives to
// events read from a file.
void AnimationClip::addEvent(float time, const std::string& method, nlohmann::json argument) {
    ClipEvent ev{time, method, std::move(argument)};
    auto it = std::upper_bound(events_.begin(), events_.end(), time,
                               [](float t, const ClipEvent& e) { return t < e.time; });
    events_.insert(it, std::move(ev));
}

// slerp negates one end when the two quaternions lie in opposite halves, which is what makes the
// blend take the short arc.
quat AnimationClip::sampleRotation(const BoneTrack& track, float time, const quat& fallback) {
    return sampleKeys(track.rotation, time, fallback,
                      [](const quat& a, const quat& b, float t) { return glm::slerp(a, b, t); });
}

vec3 AnimationClip::samplePosition(const BoneTrack& track, float time, const vec3& fallback) {
    return sampleKeys(track.position, time, fallback,
                      [](const vec3& a, const vec3& b, float t) { return glm::mix(a, b, t); });
}

}  // namespace engine

void engine::registerAnimationClipLoader() {
    ::engine::Assets::registerLoader(
        typeid(engine::AnimationClip),
        [](const engine::AssetRequest& r, std::string& error) -> std::shared_ptr<engine::Asset> {
            nlohmann::json doc;
            if (!engine::SceneLoader::readJsonFile(r.file(".json"), doc, error)) return nullptr;
            // The parser knows only JSON paths, so its message goes to a separate string and is
            // joined with the asset path. A failed file read reports straight into `error`.
            std::string fault;
            auto clip = engine::AnimationClip::fromJson(doc, engine::lastSegment(r.path), fault);
            if (!clip) error = r.path + ": " + fault;
            return clip;
        });
}
