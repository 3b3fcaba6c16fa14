/*
 * Lays a course along +Z from a cursor, z_, turning segment descriptions into scene objects
 * appended to course_. segment() looks the type up and hands over to its writer, which checks the
 * parameters, places its pieces relative to z_, and then moves the cursor on through track() or
 * hole(). Those two also keep the distances run since the last hole and the last leap, which
 * decide whether a hole or an enemy may come next. Track pieces carry no active collider of their
 * own: a floor opens with the first track after a hole and is written by endFloor(), so that must
 * also be called after the last segment. The free functions at the top build the JSON pieces and
 * read parameters.
 */
#include "game/course/builder/CourseWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/course/builder/SegmentWriters.h"

namespace course {

using nlohmann::json;

namespace {

const char* const kTemplates = "templates/course/";
// How far the side walls run on beyond the hole's far edge.
constexpr double kWallsPastHole = 8;
// From the segment's start to the strip. The bot zone reaches 22 back from the strip, so it begins
// 2 units inside the segment.
constexpr double kBoosterLead = 24;
// Beside the curb (its outer face is at 3.7) with a hand's breadth between.
constexpr double kLookoutX = 5.1;
// The widest bot zone or jump pad: the full width of the track.
constexpr double kTrackZone = CourseBuilder::kTrackWidth;
// As the track template's rails: on the curbs, invisible to the sensors, higher than a jump pad throws.
constexpr double kRailX = 3.5;
constexpr double kRailHeight = 16;

ojson component(const std::string& type) {
    return ojson{{"type", type}};
}

ojson materials(const std::string& name) {
    return ojson::array({"materials/" + name});
}

// An override that swaps the material of one named child of a template instance; the path must
// match the child's name in the template.
ojson rendererOverride(const std::string& path, const std::string& material) {
    ojson o;
    o["path"] = path;
    o["type"] = "MeshRenderer";
    o["fields"]["materials"] = materials(material);
    return o;
}

}  // namespace

// Rounds to four decimals, and writes whole values as integers, so that arithmetic noise does not
// reach the scene's text: 0.1 + 0.2 gives 0.3, and 30.0 gives 30.
ojson num(double v) {
    double r = std::round(v * 10000.0) / 10000.0;
    if (r == 0) r = 0;  // no "-0"
    // The bound keeps the cast well inside the range of long long; larger values stay floating
    // point.
    if (std::fabs(r) < 1e15 && r == std::floor(r)) return static_cast<long long>(r);
    return r;
}

ojson vec(double x, double y, double z) {
    return ojson::array({num(x), num(y), num(z)});
}

// An object made from a built-in mesh instead of a template. Only a solid one gets a collider; the
// others are scenery that racers pass through.
ojson meshPart(const std::string& name, const std::string& mesh, const std::string& material, ojson position,
               ojson scale, bool solid) {
    ojson o;
    o["name"] = name;
    o["position"] = std::move(position);
    o["scale"] = std::move(scale);
    ojson filter = component("MeshFilter");
    filter["mesh"] = "builtin/" + mesh;
    ojson renderer = component("MeshRenderer");
    renderer["materials"] = materials(material);
    o["components"] = ojson::array({filter, renderer});
    if (solid) o["components"].push_back(component("BoxCollider"));
    return o;
}

// Reads an optional number whose limits are inclusive. The fallback is not checked against them,
// so callers must pass one that fits. On failure out is left unset and error names the key and the
// range.
bool numberParam(const json& s, const char* key, double fallback, double min, double max, double& out,
                 std::string& error) {
    // This test must come first: reading a missing key through a const json is undefined.
    if (!s.contains(key)) {
        out = fallback;
        return true;
    }
    const json& v = s[key];
    // The type is tested before get, which would throw on a string or an object.
    if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < min || v.get<double>() > max) {
        auto text = [](double v) {
            char b[32];
            std::snprintf(b, sizeof b, "%g", v);
            return std::string(b);
        };
        error = std::string("\"") + key + "\" must be a number from " + text(min) + " to " + text(max);
        return false;
    }
    out = v.get<double>();
    return true;
}

// Reads an optional word from a fixed list. The first choice is the default, so the list must not
// be empty and its order matters.
bool choiceParam(const json& s, const char* key, const std::vector<std::string>& choices, std::string& out,
                 std::string& error) {
    if (!s.contains(key)) {
        out = choices.front();
        return true;
    }
    const json& v = s[key];
    if (v.is_string() && std::find(choices.begin(), choices.end(), v.get<std::string>()) != choices.end()) {
        out = v.get<std::string>();
        return true;
    }
    // Lists the choices as a sentence: three of them read "a", "b" or "c", two read "a" or "b".
    error = std::string("\"") + key + "\" must be ";
    for (size_t i = 0; i < choices.size(); ++i)
        error += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + ("\"" + choices[i] + "\"");
    return false;
}

