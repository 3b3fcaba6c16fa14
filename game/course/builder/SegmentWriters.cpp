/*
 * Finds the function that writes a named segment type, and builds the scene JSON that those
 * functions share. A writer makes a list of parts, sometimes through discPart, fills in a Motion,
 * and passes both to movingBody. There the parts become children of one kinematic body with one
 * mover, so they move as a unit.
 */
#include "game/course/builder/SegmentWriters.h"

#include <cmath>
#include <utility>

namespace course {

CourseWriter::SegmentWriter segmentWriter(const std::string& type) {
    static const std::pair<const char*, CourseWriter::SegmentWriter> kTypes[] = {
        {"sweeper", &sweeperSegment},
        {"pendulum", &pendulumSegment},
        {"movingPlatforms", &movingPlatformsSegment},
        {"pushWalls", &pushWallsSegment},
        {"spinningDiscs", &spinningDiscsSegment},
        {"crates", &cratesSegment},
    };
    for (const auto& [name, writer] : kTypes)
        if (type == name) return writer;
    return nullptr;
}

ojson movingBody(const std::string& name, ojson position, const Motion& motion, ojson parts) {
    ojson o;
    o["name"] = name;
    o["position"] = std::move(position);
    ojson body{{"type", "RigidBody"}};
    body["isKinematic"] = true;
    body["useGravity"] = false;
    if (motion.carriesRiders) body["carriesRiders"] = true;
    ojson mover{{"type", "MovingObstacleSc"}};
    mover["motion"] = motion.kind;
    mover["axis"] = vec(motion.axis[0], motion.axis[1], motion.axis[2]);
    mover["amplitude"] = num(motion.amplitude);
    mover["period"] = num(motion.period);
    mover["phase"] = num(motion.phase);
    mover["hitsRacers"] = motion.hitsRacers;
    o["components"] = ojson::array({body, mover});
    o["children"] = std::move(parts);
    return o;
}

ojson discPart(const std::string& name, const std::string& material, double radius, double thickness,
               double y) {
    constexpr int kStrips = 7;
    // The centre sits half a thickness below `y`, which puts the top at `y`. The part is only
    // drawn; racers stand on the strips built below.
    ojson disc = meshPart(name, "Cylinder", material, vec(0, y - thickness / 2, 0),
                          vec(2 * radius, thickness / 2, 2 * radius), false);
    ojson strips = ojson::array();
    const double depth = 2 * radius / kStrips;
    for (int i = 0; i < kStrips; ++i) {
        const double z = -radius + depth * (i + 0.5);
        // As wide as the disc at the strip's nearer edge, so no strip sticks out past the rim.
        const double edge = std::fabs(z) + depth / 2;
        // The outermost strips have their far edge on the rim, where the root is 0 and rounding
        // could take it below, hence the max. The added 0.4 is then their whole width. With radius
        // 3.6 the end strips are 0.4 wide, while the middle one comes to about 7.53 and is cut to
        // the diameter, 7.2, below.
        const double width = 2 * std::sqrt(std::max(radius * radius - edge * edge, 0.0)) + 0.4;
        ojson strip;
        strip["name"] = "Strip " + std::to_string(i);
        strip["position"] = vec(0, y - thickness / 2, z);
        ojson box{{"type", "BoxCollider"}};
        box["size"] = vec(std::min(width, 2 * radius), thickness, depth);
        strip["components"] = ojson::array({box});
        strips.push_back(std::move(strip));
    }
    ojson holder;
    holder["name"] = name + " Floor";
    holder["children"] = std::move(strips);
    return ojson::array({std::move(disc), std::move(holder)});
}

}  // namespace course
