// Renders the shop tile pictures of the item catalogue: every skin and weapon model photographed
// offscreen on a transparent background, one PNG per entry, named after the entry.
//   vaultrun-icons [--content-dir DIR] [--out DIR] [--size N]
// Reads content/catalogue/Skins.json and Weapons.json for names and models (not through the catalogue
// assets, which need the pictures this makes). A weapon without a model gets a fist. Needs a display
// (run it under xvfb-run on a machine without one).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/WindowHost.h"
#include "game/GameRegistration.h"

namespace {

// One picture to take. The name becomes the PNG's file name, and `skin` chooses the pose, the turn
// and the crop.
struct Entry {
    std::string name;
    std::string prefab;  // empty: no model
    bool skin = false;
};

// Appends the skins first and then the weapons, in file order. On a fault it returns false with
// the reason in `error`, and `out` may already hold the entries read before it.
bool readEntries(const std::string& contentDir, std::vector<Entry>& out, std::string& error) {
    for (auto [file, key, skin] :
         {std::tuple{"catalogue/Skins", "skins", true}, {"catalogue/Weapons", "weapons", false}}) {
        nlohmann::json doc;
        if (!engine::SceneLoader::readJsonFile(contentDir + "/" + file + ".json", doc, error)) return false;
        if (!doc.is_object() || !doc.contains(key) || !doc[key].is_array()) {
            error = std::string(file) + ": no list \"" + key + "\"";
            return false;
        }
        for (const auto& e : doc[key]) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                error = std::string(file) + ": an entry without a name";
                return false;
            }
            Entry entry{e["name"].get<std::string>(), "", skin};
            // A prefab that is missing or not a string is no error: the entry keeps an empty
            // prefab, and main() then builds the fist for it.
            if (e.contains("prefab") && e["prefab"].is_string())
                entry.prefab = e["prefab"].get<std::string>();
            out.push_back(entry);
        }
    }
    return true;
}

// Adds one cube under the parent. All blocks share one mesh, so the size lives in the object's
// scale, and the position is relative to the parent.
engine::SceneObject* block(engine::Runtime& rt, engine::Transform& parent, engine::vec3 pos,
                           engine::vec3 size, std::shared_ptr<engine::Material> material) {
    engine::SceneObject* o = rt.createObject("Block", &parent);
    o->transform().setLocalPosition(pos);
    o->transform().setLocalScale(size);
    o->addComponent<engine::MeshFilter>()->setSharedMesh(
        engine::MeshPrimitives::shared(engine::PrimitiveType::Cube));
    o->addComponent<engine::MeshRenderer>()->setSharedMaterials({std::move(material)});
    return o;
}

// Bare hands: a clenched fist with a shirt cuff.
void buildFist(engine::Runtime& rt, engine::Transform& parent) {
    auto skin = rt.assets().load<engine::Material>("catalogue/materials/SkinLight");
    auto cuff = rt.assets().load<engine::Material>("catalogue/materials/JonesShirt");
    engine::SceneObject* fist = rt.createObject("Fist", &parent);
    // The whole fist is tilted here once, so the blocks below can be laid out on straight axes.
    fist->transform().setLocalEulerAngles(engine::vec3(10, 200, -20));
    engine::Transform& f = fist->transform();
    block(rt, f, {0, 0, 0}, {0.9f, 0.8f, 0.6f}, skin);
    // Four fingers in a row, each a little lower than the last: x runs -0.33, -0.11, 0.11, 0.33
    // while y falls from 0.28 to 0.19. The step of 0.22 against a width of 0.21 leaves a thin gap
    // that keeps them apart to the eye.
    for (int i = 0; i < 4; ++i)
        block(rt, f, {-0.33f + 0.22f * static_cast<float>(i), 0.28f - 0.03f * static_cast<float>(i), 0.32f},
              {0.21f, 0.32f, 0.3f}, skin);
    block(rt, f, {0.52f, -0.05f, 0.18f}, {0.26f, 0.5f, 0.3f}, skin);
    block(rt, f, {0, -0.62f, -0.05f}, {0.66f, 0.5f, 0.52f}, skin);
    block(rt, f, {0, -0.98f, -0.05f}, {0.8f, 0.34f, 0.66f}, cuff);
}

// Joins the bounds of the renderers that are switched on, so hidden parts of a model do not push
// the camera back. Call it after the frame that poses the figure, or the box fits the earlier
// pose.
engine::Bounds boundsOf(engine::SceneObject& root) {
    engine::Bounds all;
    for (engine::Renderer* r : root.getComponentsInChildren<engine::Renderer>())
        if (r->isActiveAndEnabled()) all.encapsulate(r->bounds());
    return all;
}

}  // namespace