// Takes only JSON true or false; 0, 1 and "true" are refused, not converted.
bool boolParam(const json& s, const char* key, bool fallback, bool& out, std::string& error) {
    if (!s.contains(key)) {
        out = fallback;
        return true;
    }
    if (!s[key].is_boolean()) {
        error = std::string("\"") + key + "\" must be true or false";
        return false;
    }
    out = s[key].get<bool>();
    return true;
}

// The values are given by position, so they must keep the order of Palette's members. The first
// five themes give nine values and leave the remaining members at their defaults; the later ones
// give eleven. An unknown theme returns false and leaves p as it was.
bool paletteFor(const std::string& theme, Palette& p) {
    if (theme == "day") {
        p = {{"Orange", "Red", "Yellow", "Purple"},
             "TrackEdge",
             "Blue",
             "Pink",
             {0.22, 0.52, 0.95, 1},
             {0.82, 0.91, 0.98, 1},
             {0.72, 0.8, 0.88, 1},
             {1, 0.96, 0.88, 1},
             "Water"};
    } else if (theme == "sunset") {
        p = {{"Purple", "Pink", "Yellow", "Red"},
             "Orange",
             "Pink",
             "Purple",
             {0.36, 0.3, 0.75, 1},
             {1.0, 0.68, 0.52, 1},
             {0.85, 0.6, 0.55, 1},
             {1, 0.82, 0.66, 1},
             "Water"};
    } else if (theme == "dusk") {
        p = {{"Yellow", "Orange", "Pink", "Green"},
             "Purple",
             "Blue",
             "Blue",
             {0.12, 0.16, 0.42, 1},
             {0.55, 0.5, 0.78, 1},
             {0.4, 0.42, 0.6, 1},
             {0.85, 0.85, 1, 1},
             "Water"};
    } else if (theme == "candy") {
        p = {{"Blue", "Green", "Purple", "Orange"},
             "Pink",
             "White",
             "Yellow",
             {0.98, 0.55, 0.78, 1},
             {1.0, 0.88, 0.93, 1},
             {0.92, 0.75, 0.85, 1},
             {1, 0.95, 0.95, 1},
             "Water"};
    } else if (theme == "mint") {
        p = {{"Red", "Purple", "Orange", "Blue"},
             "Green",
             "Yellow",
             "Orange",
             {0.2, 0.7, 0.68, 1},
             {0.8, 0.97, 0.9, 1},
             {0.65, 0.85, 0.8, 1},
             {1, 1, 0.92, 1},
             "Water"};
    } else if (theme == "lava") {
        // From here on the themes also set the last two members, which the earlier ones leave
        // alone.
        p = {{"Yellow", "Orange", "Red", "Purple"},
             "Red",
             "Dark",
             "Dark",
             {0.18, 0.05, 0.08, 1},
             {0.95, 0.42, 0.2, 1},
             {0.45, 0.15, 0.1, 1},
             {1, 0.7, 0.5, 1},
             "Lava",
             "Basalt",
             "vent"};
    } else if (theme == "frost") {
        p = {{"Blue", "Purple", "Pink", "Red"},
             "White",
             "Blue",
             "Blue",
             {0.45, 0.62, 0.9, 1},
             {0.92, 0.96, 1.0, 1},
             {0.8, 0.88, 0.95, 1},
             {0.95, 0.97, 1, 1},
             "Ice",
             "Snow",
             "crystal"};
    } else if (theme == "night") {
        p = {{"Yellow", "Green", "Pink", "Orange"},
             "Blue",
             "Purple",
             "Purple",
             {0.02, 0.03, 0.12, 1},
             {0.16, 0.2, 0.42, 1},
             {0.08, 0.1, 0.22, 1},
             {0.6, 0.68, 1, 1},
             "NightWater",
             "Ground",
             "lamp"};
    } else if (theme == "desert") {
        p = {{"Blue", "Red", "Purple", "Green"},
             "Orange",
             "Yellow",
             "Orange",
             {0.3, 0.55, 0.88, 1},
             {0.98, 0.88, 0.68, 1},
             {0.9, 0.75, 0.55, 1},
             {1, 0.92, 0.75, 1},
             "Dune",
             "Sand",
             "cactus"};
    } else {
        return false;
    }
    return true;
}

