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

struct TempContent {
    std::filesystem::path dir;
    TempContent() {
        dir = testsupport::uniqueTempDir("material");
    }
    ~TempContent() { std::filesystem::remove_all(dir); }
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
    EXPECT_EQ(again->color(), m->color());
    EXPECT_EQ(again->blend(), m->blend());
}

TEST(Material, BadValuesAreReportedAndDefaulted) {
    struct Case {
        const char* text;
        const char* problem;
    };
    for (const Case& c :
         {Case{R"({"color": "#12"})", "bad color"}, Case{R"({"color": [1, "x", 0]})", "bad color"},
          Case{R"({"blend": "glow"})", "blend must be"}, Case{R"({"shading": 3})", "shading must be"},
          Case{R"({"tiling": [1]})", "bad tiling"}, Case{R"({"shine": 1})", "unknown key shine"},
          Case{R"({"texture": 5})", "texture must be"}, Case{R"([1, 2])", "not a JSON object"}}) {
        std::string problems;
        auto m = Material::fromJson(json::parse(c.text), "M", nullptr, &problems);
        ASSERT_TRUE(m);
        EXPECT_NE(problems.find(c.problem), std::string::npos) << c.text << " -> " << problems;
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
    img.rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    std::filesystem::create_directories(content.dir / "textures");
    ASSERT_TRUE(img.writePng((content.dir / "textures/Dots.png").string()));
    content.write("meshes/Tri.json", R"({"vertices": [0,0,0, 0,1,0, 1,0,0], "subMeshes": [[0,1,2]]})");
    content.write("meshes/Bad.json", R"({"vertices": [0,0,0], "subMeshes": [[0,1,2]]})");

    Assets assets(content.dir.string());
    auto m = assets.load<Material>("PlMaterials/PlayerMainMaterial");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name(), "PlayerMainMaterial");
    EXPECT_EQ(m->assetPath(), "PlMaterials/PlayerMainMaterial");
    ASSERT_TRUE(m->mainTexture());
    EXPECT_EQ(m->mainTexture()->width(), 2);
    EXPECT_EQ(m->mainTexture()->image().rgba[6], 255);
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
    EXPECT_TRUE(assets.load<Mesh>("builtin/Capsule"));
    EXPECT_EQ(assets.load<Texture>("builtin/White"), Texture::white());
}

TEST(Material, SharedMaterialsChangeEveryUserButClonesDoNot) {
    auto a = std::make_shared<Material>("A");
    auto b = a->clone();
    a->setColor(Color(0, 1, 0, 1));
    EXPECT_EQ(b->color(), Color(1));
    EXPECT_NE(a->id(), b->id());
    Color c;
    EXPECT_TRUE(parseColor(json("#00FF00"), c));
    EXPECT_EQ(c, Color(0, 1, 0, 1));
    EXPECT_FALSE(parseColor(json("00FF00"), c));
}
