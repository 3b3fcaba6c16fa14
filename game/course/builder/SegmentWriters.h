#pragma once
// Internal to the course builder: the segment types written outside CourseWriter, one file each (the
// moving pieces, each a MovingObstacleSc on a kinematic body, and the crates), and the helpers they
// share.
#include <string>
#include <vector>

#include "game/course/builder/CourseWriter.h"

namespace course {

// The writer of one of these segment types; null for any other name.
CourseWriter::SegmentWriter segmentWriter(const std::string& type);

bool sweeperSegment(CourseWriter& w, const nlohmann::json& s, std::string& error);
bool pendulumSegment(CourseWriter& w, const nlohmann::json& s, std::string& error);
bool movingPlatformsSegment(CourseWriter& w, const nlohmann::json& s, std::string& error);
bool pushWallsSegment(CourseWriter& w, const nlohmann::json& s, std::string& error);
bool spinningDiscsSegment(CourseWriter& w, const nlohmann::json& s, std::string& error);
bool cratesSegment(CourseWriter& w, const nlohmann::json& s, std::string& error);

// How one piece moves: the MovingObstacleSc fields.
struct Motion {
    std::string kind;  // "spin", "swing", "slide"
    std::vector<double> axis;
    double amplitude = 0;
    double period = 4;
    double phase = 0;
    bool hitsRacers = false;
    bool carriesRiders = false;  // a floor racers ride on
};

// A kinematic body at `position` that moves by `motion`, with `parts` as its children.
ojson movingBody(const std::string& name, ojson position, const Motion& motion, ojson parts);
// A flat disc with its top at `y`, as two children: the round top drawn, and a collider of strips
// across it (a box would stick its corners out past the track as it turns).
ojson discPart(const std::string& name, const std::string& material, double radius, double thickness,
               double y);

}  // namespace course