// A template placed in the scene. Keys are written in the order they are set here, and an id of 0
// leaves the "id" key out.
ojson CourseWriter::instance(const std::string& templatePath, const std::string& name, double x, double y,
                             double z, int id) const {
    ojson o;
    if (id) o["id"] = id;
    o["template"] = templatePath;
    o["name"] = name;
    o["position"] = vec(x, y, z);
    return o;
}

// Goes round the palette's obstacle colours. The counter runs on from segment to segment, so two
// vaults in a row do not both begin with the first colour: with four colours, a vault of one full
// row takes two and the next starts at the third.
const std::string& CourseWriter::nextObstacleColour() {
    const std::string& c = palette_.obstacles[colour_ % palette_.obstacles.size()];
    ++colour_;
    return c;
}

// A fraction from 0 up to but not including 1, for a 32-bit state. Each call moves the state on,
// so an extra call, or a changed order of calls, alters the draws after it.
double CourseWriter::random() {
    // A small LCG: the scenery must not depend on the engine's generator or the standard library's.
    rng_ = rng_ * 1664525u + 1013904223u;
    // The low 8 bits are dropped because an LCG's low bits repeat in short cycles; the 24 left fit
    // a double exactly.
    return static_cast<double>(rng_ >> 8) / static_cast<double>(1u << 24);
}

// Adds track at the cursor and moves it on. The template counts as 10 units long, so a length of
// 30 gives a z scale of 3.
void CourseWriter::track(double length) {
    ojson t = instance(std::string(kTemplates) + "Track", "Track", 0, 0, z_);
    t["scale"] = vec(1, 1, length / 10);
    // Curbs alternate by segment, not by piece: segmentCount_ moves on only after a segment is
    // done, so the two tracks of a jump pad match.
    const std::string& curb = segmentCount_ % 2 == 0 ? palette_.curbA : palette_.curbB;
    // The floor between two holes is one collider (endFloor): a racer running over the seam of two
    // boxes is knocked up by the next box's edge.
    ojson slab;
    slab["path"] = "Slab";
    slab["type"] = "BoxCollider";
    slab["enabled"] = false;
    ojson overrides = ojson::array({slab});
    // "TrackEdge" needs no override; the template's own curb material stays.
    if (curb != "TrackEdge") {
        overrides.push_back(rendererOverride("Curb L", curb));
        overrides.push_back(rendererOverride("Curb R", curb));
    }
    t["overrides"] = std::move(overrides);
    // A negative floorStart_ means no floor is open. The first track after a hole opens one and
    // later tracks only lengthen it.
    if (floorStart_ < 0) floorStart_ = z_;
    course_.push_back(std::move(t));
    z_ += length;
    runSinceHole_ += length;
    runSinceLeap_ += length;
}

// Writes one collider from floorStart_ to the cursor and closes the floor. With none open it does
// nothing, so a second call does no harm. A floor from 0 to 90 gets a box 90 long centred at z 45.
void CourseWriter::endFloor() {
    if (floorStart_ < 0) return;
    const double length = z_ - floorStart_;
    ojson f;
    f["name"] = "Floor";
    f["position"] = vec(0, 0, floorStart_);
    ojson box = component("BoxCollider");
    box["size"] = vec(CourseBuilder::kTrackWidth, 1, length);
    // Half the box's height of 1 below zero, which puts its top at y 0.
    box["center"] = vec(0, -0.5, length / 2);
    f["components"] = ojson::array({box});
    course_.push_back(std::move(f));
    floorStart_ = -1;
}

// Adds a hole at the cursor, or refuses when there is too little track behind it. The refusal
// comes before the floor is closed or a piece of the hole is added.
bool CourseWriter::hole(double length, std::string& error) {
    if (runSinceHole_ < CourseBuilder::kMinRunBeforeHole) {
        error = "a hole needs " + std::to_string(static_cast<int>(CourseBuilder::kMinRunBeforeHole)) +
                " units of track before it (a revive lands 25 behind the take-off)";
        return false;
    }
    // Must run before the cursor moves, or the floor would reach across the hole.
    endFloor();
    ojson g = instance(std::string(kTemplates) + "Gap", "Gap", 0, 0, z_);
    ojson far;
    // The template's far side is moved to the hole's end, since the gap is not scaled.
    far["path"] = "Far";
    far["position"] = vec(0, 0, length);
    g["overrides"] = ojson::array({far});
    course_.push_back(std::move(g));
    course_.push_back(holeRails(length));
    z_ += length;
    // The required runs count from the far edge, so both start again here.
    runSinceHole_ = 0;
    runSinceLeap_ = 0;
    return true;
}

