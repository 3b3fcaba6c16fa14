#pragma once
// Internal to the course builder: the state of one scene being written.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/course/builder/CourseBuilder.h"

namespace course {

// A number as the scene files store it: rounded to 1e-4, whole numbers without a fraction.
ojson num(double v);
ojson vec(double x, double y, double z);
// An object drawn with a builtin mesh ("Cube", "Cylinder", "Sphere") in one material and, when `solid`,
// with a box collider of its own scale.
ojson meshPart(const std::string& name, const std::string& mesh, const std::string& material, ojson position,
               ojson scale, bool solid = false);

// The colours one level's course is painted in.
struct Palette {
    std::vector<std::string> obstacles;  // materials cycled through the obstacles
    std::string curbA, curbB;            // curbs alternate between these per segment
    std::string walls;                   // side walls and climb walls
    std::vector<double> skyTop, skyHorizon, skyGround, sun;
    std::string water;
    // The islands' scenery: the material of their tops and what grows on them ("tree", "crystal",
    // "vent", "lamp" or "cactus").
    std::string ground = "Ground";
    std::string flora = "tree";
};
bool paletteFor(const std::string& theme, Palette& out);

class CourseWriter {
public:
    explicit CourseWriter(Palette palette, uint32_t seed) : palette_(std::move(palette)), rng_(seed) {}

    double z() const { return z_; }
    std::vector<ojson>& course() { return course_; }
    std::vector<ojson>& scenery() { return scenery_; }
    const Palette& palette() const { return palette_; }

    // A template instance (no id unless given).
    ojson instance(const std::string& templatePath, const std::string& name, double x, double y, double z,
                   int id = 0) const;
    // Floor with curbs from the cursor on; advances the cursor.
    void track(double length);
    // Closes the floor collider under the track laid since the last hole (holes close it themselves).
    void endFloor();
    // A hole from the cursor on; advances the cursor. False when too little track lies before it.
    bool hole(double length, std::string& error);
    // Where the course begins and how much track already lies behind that point.
    void startAt(double z, double trackBehind) {
        z_ = z;
        runSinceHole_ = trackBehind;
    }
    // The next obstacle colour of the cycle.
    const std::string& nextObstacleColour();
    // A deterministic number in [0, 1) for scenery.
    double random();

    // Segments; false with a reason on a bad parameter.
    bool segment(const nlohmann::json& s, std::string& error);
    // A segment type written outside this class (one file each), from the track the writer offers.
    using SegmentWriter = bool (*)(CourseWriter&, const nlohmann::json&, std::string&);

private:
    ojson holeRails(double length) const;
    bool run(const nlohmann::json& s, std::string& error);
    bool vault(const nlohmann::json& s, std::string& error);
    bool slide(const nlohmann::json& s, std::string& error);
    bool gap(const nlohmann::json& s, std::string& error);
    bool sideWalls(const nlohmann::json& s, std::string& error);
    bool climb(const nlohmann::json& s, std::string& error);
    bool booster(const nlohmann::json& s, std::string& error);
    bool jumpPad(const nlohmann::json& s, std::string& error);
    bool glass(const nlohmann::json& s, std::string& error);
    bool gunPickup(const nlohmann::json& s, std::string& error);
    bool enemy(const nlohmann::json& s, std::string& error);
    using Segment = bool (CourseWriter::*)(const nlohmann::json&, std::string&);
    static const std::pair<const char*, Segment> kSegments[];

    Palette palette_;
    uint32_t rng_;
    double z_ = 0;
    double runSinceHole_ = 0;
    double floorStart_ = -1;  // where the open floor began; negative: none open
    double runSinceLeap_ = CourseBuilder::kMinRunBeforeEnemy;  // track since a hole or a climb ended
    int segmentCount_ = 0;
    size_t colour_ = 0;
    std::vector<ojson> course_;
    std::vector<ojson> scenery_;
};

// A number parameter of a segment: its default when absent, false when present but not a number in
// [min, max].
bool numberParam(const nlohmann::json& s, const char* key, double fallback, double min, double max,
                 double& out, std::string& error);
// A name parameter: the first of `choices` when absent, false when present but not one of them.
bool choiceParam(const nlohmann::json& s, const char* key, const std::vector<std::string>& choices,
                 std::string& out, std::string& error);
// A true-or-false parameter: `fallback` when absent, false when present but not a boolean.
bool boolParam(const nlohmann::json& s, const char* key, bool fallback, bool& out, std::string& error);

}  // namespace course