int main(int argc, char** argv) {
    registerGameTypes();
    engine::RuntimeOptions ro;
    std::string out;
    int size = 256;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves `i` past it, so the loop does not see the value
        // as an option. With nothing left it ends the program with code 1.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", a.c_str());
                std::exit(1);
            }
            return argv[++i];
        };
        if (a == "--content-dir")
            ro.contentDir = next();
        else if (a == "--out")
            out = next();
        else if (a == "--size")
            size = std::atoi(next().c_str());
        else if (a == "--help" || a == "-h") {
            std::printf(
                "usage: vaultrun-icons [--content-dir DIR] [--out DIR] [--size N]\n"
                "       writes DIR/<entry>.png for every skin and weapon (default DIR: "
                "<content>/sprites/catalogue)\n");
            return 0;
        } else {
            std::fprintf(stderr, "unknown argument %s\n", a.c_str());
            return 1;
        }
    }
    // atoi gives 0 for text that is no number, so `--size big` is turned down here as well.
    if (size < 16 || size > 2048) {
        std::fprintf(stderr, "--size must be 16..2048\n");
        return 1;
    }
    engine::Runtime runtime(ro);
    // The default folder hangs on the runtime's content folder, so it can be filled in only once
    // the runtime exists.
    if (out.empty()) out = runtime.contentDir() + "/sprites/catalogue";
    std::vector<Entry> entries;
    std::string error;
    if (!readEntries(runtime.contentDir(), entries, error)) {
        std::fprintf(stderr, "vaultrun-icons: %s\n", error.c_str());
        return 1;
    }

    engine::WindowOptions options;
    options.width = options.height = size;
    options.title = "Vaultrun icons";
    options.vsync = false;
    engine::WindowHost host(runtime, options);
    if (!host.open(error)) {
        std::fprintf(stderr, "vaultrun-icons: %s\n", error.c_str());
        return 1;
    }
    std::filesystem::create_directories(out);

    // Each entry gets a stage of its own, built from nothing and photographed, so no light, pose
    // or model carries over to the next picture. The first entry that fails ends the run, and the
    // pictures already written remain.
    for (const Entry& entry : entries) {
        // Walks a copy of the root list, so the loop does not depend on what destroy() does to the
        // runtime's own list.
        for (engine::SceneObject* root : std::vector<engine::SceneObject*>(runtime.roots()))
            runtime.destroy(root);
        host.frame(1.0f / 60);

        // Camera, sun and model all hang below this one object, so destroying the roots clears the
        // whole scene.
        engine::SceneObject* stage = runtime.createObject("Stage");
        engine::SceneObject* cam = runtime.createObject("Camera", &stage->transform());
        cam->setTag("MainCamera");
        auto* camera = cam->addComponent<engine::Camera>();
        camera->setFieldOfView(28);
        camera->setClearFlags(engine::CameraClear::SolidColor);
        engine::SceneObject* sun = runtime.createObject("Sun", &stage->transform());
        sun->transform().setEulerAngles(engine::vec3(35, 25, 0));
        auto* light = sun->addComponent<engine::Light>();
        light->setIntensity(1.1f);
        light->setShadows(engine::LightShadows::None);
        auto* settings = stage->addComponent<engine::RenderSettings>();
        // Fog would tint the model by its distance from the camera, which differs from entry to
        // entry.
        settings->values().fog = false;
        settings->values().ambientSky = engine::Color(0.62f, 0.66f, 0.74f, 1);

        engine::SceneObject* model = runtime.createObject("Model", &stage->transform());
        float yaw = entry.skin ? 160.0f : 0.0f;
        model->transform().setEulerAngles(engine::vec3(0, yaw, 0));
        if (entry.prefab.empty()) {
            buildFist(runtime, model->transform());
        } else if (engine::SceneObject* o =
                       runtime.instantiate(entry.prefab, std::nullopt, std::nullopt, &model->transform())) {
            // A skin is held still at one point of its clip, since speed 0 stops it from
            // advancing. A weapon is turned by three rotations that apply from right to left: its
            // y axis goes to -x, stays there through the turn about x, and ends at about (-0.77,
            // 0.64, 0). The camera looks along +z, so -x is the right of the picture and that end
            // lands at the top right.
            if (entry.skin) {
                if (auto* a = o->getComponent<engine::Animator>()) {
                    a->play("BossReady", 0.25f);
                    a->setSpeed(0);
                }
            } else {
                // Handle at the bottom left, head at the top right, the flat of a blade or the side of a
                // hammer head towards the camera.
                o->transform().setLocalRotation(glm::angleAxis(glm::radians(-40.0f), engine::vec3(0, 0, 1)) *
                                                glm::angleAxis(glm::radians(-90.0f), engine::vec3(1, 0, 0)) *
                                                glm::angleAxis(glm::radians(90.0f), engine::vec3(0, 0, 1)));
            }
        } else {
            std::fprintf(stderr, "vaultrun-icons: cannot build '%s'\n", entry.prefab.c_str());
            return 1;
        }
        host.frame(1.0f / 60);  // poses the figure

        engine::Bounds b = boundsOf(*model);
        engine::vec3 lo = b.min(), hi = b.max();
        // Raises the lower edge so that 62% of the height is left: a figure from 0 to 1.8 is
        // framed from 0.684 upwards.
        if (entry.skin) lo.y = hi.y - (hi.y - lo.y) * 0.62f;  // from the hips up
        engine::vec3 centre = (lo + hi) * 0.5f;
        // Half of the larger side plus a margin of 12%. One number serves both directions because
        // the window is square.
        float extent = std::max(hi.x - lo.x, hi.y - lo.y) * 0.5f * 1.12f;
        // The distance at which that half side fills half the view angle, plus half the depth, so
        // that the front of the model fits and not just its middle. A model of 1 x 1 x 0.4 has an
        // extent of 0.56, and 0.56 / tan(14°) + 0.2 gives about 2.45.
        float distance = extent / std::tan(glm::radians(camera->fieldOfView() * 0.5f)) + (hi.z - lo.z) * 0.5f;
        // The camera stands on the -z side and a little above the centre, looking down by about 7
        // degrees.
        engine::vec3 view = glm::normalize(engine::vec3(0.0f, 0.12f, -1.0f));
        cam->transform().setPosition(centre + view * distance);
        cam->transform().lookAt(centre);
        // The clip planes follow the distance, so small and large models are both covered: at 2.45
        // they lie at 0.49 and 9.8.
        camera->setNearClipPlane(std::max(0.05f, distance * 0.2f));
        camera->setFarClipPlane(distance * 4);

        // Two shots on black and on white give each pixel's coverage, so edges stay clean.
        engine::Image shots[2];
        // Only the background changes between the two shots. No frame runs in between, so the
        // model stands in the same pose and each pixel can be compared with its partner.
        for (int k = 0; k < 2; ++k) {
            camera->setBackgroundColor(k == 0 ? engine::Color(0, 0, 0, 1) : engine::Color(1, 1, 1, 1));
            host.renderer()->renderRuntime(runtime, host.drawableWidth(), host.drawableHeight());
            shots[k] = host.renderer()->readPixels(host.drawableWidth(), host.drawableHeight());
        }
        engine::Image icon = shots[0];
        for (size_t i = 0; i + 3 < icon.rgba.size(); i += 4) {
            // Where the model covers a pixel fully, both shots agree and the spread is 0; where
            // only background shows, it is 255. The largest of the three channels decides.
            int spread = 0;
            for (int c = 0; c < 3; ++c)
                spread = std::max(spread, shots[1].rgba[i + c] - shots[0].rgba[i + c]);
            int alpha = 255 - std::clamp(spread, 0, 255);
            // The shot on black holds the colour already multiplied by its coverage, so dividing
            // by alpha restores it. With 100 on black and 227 on white the spread is 127, alpha is
            // 128 and the colour becomes 100 * 255 / 128 = 199. Alpha 0 has no colour to restore
            // and would divide by zero, so it gives 0.
            for (int c = 0; c < 3; ++c)
                icon.rgba[i + c] =
                    alpha > 0 ? static_cast<uint8_t>(std::min(255, shots[0].rgba[i + c] * 255 / alpha)) : 0;
            icon.rgba[i + 3] = static_cast<uint8_t>(alpha);
        }
        std::string file = out + "/" + entry.name + ".png";
        // A picture that cannot be written ends with code 2, while the failures before this point
        // end with 1.
        if (!icon.writePng(file, &error)) {
            std::fprintf(stderr, "vaultrun-icons: %s\n", error.c_str());
            return 2;
        }
        std::printf("%s\n", file.c_str());
    }
    return 0;
}