// The track's rails go on over a hole: a racer drifting wide in the air would otherwise meet the end
// face of the next rail head on, be thrown back and climb it.
ojson CourseWriter::holeRails(double length) const {
    // Starts at z_, so it must be called while the cursor is still at the hole's near edge.
    ojson rails;
    rails["name"] = "Hole Rails";
    rails["position"] = vec(0, 0, z_);
    ojson sides = ojson::array();
    for (const char* side : {"L", "R"}) {
        ojson rail;
        rail["name"] = std::string("Rail ") + side;
        rail["layer"] = 2;
        // The box is centred on its object: half the height up and half the length along. At 3.5
        // out and 0.4 wide it spans 3.3 to 3.7, flush with the curb's outer face.
        rail["position"] = vec(side[0] == 'L' ? -kRailX : kRailX, kRailHeight / 2, length / 2);
        ojson box = component("BoxCollider");
        box["size"] = vec(0.4, kRailHeight, length);
        // No friction, so a racer touching the rail slides along it.
        box["friction"] = 0;
        rail["components"] = ojson::array({box});
        sides.push_back(std::move(rail));
    }
    rails["children"] = std::move(sides);
    return rails;
}

// Segment types written by this class, by name. Types not listed here are looked up through
// segmentWriter, so an entry here takes precedence over one there.
const std::pair<const char*, CourseWriter::Segment> CourseWriter::kSegments[] = {
    {"run", &CourseWriter::run},
    {"vault", &CourseWriter::vault},
    {"slide", &CourseWriter::slide},
    {"gap", &CourseWriter::gap},
    {"sideWalls", &CourseWriter::sideWalls},
    {"climb", &CourseWriter::climb},
    {"booster", &CourseWriter::booster},
    {"jumpPad", &CourseWriter::jumpPad},
    {"glass", &CourseWriter::glass},
    {"gunPickup", &CourseWriter::gunPickup},
    {"enemy", &CourseWriter::enemy},
};

// Writes one segment. Its type must be checked here first, because the writers read their
// parameters from s as an object. On false the course may already hold some of the segment's
// pieces.
bool CourseWriter::segment(const json& s, std::string& error) {
    if (!s.is_object() || !s.contains("type") || !s["type"].is_string()) {
        error = "a segment needs a \"type\"";
        return false;
    }
    const std::string type = s["type"].get<std::string>();
    const auto* kind = std::find_if(std::begin(kSegments), std::end(kSegments),
                                    [&](const auto& k) { return type == k.first; });
    bool ok = false;
    if (kind != std::end(kSegments))
        ok = (this->*kind->second)(s, error);
    else if (SegmentWriter writer = segmentWriter(type))
        ok = writer(*this, s, error);
    else
        error = "unknown segment type \"" + type + "\"";
    // Counted after the writer has run, so the whole segment sees one index.
    ++segmentCount_;
    return ok;
}

bool CourseWriter::run(const json& s, std::string& error) {
    double length;
    if (!numberParam(s, "length", 30, 2, 2000, length, error)) return false;
    track(length);
    return true;
}

// Rows of low obstacles, the first 10 units in. Two rows 16 apart stand at 10 and 26 on 42 units
// of track, which leaves one spacing clear after the last.
bool CourseWriter::vault(const json& s, std::string& error) {
    double rows, spacing;
    if (!numberParam(s, "rows", 1, 1, 20, rows, error) ||
        !numberParam(s, "spacing", 16, 14, 100, spacing, error))
        return false;
    std::string layout;
    if (!choiceParam(s, "layout", {"full", "stagger"}, layout, error)) return false;
    // Positions are taken from the segment's start, since track() at the end moves z_.
    const double start = z_;
    for (int i = 0; i < static_cast<int>(rows); ++i) {
        const double zRow = start + 10 + i * spacing;
        // A full row has a block in both halves of the track; a staggered one has a single block,
        // left in even rows and right in odd ones.
        std::vector<double> xs = {-1.7, 1.7};
        if (layout == "stagger") xs = {i % 2 == 0 ? -1.7 : 1.7};
        for (double x : xs) {
            ojson o = instance(std::string(kTemplates) + "LowObstacle", "Low Obstacle", x, 0, zRow);
            o["overrides"] = ojson::array({rendererOverride("Block", nextObstacleColour())});
            course_.push_back(std::move(o));
        }
    }
    track(10 + rows * spacing);
    return true;
}

