#include "game/course/builder/SegmentWriters.h"

namespace course {

// A bar at knee height turning flat about a post in the middle of the track: a racer jumps it as it
// comes round, or is swept aside by it.
bool sweeperSegment(CourseWriter& w, const nlohmann::json& s, std::string& error) {
    double length, period;
    bool reverse;
    if (!numberParam(s, "length", 30, 24, 200, length, error) ||
        !numberParam(s, "period", 4, 1.5, 20, period, error) ||
        !boolParam(s, "reverse", false, reverse, error))
        return false;
    const double at = w.z() + length / 2;
    const std::string& colour = w.nextObstacleColour();
    ojson parts = ojson::array();
    parts.push_back(meshPart("Bar", "Cube", colour, vec(0, 0.8, 0), vec(7, 0.5, 0.5), true));
    parts.push_back(meshPart("Stripe", "Cube", "White", vec(0, 1.06, 0), vec(7.02, 0.04, 0.52), false));
    parts.push_back(meshPart("Hub", "Cylinder", "Dark", vec(0, 0.55, 0), vec(0.9, 0.55, 0.9), false));
    Motion m{"spin", {0, reverse ? -1.0 : 1.0, 0}, 0, period, w.random(), true};
    w.course().push_back(movingBody("Sweeper", vec(0, 0, at), m, std::move(parts)));
    w.track(length);
    return true;
}

}  // namespace course
