/*
 * Tests materials read from JSON: the keys they accept, the values they fall back to, and the
 * copies made of them by a write and re-read or by cloning. The parsing tests call
 * Material::fromJson directly with a null third argument, so they need no files, and collect
 * complaints in a problems string. The loading test instead writes real files to a temporary
 * directory and goes through Assets, which brings in textures, meshes, built-in names and caching.
 * The last test covers how a clone separates from its source, and the colour parser on its own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "support/TempDataDir.h"

using namespace engine;
using nlohmann::json;

namespace {

// Owns a fresh directory for one test. The destructor deletes it even when a failed ASSERT returns
// from the test early.
struct TempContent {
    std::filesystem::path dir;
    TempContent() {
        dir = testsupport::uniqueTempDir("material");
    }
    ~TempContent() { std::filesystem::remove_all(dir); }
    // Parent directories are made first because an ofstream does not create them. The stream is a
    // temporary, so the file is flushed and closed by the end of the statement, before anything
    // reads it.
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel) << text;
    }
};

}  // namespace

TEST(Material, ReadsEveryKeyOfTheFile) {
    std::string problems;
    auto m = Material::fromJson(json::parse(R"({"color": "#FF800040", "blend": "alpha", "shading": "unlit",
        "tiling": [2, 3], "offset": [0.5, 0], "emission": [0.1, 0.2, 0.3], "doubleSided": true})"),
                                "Glass", nullptr, &problems);
    EXPECT_TRUE(problems.empty()) << problems;
    EXPECT_EQ(m->name(), "Glass");
    EXPECT_NEAR(m->color().x, 1, 1e-6f);
    // The hex pairs are red, green, blue, alpha: 80 is 128, giving about 0.502, and 40 is 64,
    // giving about 0.251.
    EXPECT_NEAR(m->color().y, 128 / 255.0f, 1e-6f);
    EXPECT_NEAR(m->color().w, 64 / 255.0f, 1e-6f);
    EXPECT_TRUE(m->transparent());
    EXPECT_EQ(m->shading(), ShadingModel::Unlit);
    EXPECT_EQ(m->textureScale(), vec2(2, 3));
    EXPECT_EQ(m->textureOffset(), vec2(0.5f, 0));
    EXPECT_EQ(m->emission(), vec3(0.1f, 0.2f, 0.3f));
    EXPECT_TRUE(m->doubleSided());
    // What it writes it reads back the same.
    auto again = Material::fromJson(m->toJson(), "Glass", nullptr, &problems);
    // Compared without a tolerance, so writing may not round the channels: 128/255 has to come
    // back as the same float.
    EXPECT_EQ(again->color(), m->color());
    EXPECT_EQ(again->blend(), m->blend());
}

TEST(Material, ReadsTheSurfaceLookAndWritesItBack) {
    std::string problems;
    auto m = Material::fromJson(json::parse(R"({"color": "#FF9F43", "rim": 0.5, "gloss": 0.7, "waves": 1,
        "glow": 0.6, "gradient": {"color": "#804010", "axis": "across"}})"),
                                "Block", nullptr, &problems);
    EXPECT_TRUE(problems.empty()) << problems;
    EXPECT_FLOAT_EQ(m->rim(), 0.5f);
    EXPECT_FLOAT_EQ(m->gloss(), 0.7f);
    EXPECT_FLOAT_EQ(m->waves(), 1.0f);
    EXPECT_FLOAT_EQ(m->glow(), 0.6f);
    EXPECT_EQ(m->gradient().axis, GradientAxis::Across);
    EXPECT_NEAR(m->gradient().color.x, 128 / 255.0f, 1e-6f);
    // A gradient without an axis runs from the bottom up.
    auto up = Material::fromJson(json::parse(R"({"gradient": {"color": [0, 0, 0]}})"), "Up", nullptr, &problems);
    EXPECT_EQ(up->gradient().axis, GradientAxis::Up);
    // Both ways of copying must carry every surface field, so a field left out of toJson, fromJson
    // or clone fails here. Both copies are built before the first pass of the loop.
    for (const auto& copy : {Material::fromJson(m->toJson(), "Block", nullptr, &problems), m->clone()}) {
        EXPECT_TRUE(problems.empty()) << problems;
        EXPECT_FLOAT_EQ(copy->rim(), m->rim());
        EXPECT_FLOAT_EQ(copy->gloss(), m->gloss());
        EXPECT_FLOAT_EQ(copy->waves(), m->waves());
        EXPECT_FLOAT_EQ(copy->glow(), m->glow());
        EXPECT_EQ(copy->gradient().axis, m->gradient().axis);
        EXPECT_EQ(copy->gradient().color, m->gradient().color);
    }
    // Without the keys a material looks as it always did.
    auto plain = Material::fromJson(json::parse("{}"), "Plain", nullptr, &problems);
    // One sum covers four defaults: a single nonzero value among them makes it fail.
    EXPECT_EQ(plain->rim() + plain->gloss() + plain->waves() + plain->glow(), 0.0f);
    // A missing gradient key gives None, unlike a gradient present without an axis, which gives
    // Up.
    EXPECT_EQ(plain->gradient().axis, GradientAxis::None);
}

// A bad value never costs the caller the material: fromJson still returns one, even when the JSON
// is an array, and describes the trouble in problems.
TEST(Material, BadValuesAreReportedAndDefaulted) {
    struct Case {
        const char* text;
        const char* problem;
    };
    // Each text holds one fault, and only a fragment of the message is matched. The faults differ
    // in kind: "#12" has too few digits, [1, "x", 0] has the right length but a wrong type, and a
    // rim of -1 is a number out of range.
    for (const Case& c :
         {Case{R"({"color": "#12"})", "bad color"}, Case{R"({"color": [1, "x", 0]})", "bad color"},
          Case{R"({"blend": "glow"})", "blend must be"}, Case{R"({"shading": 3})", "shading must be"},
          Case{R"({"tiling": [1]})", "bad tiling"}, Case{R"({"shine": 1})", "unknown key shine"},
          Case{R"({"texture": 5})", "texture must be"}, Case{R"([1, 2])", "not a JSON object"},
          Case{R"({"rim": -1})", "rim must be a number"}, Case{R"({"waves": "big"})", "waves must be a number"},
          Case{R"({"gradient": "#000000"})", "gradient must be"},
          Case{R"({"gradient": {"color": "#000000", "axis": "diagonal"}})", "gradient must be"},
          Case{R"({"gradient": {"color": "#00", "axis": "up"}})", "gradient must be"}}) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search.
        std::string problems;
        auto m = Material::fromJson(json::parse(c.text), "M", nullptr, &problems);
        ASSERT_TRUE(m);
        EXPECT_NE(problems.find(c.problem), std::string::npos) << c.text << " -> " << problems;
        // Checked for all cases, so a fault in another key, such as tiling, must also leave colour
        // and blend at their defaults.
        EXPECT_EQ(m->color(), Color(1));
        EXPECT_EQ(m->blend(), BlendMode::Opaque);
    }
}

TEST(Material, LoadsByPathThroughAssetsWithItsTexture) {
    TempContent content;
    content.write("PlMaterials/PlayerMainMaterial.json",
                  R"({"color": [0.9, 0.7, 0.6], "texture": "textures/Dots"})");
    content.write("PlMaterials/Broken.json", "{ not json");
    Image img;
    img.width = 2;
    img.height = 1;
    // Two RGBA pixels in one row: red, then blue.
    img.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    std::filesystem::create_directories(content.dir / "textures");
    ASSERT_TRUE(img.writePng((content.dir / "textures/Dots.png").string()));
    content.write("meshes/Tri.json", R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "subMeshes": [[0,1,2]]})");
    // One vertex only, so indices 1 and 2 point outside the list.
    content.write("meshes/Bad.json", R"({"vertices": [0,0,0], "subMeshes": [[0,1,2]]})");

    // Declared after content, so it is destroyed before the directory is removed. Assets are asked
    // for by path without the extension.
    Assets assets(content.dir.string());
    auto m = assets.load<Material>("PlMaterials/PlayerMainMaterial");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), "PlayerMainMaterial");
    EXPECT_EQ(m->assetPath(), "PlMaterials/PlayerMainMaterial");
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture()->width(), 2);
    // Byte 6 is the blue channel of the second pixel (4 + 2). It would be 0 if the two pixels were
    // swapped.
    EXPECT_EQ(m->mainTexture()->image().rgba[6], 255);
    // Compares pointers: the second load must return the same object, not an equal one.
    EXPECT_EQ(assets.load<Material>("PlMaterials/PlayerMainMaterial"), m);  // cached, shared

    std::string error;
    EXPECT_FALSE(assets.load<Material>("PlMaterials/Broken", error));
    EXPECT_NE(error.find("Broken"), std::string::npos);
    EXPECT_FALSE(assets.load<Material>("PlMaterials/Missing", error));

    auto tri = assets.load<Mesh>("meshes/Tri");
    ASSERT_TRUE(tri);
    EXPECT_EQ(tri->normals().size(), 3u);  // computed when the file has none
    EXPECT_FALSE(assets.load<Mesh>("meshes/Bad", error));
    EXPECT_NE(error.find("indexes past"), std::string::npos);
    // Built-in names load although the temporary directory has no such file.
    EXPECT_TRUE(assets.load<Mesh>("builtin/Capsule"));
    EXPECT_EQ(assets.load<Texture>("builtin/White"), Texture::white());
    // The glass splinter: see-through round its edges, solid inside, one shared picture.
    auto shard = assets.load<Texture>("builtin/Shard");
    ASSERT_EQ(shard, Texture::shard());
    const Image& s = shard->image();
    // Takes u and v from 0 up to but not including 1, since 1 would index past the last column or
    // row. The product is truncated to a pixel, so u = 0.45 on a width of 64 gives column 28; the
    // + 3 selects the alpha byte.
    auto alphaAt = [&](float u, float v) {
        int x = static_cast<int>(u * static_cast<float>(s.width)), y = static_cast<int>(v * static_cast<float>(s.height));
        return s.rgba[(static_cast<size_t>(y) * static_cast<size_t>(s.width) + static_cast<size_t>(x)) * 4 + 3];
    };
    EXPECT_EQ(alphaAt(0.02f, 0.98f), 0);
    EXPECT_EQ(alphaAt(0.98f, 0.98f), 0);
    EXPECT_EQ(alphaAt(0.45f, 0.5f), 255);
}

TEST(Material, SharedMaterialsChangeEveryUserButClonesDoNot) {
    auto a = std::make_shared<Material>("A");
    auto b = a->clone();
    a->setColor(Color(0, 1, 0, 1));
    // The clone was made before setColor, so it keeps the default colour.
    EXPECT_EQ(b->color(), Color(1));
    EXPECT_NE(a->id(), b->id());
    Color c;
    EXPECT_TRUE(parseColor(json("#00FF00"), c));
    EXPECT_EQ(c, Color(0, 1, 0, 1));
    // The leading # is required. With it, six digits are enough and alpha becomes 1.
    EXPECT_FALSE(parseColor(json("00FF00"), c));
}
