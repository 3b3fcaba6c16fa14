#include "game/course/builder/SegmentWriters.h"

namespace course {

// A hole crossed on turning discs that overlap, each turning the other way from the one before: a racer
// on one is carried round, off its line.
bool spinningDiscsSegment(CourseWriter& w, const nlohmann::json& s, std::string& error) {
    double count, period;
    if (!numberParam(s, "count", 2, 1, 6, count, error) || !numberParam(s, "period", 8, 3, 30, period, error))
        return false;
    constexpr double kRadius = 3.6;
    constexpr double kStep = 6;
    const int n = static_cast<int>(count);
    const double start = w.z();
    if (!w.hole((n - 1) * kStep + 2 * kRadius, error)) return false;
    const double phase = w.random();
    for (int i = 0; i < n; ++i) {
        // Every other disc a hand lower, so neighbours overlap without fighting over the same surface.
        ojson parts =
            discPart("Disc", i % 2 ? "White" : w.nextObstacleColour(), kRadius, 0.6, i % 2 ? -0.06 : 0);
        parts.push_back(meshPart("Mark", "Cube", "Dark", vec(0, 0.01 - (i % 2) * 0.06, kRadius * 0.55),
                                 vec(0.5, 0.02, 1.4), false));
        Motion m{"spin", {0, i % 2 ? -1.0 : 1.0, 0}, 0, period, phase + 0.37 * i, false, true};
        w.course().push_back(
            movingBody("Spinning Disc", vec(0, 0, start + kRadius + i * kStep), m, std::move(parts)));
    }
    return true;
}

}  // namespace course
