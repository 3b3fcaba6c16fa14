#include "game/course/builder/SegmentWriters.h"

namespace course {

// Rows of crates across the track, `spacing` apart, with one lane in each row left clear by turns:
// racers smash through them without breaking stride.
bool cratesSegment(CourseWriter& w, const nlohmann::json& s, std::string& error) {
    double rows, spacing;
    if (!numberParam(s, "rows", 2, 1, 10, rows, error) ||
        !numberParam(s, "spacing", 10, 6, 60, spacing, error))
        return false;
    const double lanes[] = {-2.4, 0, 2.4};
    const double start = w.z();
    for (int i = 0; i < static_cast<int>(rows); ++i)
        for (int lane = 0; lane < 3; ++lane) {
            if (lane == i % 3) continue;
            w.course().push_back(
                w.instance("templates/course/Crate", "Crate", lanes[lane], 0, start + 10 + i * spacing));
        }
    w.track(10 + rows * spacing);
    return true;
}

}  // namespace course