// Laid out as in vault: first bar 10 in, one spacing of track after the last.
bool CourseWriter::slide(const json& s, std::string& error) {
    double bars, spacing;
    if (!numberParam(s, "bars", 1, 1, 20, bars, error) ||
        !numberParam(s, "spacing", 16, 14, 100, spacing, error))
        return false;
    const double start = z_;
    for (int i = 0; i < static_cast<int>(bars); ++i) {
        ojson o = instance(std::string(kTemplates) + "Bar", "Bar", 0, 0, start + 10 + i * spacing);
        o["overrides"] = ojson::array({rendererOverride("Beam", nextObstacleColour())});
        course_.push_back(std::move(o));
    }
    track(10 + bars * spacing);
    return true;
}

bool CourseWriter::gap(const json& s, std::string& error) {
    double length;
    if (!numberParam(s, "length", 6, 2, 12, length, error)) return false;
    return hole(length, error);
}

// The walls go in before hole(), which moves the cursor past their start.
bool CourseWriter::sideWalls(const json& s, std::string& error) {
    double length;
    if (!numberParam(s, "length", 14, 6, 40, length, error)) return false;
    // The walls reach on past the hole, so a racer leaves them over track and leaps off towards the
    // middle instead of dropping off the side where they end.
    ojson w = instance(std::string(kTemplates) + "SideWalls", "Side Walls", 0, 0, z_);
    // A hole of 14 gives walls of 22, a z scale of 2.2.
    w["scale"] = vec(1, 1, (length + kWallsPastHole) / 10);
    w["overrides"] = ojson::array(
        {rendererOverride("Wall L", palette_.walls), rendererOverride("Wall R", palette_.walls)});
    course_.push_back(std::move(w));
    return hole(length, error);
}

// Walls across the track, the first 12 units in. Two walls 20 apart stand at 12 and 32 on 50 units
// of track.
bool CourseWriter::climb(const json& s, std::string& error) {
    double count, spacing;
    if (!numberParam(s, "count", 1, 1, 10, count, error) ||
        !numberParam(s, "spacing", 20, 18, 100, spacing, error))
        return false;
    const double start = z_;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        ojson o =
            instance(std::string(kTemplates) + "ClimbWall", "Climb Wall", 0, 0, start + 12 + i * spacing);
        o["overrides"] = ojson::array({rendererOverride("Block", palette_.walls)});
        course_.push_back(std::move(o));
    }
    // 12 before the first wall, the walls' spacing, 14 after the last one's 4 of depth.
    track(12 + (count - 1) * spacing + 4 + 14);
    // Racers leave the last wall in a leap, so the run an enemy needs starts again at the
    // segment's end. runSinceHole_ is kept: a climb is still track in front of a hole.
    runSinceLeap_ = 0;
    return true;
}

// The default length of 60 leaves 36 units beyond the strip's start, the shortest allowed, 50,
// leaves 26.
bool CourseWriter::booster(const json& s, std::string& error) {
    double x, length, zone;
    if (!numberParam(s, "x", 0, -2.5, 2.5, x, error) ||
        !numberParam(s, "length", 60, 50, 200, length, error) ||
        !numberParam(s, "zone", kTrackZone, 2.4, kTrackZone, zone, error))
        return false;
    // The bot zone reaches 22 back from the strip; a boosted bot leaps, so clear track lies ahead of it.
    // A zone narrower than the track draws in only the bots already near the strip's lane.
    ojson b = instance(std::string(kTemplates) + "Booster", "Booster", x, 0, z_ + kBoosterLead);
    // A zone of full width keeps the template's collider as it is.
    if (zone < kTrackZone) {
        ojson o;
        o["path"] = "BoosterZone";
        o["type"] = "BoxCollider";
        o["fields"]["size"] = vec(zone, 3, 25);
        b["overrides"] = ojson::array({o});
    }
    course_.push_back(std::move(b));
    track(length);
    return true;
}

