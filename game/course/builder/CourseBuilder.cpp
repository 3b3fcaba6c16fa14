#include "game/course/builder/CourseBuilder.h"

#include <algorithm>
#include <cmath>

#include "game/course/builder/CourseWriter.h"

namespace course {

using nlohmann::json;

namespace {

const char* const kTemplates = "templates/course/";
// Lanes across the start platform; the local racer takes the third. A racer is 1.2 wide, so every
// other lane stands a step back: side by side they would overlap and push the outer ones onto the curbs.
const double kLanes[] = {-2.5, -1.5, -0.5, 0.5, 1.5, 2.5};
constexpr double kLaneStagger = 1.5;
constexpr int kPlayerLane = 2;
constexpr int kPlayerId = 10;
constexpr int kCameraRigId = 1;
constexpr int kFinishPlatformId = 3;
constexpr int kFirstBotId = 11;
constexpr int kLevelUiId = 2;
constexpr double kStartDeckEnd = 6;
constexpr double kStartDeckLength = 40;
// The fight's finish platform: a row of eight enemies and a boss on a floor 96 long with a back wall.
const char* const kFinishPlatform = "templates/fight/FinishPlatform";
constexpr int kRowLength = 8;
constexpr double kPlatformLength = 97;
// Speed growth when a description gives no "pace". The bots' twenty speed raises add up to 0.5 over the
// first half minute; the local racer's factor grows a little faster instead.
constexpr double kSpeedInc = 0.0006;
constexpr double kPlayerSpeedInc = 0.001;
// Track between the finish line (where the finish approach ends) and the platform: leaving the
// approach pauses the racer's tweens at the end of that frame, which must not catch the platform's
// pull onto the finish point.
constexpr double kLineToPlatform = 4;
// Just past the platform's finish point (8 in) and short of its first enemy (14 in).
constexpr double kBarrierOnPlatform = 9.6;

ojson ref(int id) {
    return ojson{{"ref", id}};
}
ojson ref(int id, const std::string& path) {
    return ojson{{"ref", id}, {"path", path}};
}
ojson colour(const std::vector<double>& c) {
    ojson a = ojson::array();
    for (double v : c) a.push_back(num(v));
    return a;
}
ojson component(const std::string& type) {
    return ojson{{"type", type}};
}

bool intParam(const json& d, const char* key, int fallback, int min, int max, int& out, std::string& error) {
    if (!d.contains(key)) {
        out = fallback;
        return true;
    }
    if (!d[key].is_number_integer() || d[key].get<long long>() < min || d[key].get<long long>() > max) {
        error = std::string("\"") + key + "\" must be a whole number from " + std::to_string(min) + " to " +
                std::to_string(max);
        return false;
    }
    out = d[key].get<int>();
    return true;
}

// The shipped camera rig (main camera with the brain, the see-through pass and speed lines; the follow
// camera with its shake), plus the standings on the main camera.
ojson cameras(const Palette& p, bool online) {
    ojson rig;
    rig["id"] = kCameraRigId;
    rig["template"] = "templates/CameraRig";
    ojson standings = component("Classement");
    standings["path"] = "Main Camera";
    // The local racer is in the standings only if the scene lists it; the bots add themselves. Online
    // racers come from the room service and are added as they arrive.
    standings["fields"]["players"] = online ? ojson::array() : ojson::array({ref(kPlayerId)});
    standings["fields"]["crownPrefab"] = "templates/Crown";
    if (online) {
        ojson follow;
        follow["path"] = "Main Camera";
        follow["type"] = "OnlineCameraTarget";
        ojson cam = ref(kCameraRigId, "Follow Camera");
        cam["type"] = "VirtualCamera";
        follow["fields"]["cvCam"] = cam;
        rig["overrides"] = ojson::array({standings, follow});
    } else {
        ojson mine;
        mine["path"] = "Main Camera";
        mine["type"] = "MyPlayer";
        mine["fields"]["player"] = ref(kPlayerId);
        rig["overrides"] = ojson::array({standings, mine});
    }

    ojson sun;
    sun["name"] = "Sun";
    sun["position"] = vec(0, 20, 0);
    sun["rotation"] = vec(50, -30, 0);
    ojson light = component("Light");
    light["color"] = colour(p.sun);
    light["intensity"] = num(1.05);
    light["shadows"] = 2;
    light["shadowStrength"] = num(0.6);
    light["shadowDistance"] = 80;
    sun["components"] = ojson::array({light});

    ojson settings;
    settings["name"] = "Render Settings";
    ojson rs = component("RenderSettings");
    rs["fog"] = true;
    rs["fogStartDistance"] = 70;
    rs["fogEndDistance"] = 240;
    rs["skyTopColor"] = colour(p.skyTop);
    rs["skyHorizonColor"] = colour(p.skyHorizon);
    rs["skyGroundColor"] = colour(p.skyGround);
    settings["components"] = ojson::array({rs});
    return ojson::array({rig, sun, settings});
}

// Every racer's speed factor grows by this much a frame from the start: about 0.036 a second, so a
// racer runs some three times its base speed after a minute (and a bot a little more); faster, the sensors
// stretched ahead of it start inside the obstacle they should see and the holes outgrow a physics step of
// 0.02 s.
ojson pace(double speedInc) {
    ojson p = component("PlayerSpeedAdjust");
    // Finer than other numbers: a step of 1e-4 a frame is a third of the speed again after a minute.
    p["fields"]["speedInc"] = std::round(speedInc * 1e7) / 1e7;
    return p;
}

// The bots' misjudgements; none unless the description asks, so older scenes keep their bytes.
struct Mistakes {
    bool given = false;
    double rate = 0;
    double hesitation = 0.8;
};

ojson mistakes(const Mistakes& m) {
    ojson a = component("AIMoving");
    a["fields"]["mistakeRate"] = num(m.rate);
    a["fields"]["mistakeHesitation"] = num(m.hesitation);
    return a;
}

ojson racers(int bots, double playerInc, double botInc, const Mistakes& m) {
    ojson out = ojson::array();
    int botNumber = 0;
    for (int i = 0; i <= bots; ++i) {
        const bool player = i == kPlayerLane || (bots < kPlayerLane && i == bots);
        const double x = kLanes[i % 6];
        const double z = -3.0 * (i / 6) - kLaneStagger * (i % 2);
        ojson r;
        if (player) {
            r["id"] = kPlayerId;
            r["template"] = "templates/Racer";
            r["name"] = "Player";
            r["tag"] = "Player";
            r["position"] = vec(x, 0, z);
            r["overrides"] = ojson::array({component("HandleClassement"), pace(playerInc)});
        } else {
            ++botNumber;
            r["id"] = kFirstBotId + botNumber - 1;
            r["template"] = "templates/Bot";
            r["name"] = "Bot " + std::to_string(botNumber);
            r["position"] = vec(x, 0, z);
            r["overrides"] = ojson::array({pace(botInc)});
            if (m.given) r["overrides"].push_back(mistakes(m));
        }
        out.push_back(std::move(r));
    }
    return out;
}

// What grows on an island, `size` across, by the theme's kind.
std::vector<ojson> flora(const std::string& kind, double size) {
    if (kind == "crystal")
        return {meshPart("Spike", "Cylinder", "Ice", vec(0, size, 0), vec(0.5, size, 0.5)),
                meshPart("Spike", "Cylinder", "Ice", vec(0.6, size * 0.6, 0.3), vec(0.35, size * 0.6, 0.35))};
    if (kind == "vent")
        return {meshPart("Cone", "Cylinder", "Basalt", vec(0, 0.6, 0), vec(size * 0.7, 0.6, size * 0.7)),
                meshPart("Glow", "Sphere", "Lava", vec(0, 1.25, 0), vec(size * 0.45, 0.3, size * 0.45))};
    if (kind == "lamp") {
        // The halo is a flat glow that keeps facing the camera.
        ojson halo = meshPart("Halo", "Quad", "LampGlow", vec(0, 3.4, 0), vec(2.6, 2.6, 2.6));
        halo["components"].push_back(component("LookAtTarget"));
        return {meshPart("Post", "Cylinder", "Dark", vec(0, 1.6, 0), vec(0.2, 1.6, 0.2)),
                meshPart("Lamp", "Sphere", "Lamp", vec(0, 3.4, 0), vec(0.8, 0.8, 0.8)), std::move(halo)};
    }
    if (kind == "cactus")
        return {
            meshPart("Stem", "Cylinder", "Cactus", vec(0, size * 0.8, 0), vec(0.6, size * 0.8, 0.6)),
            meshPart("Arm", "Cylinder", "Cactus", vec(0.55, size * 0.9, 0), vec(0.35, size * 0.35, 0.35))};
    return {meshPart("Trunk", "Cylinder", "Dark", vec(0, 0.9, 0), vec(0.35, 0.8, 0.35)),
            meshPart("Crown", "Sphere", "Green", vec(0, 1.6 + size / 2, 0), vec(size, size, size))};
}

void scenery(CourseWriter& w, double end) {
    const Palette& p = w.palette();
    ojson water;
    water["name"] = "Water";
    water["position"] = vec(0, -6, end / 2);
    water["scale"] = vec(40, 1, (end + 300) / 10);
    ojson mf = component("MeshFilter");
    mf["mesh"] = "builtin/Plane";
    ojson mr = component("MeshRenderer");
    mr["materials"] = ojson::array({"materials/" + p.water});
    mr["castShadows"] = false;
    water["components"] = ojson::array({mf, mr});
    w.scenery().push_back(water);

    int n = 0;
    for (double z = -30; z < end + 40; z += 18) {
        for (int side : {-1, 1}) {
            if (w.random() < 0.25) continue;
            const double x = side * (9 + w.random() * 9);
            const double height = 4 + w.random() * 8;
            const double top = -1.5 + w.random() * 3.5;
            const double width = 2 + w.random() * 2.5;
            const std::string& material = p.obstacles[static_cast<size_t>(n) % p.obstacles.size()];
            ojson island;
            island["name"] = "Island " + std::to_string(n++);
            island["position"] = vec(x, top, z + w.random() * 10);
            ojson kids = ojson::array();
            kids.push_back(meshPart("Rock", "Cylinder", material, vec(0, -height / 2, 0),
                                    vec(width, height / 2, width)));
            kids.push_back(
                meshPart("Grass", "Cylinder", p.ground, vec(0, 0.05, 0), vec(width + 0.3, 0.1, width + 0.3)));
            if (w.random() < 0.6) {
                const double size = 1.6 + w.random() * 1.4;
                for (auto& k : flora(p.flora, size)) kids.push_back(std::move(k));
            }
            island["children"] = std::move(kids);
            w.scenery().push_back(std::move(island));
        }
    }
}

}  // namespace

std::string CourseBuilder::sceneName(int level) {
    return "Level_" + std::to_string(level);
}

std::string CourseBuilder::fileName(const std::string& sceneName) {
    std::string out;
    for (char c : sceneName)
        if (c != ' ') out += c;
    return out;
}

int CourseBuilder::levelCount(const std::vector<std::string>& fileNames) {
    int count = 0;
    for (const std::string& f : fileNames) {
        const std::string stem = f.size() > 5 && f.ends_with(".json") ? f.substr(0, f.size() - 5) : f;
        if (!stem.starts_with("Level_") || stem.size() == 6) continue;
        if (std::all_of(stem.begin() + 6, stem.end(), [](char c) { return c >= '0' && c <= '9'; })) ++count;
    }
    return count;
}

bool CourseBuilder::build(const json& d, ojson& scene, std::string& error, int levelCount) {
    if (!d.is_object()) {
        error = "a course description is a JSON object";
        return false;
    }
    int level, maxLevel, bots;
    if (!d.contains("level")) {
        error = "\"level\" is missing";
        return false;
    }
    if (!intParam(d, "level", 1, 1, 999, level, error) ||
        !intParam(d, "maxLevel", 3, 1, 999, maxLevel, error) || !intParam(d, "bots", 5, 0, 11, bots, error))
        return false;
    if (levelCount > 0) maxLevel = levelCount;
    if (d.contains("theme") && !d["theme"].is_string()) {
        error = "\"theme\" must be a name";
        return false;
    }
    const std::string theme = d.value("theme", std::string("day"));
    Palette palette;
    if (!paletteFor(theme, palette)) {
        error = "unknown theme \"" + theme + "\"";
        return false;
    }
    if (!d.contains("segments") || !d["segments"].is_array() || d["segments"].empty()) {
        error = "\"segments\" must be a non-empty list";
        return false;
    }
    const json finish = d.value("finish", json::object());
    double approach;
    int enemies, basePoint, plusPoint;
    if (!finish.is_object()) {
        error = "\"finish\" must be an object";
        return false;
    }
    if (!numberParam(finish, "approach", 24, 10, 60, approach, error) ||
        !intParam(finish, "enemies", kRowLength, 1, kRowLength, enemies, error) ||
        !intParam(finish, "basePoint", 50, 0, 100000, basePoint, error) ||
        !intParam(finish, "plusPoint", 4, 0, 100000, plusPoint, error)) {
        error = "finish: " + error;
        return false;
    }
    bool boss;
    if (!boolParam(finish, "boss", false, boss, error)) {
        error = "finish: " + error;
        return false;
    }
    bool online;
    if (!boolParam(d, "online", false, online, error)) return false;
    std::string name = sceneName(level);
    if (online && !d.contains("scene")) {
        error = "an online course needs \"scene\", the name of its scene";
        return false;
    }
    if (d.contains("scene")) {
        if (!d["scene"].is_string() || d["scene"].get<std::string>().empty()) {
            error = "\"scene\" must be a scene name";
            return false;
        }
        name = d["scene"].get<std::string>();
    }
    for (const char* key : {"extraObjects", "uiOverrides"})
        if (d.contains(key) &&
            (!d[key].is_array() ||
             !std::all_of(d[key].begin(), d[key].end(), [](const json& o) { return o.is_object(); }))) {
            error = std::string("\"") + key + "\" must be a list of objects";
            return false;
        }

    const json pace = d.value("pace", json::object());
    double playerInc, botInc;
    if (!pace.is_object()) {
        error = "\"pace\" must be an object";
        return false;
    }
    if (!numberParam(pace, "player", kPlayerSpeedInc, 0, 0.01, playerInc, error) ||
        !numberParam(pace, "bots", kSpeedInc, 0, 0.01, botInc, error)) {
        error = "pace: " + error;
        return false;
    }

    Mistakes m;
    if (d.contains("mistakes")) {
        const json& given = d["mistakes"];
        if (!given.is_object()) {
            error = "\"mistakes\" must be an object";
            return false;
        }
        m.given = true;
        if (!numberParam(given, "rate", 0, 0, 1, m.rate, error) ||
            !numberParam(given, "hesitation", 0.8, 0.1, 3, m.hesitation, error)) {
            error = "mistakes: " + error;
            return false;
        }
    }

    CourseWriter w(palette, static_cast<uint32_t>(level) * 2654435761u);
    w.startAt(kStartDeckEnd, kStartDeckLength);
    const json& segments = d["segments"];
    for (size_t i = 0; i < segments.size(); ++i)
        if (!w.segment(segments[i], error)) {
            error = "segment " + std::to_string(i) + ": " + error;
            return false;
        }

    // The finish: the approach steers racers at the finish point, the line ends their race, the
    // platform holds the fight: its row of enemies (the first `enemies` of them take part) and the boss.
    const double approachStart = w.z();
    ojson near =
        w.instance(std::string(kTemplates) + "FinishApproach", "Finish Approach", 0, 0, approachStart);
    near["scale"] = vec(1, 1, approach / 10);
    ojson point;
    point["type"] = "NearFinishSc";
    point["fields"]["finishPoint"] = ref(kFinishPlatformId, "FinishPoint");
    near["overrides"] = ojson::array({point});
    w.track(approach + kLineToPlatform + 0.5);
    w.endFloor();
    w.course().push_back(std::move(near));
    w.course().push_back(
        w.instance(std::string(kTemplates) + "FinishLine", "Finish Line", 0, 0, approachStart + approach));
    const double platformStart = approachStart + approach + kLineToPlatform;
    const double end = platformStart + kPlatformLength;
    ojson platform = w.instance(kFinishPlatform, "Finish Platform", 0, 0, platformStart, kFinishPlatformId);
    ojson rowOverrides = ojson::array();
    for (int i = enemies; i < kRowLength; ++i) {
        ojson off;
        off["path"] = "FinishCube/Enemy " + std::to_string(i);
        off["active"] = false;
        rowOverrides.push_back(std::move(off));
    }
    if (!boss) {
        ojson off;
        off["path"] = "Boss";
        off["active"] = false;
        rowOverrides.push_back(std::move(off));
    }
    if (!rowOverrides.empty()) platform["overrides"] = std::move(rowOverrides);

    ojson objects = cameras(palette, online);
    ojson ui;
    // Online, the scene's own screens refer into the level's screens.
    if (online) ui["id"] = kLevelUiId;
    ui["template"] = "templates/LevelUI";
    ojson gm;
    gm["path"] = "GameManager";
    gm["type"] = "GameManager";
    gm["fields"]["maxLevel"] = maxLevel;
    gm["fields"]["virtualCamera"] = ref(kCameraRigId, "Follow Camera");
    gm["fields"]["basePoint"] = basePoint;
    gm["fields"]["plusPoint"] = plusPoint;
    ui["overrides"] = ojson::array({gm});
    for (const auto& o : d.value("uiOverrides", json::array()))
        ui["overrides"].push_back(ojson::parse(o.dump()));
    objects.push_back(std::move(ui));
    if (online) {
        // Two start places; the room service creates the racers there.
        for (int i = 0; i < 2; ++i) {
            ojson spawn;
            spawn["id"] = kPlayerId + i;
            spawn["name"] = "Spawn " + std::to_string(i + 1);
            spawn["position"] = vec(i == 0 ? -1.5 : 1.5, 0, 0);
            objects.push_back(std::move(spawn));
        }
    } else {
        for (auto& r : racers(bots, playerInc, botInc, m)) objects.push_back(std::move(r));
    }

    objects.push_back(w.instance(std::string(kTemplates) + "StartCube", "Start Platform", 0, 0, 0));
    ojson course;
    course["name"] = "Course";
    course["children"] = w.course();
    objects.push_back(std::move(course));
    objects.push_back(std::move(platform));
    // Racers that arrive after the first stop just behind it, out of the row's way: the barrier is on
    // the layer that neither their sensors nor the fight's ray see.
    objects.push_back(w.instance(std::string(kTemplates) + "FightBarrier", "Fight Barrier", 0, 0,
                                 platformStart + kBarrierOnPlatform));
    ojson dead = w.instance(std::string(kTemplates) + "DeadPlane", "Dead Plane", 0, -14, -80);
    // Well beyond the back wall too: a racer thrown over it falls in and is revived.
    dead["scale"] = vec(1, 1, (end + 480) / 10);
    objects.push_back(std::move(dead));
    scenery(w, end);
    ojson decor;
    decor["name"] = "Scenery";
    decor["children"] = w.scenery();
    objects.push_back(std::move(decor));
    for (const auto& o : d.value("extraObjects", json::array())) objects.push_back(ojson::parse(o.dump()));

    scene = ojson::object();
    scene["name"] = name;
    scene["objects"] = std::move(objects);
    return true;
}

namespace {

std::string compact(const ojson& v) {
    if (v.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = v.begin(); it != v.end(); ++it) {
            s += (first ? "" : ", ") + ojson(it.key()).dump() + ": " + compact(it.value());
            first = false;
        }
        return s + "}";
    }
    if (v.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + compact(v[i]);
        return s + "]";
    }
    return v.dump();
}

std::string formatAt(const ojson& v, size_t indent) {
    std::string one = compact(v);
    if (!v.is_structured() || v.empty() || one.size() + indent <= 100) return one;
    const std::string pad(indent + 2, ' ');
    std::string s = v.is_object() ? "{\n" : "[\n";
    bool first = true;
    if (v.is_object()) {
        for (auto it = v.begin(); it != v.end(); ++it) {
            s +=
                (first ? "" : ",\n") + pad + ojson(it.key()).dump() + ": " + formatAt(it.value(), indent + 2);
            first = false;
        }
    } else {
        for (const auto& e : v) {
            s += (first ? "" : ",\n") + pad + formatAt(e, indent + 2);
            first = false;
        }
    }
    return s + "\n" + std::string(indent, ' ') + (v.is_object() ? "}" : "]");
}

}  // namespace

std::string CourseBuilder::format(const ojson& value) {
    return formatAt(value, 0) + "\n";
}

}  // namespace course
