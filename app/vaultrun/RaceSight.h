#pragma once
#include <nlohmann/json.hpp>
#include <unordered_map>

namespace engine {
class Runtime;
class SceneObject;
}  // namespace engine

// What the race looked like, sampled after every frame of it (from the touch on the start area to the
// end of the level): whether the local racer was seen, and how each racer kept to the track.
class RaceSight {
public:
    void sample(engine::Runtime& runtime, double frameSeconds);

    // The share of sampled frames in which the local racer's head and feet were inside the view and no
    // other racer drawn opaque covered its centre; 0 before any frame.
    double onScreen() const;
    // For one racer: {"maxHeight": highest point of its feet above the track under it,
    // "offTrackSeconds": game seconds with no track under it (over a gap, off an edge, fallen)}.
    nlohmann::ordered_json figures(const engine::SceneObject& racer) const;

private:
    struct Track {
        double maxHeight = 0;
        double offTrack = 0;
    };
    long long frames = 0;
    long long seenFrames = 0;
    std::unordered_map<const engine::SceneObject*, Track> tracks;
};
