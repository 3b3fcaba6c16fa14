#include "game/course/builder/SegmentWriters.h"

namespace course {

// A hole bridged by platforms end to end that slide from side to side, each against its neighbour:
// a racer runs across on them and is carried along while it stands on one.
bool movingPlatformsSegment(CourseWriter& w, const nlohmann::json& s, std::string& error) {
    double count, length, width, travel, period;
    if (!numberParam(s, "count", 2, 1, 6, count, error) ||
        !numberParam(s, "length", 8, 5, 14, length, error) ||
        !numberParam(s, "width", 6.6, 3.5, CourseBuilder::kTrackWidth, width, error) ||
        !numberParam(s, "travel", 0.5, 0, 2, travel, error) ||
        !numberParam(s, "period", 4, 1.5, 12, period, error))
        return false;
    const double start = w.z();
    const int n = static_cast<int>(count);
    if (!w.hole(n * length, error)) return false;
    const double phase = w.random();
    for (int i = 0; i < n; ++i) {
        ojson parts = ojson::array();
        const std::string colour = i % 2 ? w.palette().walls : w.nextObstacleColour();
        parts.push_back(
            meshPart("Deck", "Cube", colour, vec(0, -0.4, 0), vec(width, 0.8, length - 0.1), true));
        parts.push_back(meshPart("Edge", "Cube", "White", vec(0, 0.005, -length / 2 + 0.3),
                                 vec(width, 0.02, 0.4), false));
        Motion m{"slide", {1, 0, 0}, travel, period, phase + 0.5 * i, false, true};
        w.course().push_back(
            movingBody("Moving Platform", vec(0, 0, start + length * (i + 0.5)), m, std::move(parts)));
    }
    return true;
}

}  // namespace course