// Lays its own run-up, pad, hole and landing: with the default gap, 30 + 12 + 60 makes 102 units.
bool CourseWriter::jumpPad(const json& s, std::string& error) {
    double gapLength, x, width;
    if (!numberParam(s, "gap", 12, 4, 24, gapLength, error) || !numberParam(s, "x", 0, -2.5, 2.5, x, error) ||
        !numberParam(s, "width", kTrackZone, 2, kTrackZone, width, error))
        return false;
    // Both the offset and the half width count: at x 2.5 the pad may be 2.4 wide at most, and the
    // default full width fits only at x 0. The small tolerance lets a pad that just touches the
    // edge through despite rounding.
    if (std::fabs(x) + width / 2 > kTrackZone / 2 + 1e-9) {
        error = "the pad reaches past the track's edge (|x| + width / 2 must stay within 3.7)";
        return false;
    }
    // Equal to the run a hole needs, so hole() accepts this one even when the segment follows
    // another hole directly.
    track(30);
    // Placed 2 units before the edge, so the cursor must already stand at the end of the run-up.
    ojson pad = instance(std::string(kTemplates) + "JumpPad", "Jump Pad", x, 0, z_ - 2);
    // Scaled across the track only: a width of 3.7 gives 0.5.
    if (width < kTrackZone) pad["scale"] = vec(width / kTrackZone, 1, 1);
    course_.push_back(std::move(pad));
    if (!hole(gapLength, error)) return false;
    // A long landing: the pad's throw is long and grows with the racer's speed.
    track(60);
    return true;
}

// Panes from 12 units in: two of them 20 apart stand at 12 and 32 on 52 units of track.
bool CourseWriter::glass(const json& s, std::string& error) {
    double panes, spacing;
    if (!numberParam(s, "panes", 1, 1, 10, panes, error) ||
        !numberParam(s, "spacing", 20, 16, 100, spacing, error))
        return false;
    const double start = z_;
    for (int i = 0; i < static_cast<int>(panes); ++i)
        course_.push_back(
            instance(std::string(kTemplates) + "GlassPane", "Glass Pane", 0, 0, start + 12 + i * spacing));
    track(12 + panes * spacing);
    return true;
}

}  // namespace course

namespace course {

// The pickup is placed before track() moves the cursor, as its position is half the length on from
// z_.
bool CourseWriter::gunPickup(const json& s, std::string& error) {
    double x, length;
    if (!numberParam(s, "x", 0, -2.5, 2.5, x, error) || !numberParam(s, "length", 30, 20, 200, length, error))
        return false;
    // Floating at chest height half way along, where a racer in that lane runs through it.
    course_.push_back(instance("templates/guns/GunPickup", "Gun Pickup", x, 1.6, z_ + length / 2));
    track(length);
    return true;
}

// A lookout and the enemy on it, half way along. The distance check comes before anything is
// added, and the segment's own track then counts towards the next hole or enemy.
bool CourseWriter::enemy(const json& s, std::string& error) {
    double length, reach;
    std::string side;
    bool strong;
    if (!numberParam(s, "length", 30, 20, 200, length, error) ||
        !numberParam(s, "reach", 10, 3, 10, reach, error) ||
        !choiceParam(s, "side", {"right", "left"}, side, error) ||
        !boolParam(s, "strong", false, strong, error))
        return false;
    // Half the segment's length counts, as the enemy stands in its middle: with a length of 30, 25
    // units of track since the last leap are enough, since 25 + 15 is 40.
    if (runSinceLeap_ + length / 2 < CourseBuilder::kMinRunBeforeEnemy) {
        error =
            "an enemy stands at least " +
            std::to_string(static_cast<int>(CourseBuilder::kMinRunBeforeEnemy)) +
            " units of track past a hole or a climb (a fast racer leaves them in a leap high over its head)";
        return false;
    }
    // On a deck of its own beside the track: racers run past it, not into it, and the attack hint
    // reads it as off to one side.
    const double x = side == "left" ? -kLookoutX : kLookoutX;
    const double at = z_ + length / 2;
    course_.push_back(instance(std::string(kTemplates) + "Lookout", "Lookout", x, 0, at));
    ojson e = instance(strong ? "templates/fight/CourseEnemyStrong" : "templates/fight/CourseEnemy",
                       strong ? "Course Enemy Strong" : "Course Enemy", x, 0, at);
    // Half a turn about y, so its +Z points back down the course.
    e["rotation"] = vec(0, 180, 0);
    // The default writes no override and leaves the template's own attack distance in force.
    if (reach != 10) {
        ojson o;
        o["type"] = "ShereTargetSelector";
        o["fields"]["attackDistance"] = num(reach);
        e["overrides"] = ojson::array({o});
    }
    course_.push_back(std::move(e));
    track(length);
    return true;
}

}  // namespace course
