#include "game/course/builder/SegmentWriters.h"

namespace course {

// Heavy weights swinging across the track from a gantry, `spacing` apart, each a little behind the
// one before in its swing: a racer slips past while a weight is out at the side, or is knocked away.
bool pendulumSegment(CourseWriter& w, const nlohmann::json& s, std::string& error) {
    double count, spacing, period, swing;
    if (!numberParam(s, "count", 1, 1, 8, count, error) ||
        !numberParam(s, "spacing", 16, 12, 60, spacing, error) ||
        !numberParam(s, "period", 3, 1.5, 12, period, error) ||
        !numberParam(s, "swing", 55, 20, 75, swing, error))
        return false;
    constexpr double kPivot = 8;
    const double start = w.z();
    const double first = w.random();
    for (int i = 0; i < static_cast<int>(count); ++i) {
        const double at = start + 12 + i * spacing;
        ojson gantry;
        gantry["name"] = "Gantry";
        gantry["position"] = vec(0, 0, at);
        gantry["children"] = ojson::array({meshPart("Post L", "Cylinder", "White", vec(-4.3, kPivot / 2, 0),
                                                    vec(0.5, kPivot / 2, 0.5), false),
                                           meshPart("Post R", "Cylinder", "White", vec(4.3, kPivot / 2, 0),
                                                    vec(0.5, kPivot / 2, 0.5), false),
                                           meshPart("Beam", "Cube", w.palette().walls,
                                                    vec(0, kPivot + 0.2, 0), vec(9.1, 0.5, 0.6), false)});
        w.course().push_back(std::move(gantry));
        ojson parts = ojson::array();
        parts.push_back(meshPart("Rod", "Cylinder", "Dark", vec(0, -3, 0), vec(0.18, 3, 0.18), false));
        // The weight wobbles like jelly at each turn of its swing.
        ojson weight =
            meshPart("Weight", "Sphere", w.nextObstacleColour(), vec(0, -6.6, 0), vec(1.8, 1.8, 1.8), true);
        ojson jelly{{"type", "JellyMesh"}};
        jelly["Intensity"] = num(0.35);
        weight["components"].push_back(std::move(jelly));
        parts.push_back(std::move(weight));
        Motion m{"swing", {0, 0, 1}, swing, period, first + 0.25 * i, true};
        w.course().push_back(movingBody("Pendulum", vec(0, kPivot, at), m, std::move(parts)));
    }
    w.track(12 + count * spacing);
    return true;
}

}  // namespace course
