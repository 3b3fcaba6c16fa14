#include "game/course/builder/SegmentWriters.h"

namespace course {

// Blocks that ram in from both sides in turn, `spacing` apart: the left one is in while the right one
// is out, so a lane is always open; a racer caught by one is shoved towards the middle.
bool pushWallsSegment(CourseWriter& w, const nlohmann::json& s, std::string& error) {
    double count, spacing, period, reach;
    if (!numberParam(s, "count", 2, 1, 10, count, error) ||
        !numberParam(s, "spacing", 14, 10, 60, spacing, error) ||
        !numberParam(s, "period", 2.5, 1, 12, period, error) ||
        !numberParam(s, "reach", 2.4, 0.5, 3, reach, error))
        return false;
    // Out, a block's inner face is on the curb; in, it stands `reach` into the track.
    constexpr double kDepth = 3;
    const double outX = CourseBuilder::kTrackWidth / 2 + kDepth / 2 - 0.2;
    const double start = w.z();
    const double phase = w.random();
    for (int i = 0; i < static_cast<int>(count); ++i) {
        const double at = start + 12 + i * spacing;
        for (int side : {-1, 1}) {
            ojson parts = ojson::array();
            parts.push_back(
                meshPart("Block", "Cube", w.palette().walls, vec(0, 1.5, 0), vec(kDepth, 3, 2), true));
            parts.push_back(meshPart("Face", "Cube", "White", vec(-side * (kDepth / 2 + 0.01), 1.5, 0),
                                     vec(0.02, 2.4, 1.6), false));
            Motion m{"slide", {static_cast<double>(-side), 0, 0},           reach / 2,
                     period,  phase + 0.5 * ((i + (side > 0 ? 1 : 0)) % 2), true};
            w.course().push_back(movingBody(side < 0 ? "Push Wall L" : "Push Wall R",
                                            vec(side * (outX - reach / 2), 0, at), m, std::move(parts)));
        }
    }
    w.track(12 + count * spacing);
    return true;
}

}  // namespace course
