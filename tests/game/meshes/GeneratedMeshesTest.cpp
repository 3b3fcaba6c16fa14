// Geometry built in code: the slanted image, the running-surface slab and the merged group mesh.
#include <gtest/gtest.h>

#include <array>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiMesh.h"
#include "game/meshes/CombineAllMeshs.h"
#include "game/meshes/SkewedImage.h"
#include "game/meshes/TerrainGenerator.h"
#include "support/FixturePath.h"

using engine::vec2;
using engine::vec3;

namespace {

// Gives each test an empty runtime and a cleared log for meshes that are built in code and
// compared number by number. The tests call the builder directly, or add the component and run one
// frame, then check vertices, indices, bounds and normals. Log echo is global, so it is switched
// off for the test and on again afterwards.
class GeneratedMeshesTest : public testing::Test {
protected:
    GeneratedMeshesTest() : host(rt) {
        engine::Log::setEcho(false);
        engine::Log::clear();
    }
    ~GeneratedMeshesTest() override { engine::Log::setEcho(true); }

    // A slanted image of 200 x 100 units with its pivot at the lower-left corner, on a canvas.
    SkewedImage* skewed(float skewX, float skewY) {
        engine::SceneObject* canvas = rt.createObject("Canvas");
        canvas->addComponent<engine::ui::Canvas>();
        engine::SceneObject* o = rt.createObject("Slant", &canvas->transform());
        auto& rect = engine::ui::RectTransform::of(*o);
        // With the pivot in the corner the unslanted rectangle runs from (0, 0) to (200, 100), so
        // the expected corners can be read without an offset.
        rect.setPivot(vec2(0));
        rect.setSizeDelta(vec2(200, 100));
        auto* image = o->addComponent<SkewedImage>();
        image->skewX = skewX;
        image->skewY = skewY;
        return image;
    }

    static std::vector<vec2> positions(const engine::ui::UiMesh& m) {
        std::vector<vec2> out;
        for (const auto& v : m.vertices()) out.push_back(v.position);
        return out;
    }

    // Declared before the host, which takes it in its constructor; members are built in this order
    // and destroyed in reverse.
    engine::Runtime rt;
    engine::HeadlessHost host;
};

}  // namespace

TEST_F(GeneratedMeshesTest, SkewedImageDrawsTheSlantedQuadOverTheWholeTexture) {
    struct Case {
        float skewX, skewY;
        std::vector<vec2> corners;
    };
    // Corners run lower left, upper left, upper right, lower right. skewX is taken from the x of
    // the lower two and added to the upper two; skewY is taken from the y of the left two and
    // added to the right two. With (-4, 3) the lower left becomes (0 + 4, 0 - 3) = (4, -3) and the
    // upper right (200 - 4, 100 + 3) = (196, 103).
    const Case cases[] = {
        {0, 0, {{0, 0}, {0, 100}, {200, 100}, {200, 0}}},
        {10, 0, {{-10, 0}, {10, 100}, {210, 100}, {190, 0}}},
        {0, 6, {{0, -6}, {0, 94}, {200, 106}, {200, 6}}},
        {-4, 3, {{4, -3}, {-4, 97}, {196, 103}, {204, 3}}},
    };
    for (const Case& c : cases) {
        SkewedImage* image = skewed(c.skewX, c.skewY);
        engine::ui::UiMesh mesh;
        mesh.addRect(vec2(-1), vec2(1), vec2(0), vec2(1), engine::Color(1));  // whatever was there goes
        image->populateMesh(mesh);
        EXPECT_EQ(positions(mesh), c.corners) << c.skewX << ", " << c.skewY;
        ASSERT_EQ(mesh.vertexCount(), 4);
        // The texture coordinates don't follow the slant: each corner keeps its own corner of the
        // texture, so the image is sheared and not cropped.
        EXPECT_EQ(mesh.vertices()[0].uv, vec2(0, 0));
        EXPECT_EQ(mesh.vertices()[1].uv, vec2(0, 1));
        EXPECT_EQ(mesh.vertices()[2].uv, vec2(1, 1));
        EXPECT_EQ(mesh.vertices()[3].uv, vec2(1, 0));
        // Two triangles that share the diagonal from corner 0 to corner 2.
        EXPECT_EQ(mesh.indices(), (std::vector<uint32_t>{0, 1, 2, 2, 3, 0}));
    }
}

TEST_F(GeneratedMeshesTest, SkewedImageColourIsStoredInEightBitChannels) {
    SkewedImage* image = skewed(0, 0);
    // Values outside 0 to 1 are clamped, so 1.5 becomes 1 and -0.2 becomes 0. The others are
    // rounded to a whole step of 255: 0.5 gives 127.5, stored as 128, and 0.2 gives 51.
    image->setColor(engine::Color(1.5f, -0.2f, 0.5f, 0.2f));
    // Sliced drawing is dropped for the one quad.
    image->setType(engine::ui::Image::Type::Sliced);
    engine::ui::UiMesh mesh;
    image->populateMesh(mesh);
    ASSERT_EQ(mesh.vertexCount(), 4);
    for (const auto& v : mesh.vertices()) {
        EXPECT_FLOAT_EQ(v.color.x, 1.0f);
        EXPECT_FLOAT_EQ(v.color.y, 0.0f);
        EXPECT_FLOAT_EQ(v.color.z, 128.0f / 255.0f);
        EXPECT_FLOAT_EQ(v.color.w, 51.0f / 255.0f);
    }
}

TEST_F(GeneratedMeshesTest, SkewedImageReadsItsSkewFromSceneData) {
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow(testsupport::fixturePath("meshes/Slanted.json"), error)) << error;
    auto* image = rt.find("Canvas/Slant")->getComponent<SkewedImage>();
    ASSERT_TRUE(image);
    EXPECT_FLOAT_EQ(image->skewX, 12);
    EXPECT_FLOAT_EQ(image->skewY, -3);
    // The sprite belongs to the underlying image, so this shows that the inherited fields are read
    // along with the two skews.
    EXPECT_TRUE(image->sprite());
}

TEST_F(GeneratedMeshesTest, TerrainSlabFollowsTheFaceTable) {
    // The width of 4 is centred on x, giving -2 to 2. Along z the slab starts 2 before zero and
    // ends 3 past the length of 10, at 13. The thickness of 0.5 goes down from y 0.
    const TerrainGenerator::TerrainDimensions d{4, 10, 2, 3, 0.5f};
    std::shared_ptr<engine::Mesh> mesh = TerrainGenerator::BuildMesh(d);
    EXPECT_EQ(mesh->name(), "Terrain");
    // Six faces with four corners each. Faces share no vertices, because each needs its own
    // normals and texture coordinates at the edges. Two triangles per face make 36 indices.
    ASSERT_EQ(mesh->vertices().size(), 24u);
    ASSERT_EQ(mesh->triangles().size(), 36u);
    EXPECT_TRUE(mesh->valid());
    EXPECT_EQ(mesh->bounds().min(), vec3(-2, -0.5f, -2));
    EXPECT_EQ(mesh->bounds().max(), vec3(2, 0, 13));

    // Top: the texture once across, once per unit along.
    EXPECT_EQ(mesh->vertices()[0], vec3(-2, 0, -2));
    EXPECT_EQ(mesh->vertices()[2], vec3(2, 0, 13));
    // Along the slab the second coordinate equals z, so the texture repeats once per unit, and it
    // starts at -2 where the slab does.
    EXPECT_EQ(mesh->uv()[1], vec2(0, 13));
    EXPECT_EQ(mesh->uv()[3], vec2(1, -2));
    // Each face owns four entries in a row: 8 to 11 are the right side, 12 to 15 the left and 16
    // to 19 the start.
    EXPECT_EQ(mesh->uv()[10], vec2(0.5f, 13));  // right side: 1 - thickness
    EXPECT_EQ(mesh->uv()[12], vec2(-0.5f, -2));  // left side
    EXPECT_EQ(mesh->uv()[17], vec2(0, 0.5f));    // start

    // Every face is flat, its normal points out, and its triangles face that way.
    const std::array<vec3, 6> outward = {vec3(0, 1, 0), vec3(0, -1, 0), vec3(1, 0, 0),
                                         vec3(-1, 0, 0), vec3(0, 0, -1), vec3(0, 0, 1)};
    const auto& v = mesh->vertices();
    const auto& t = mesh->triangles();
    for (int face = 0; face < 6; ++face) {
        for (int k = 0; k < 4; ++k) EXPECT_EQ(mesh->normals()[size_t(face * 4 + k)], outward[size_t(face)]) << face;
        for (int tri = 0; tri < 2; ++tri) {
            // Six indices per face and three per triangle, so the second triangle of face 2 starts
            // at 2 * 6 + 3 = 15.
            const size_t i = size_t(face * 6 + tri * 3);
            // The cross product of two edges points to the side from which the winding is seen as
            // front. A positive dot product with the outward direction means the triangle isn't
            // turned inside out.
            const vec3 n = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            EXPECT_GT(glm::dot(n, outward[size_t(face)]), 0) << "face " << face << " triangle " << tri;
        }
    }
}

TEST_F(GeneratedMeshesTest, ThinAndUnbufferedSlabs) {
    std::shared_ptr<engine::Mesh> plain = TerrainGenerator::BuildMesh({6, 20, 0, 0, 1});
    EXPECT_EQ(plain->bounds().min().z, 0);
    EXPECT_EQ(plain->bounds().max().z, 20);

    // Thickness 0: the top keeps its area, the sides and ends have none.
    std::shared_ptr<engine::Mesh> flat = TerrainGenerator::BuildMesh({6, 20, 1, 1, 0});
    const auto& v = flat->vertices();
    const auto& t = flat->triangles();
    // Half the length of the cross product of two edges is the triangle's area; i is the
    // triangle's first index.
    auto area = [&](size_t i) { return glm::length(glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]])) / 2; };
    // The two top triangles together cover the width of 6 times 20 + 1 + 1 = 22, which is 132.
    EXPECT_FLOAT_EQ(area(0) + area(3), 6.0f * 22.0f);
    // Indices 0 to 11 are the top and bottom, so the loop covers the eight triangles of the sides
    // and ends.
    for (size_t i = 12; i < 36; i += 3) EXPECT_FLOAT_EQ(area(i), 0) << i;
}

TEST_F(GeneratedMeshesTest, CreatingASlabTwiceWithTheSameReferenceLeavesOne) {
    auto material = std::make_shared<engine::Material>("Track");
    engine::Ref<engine::SceneObject> slab;
    TerrainGenerator::CreateTerrain({4, 10, 0, 0, 1}, material, slab);
    ASSERT_TRUE(slab);
    // A second reference to the first slab, since the next call points slab at the new one.
    engine::Ref<engine::SceneObject> first = slab;
    TerrainGenerator::CreateTerrain({8, 30, 0, 0, 1}, material, slab);
    // The frame lets the destruction of the old slab take effect before the references are
    // checked.
    host.runFrames(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(slab);
    EXPECT_EQ(slab->name(), "Terrain");
    EXPECT_EQ(slab->transform().parent(), nullptr);
    auto* renderer = slab->getComponent<engine::MeshRenderer>();
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->sharedMaterials().at(0), material);
    EXPECT_EQ(slab->getComponent<engine::MeshFilter>()->sharedMesh()->bounds().max().z, 30);
    int terrains = 0;
    // Counts by name over the whole runtime, so a slab left behind without a reference would show
    // up too.
    rt.forEachObject([&](engine::SceneObject& o) { terrains += o.name() == "Terrain"; });
    EXPECT_EQ(terrains, 1);
}

TEST_F(GeneratedMeshesTest, CombineAllMeshsMergesTheGroupIntoTheParent) {
    engine::SceneObject* group = rt.createObject("Group");
    auto* filter = group->addComponent<engine::MeshFilter>();
    auto* collider = group->addComponent<engine::MeshCollider>();
    auto cube = engine::MeshPrimitives::box();
    auto add = [&](const std::string& name, engine::Transform* parent, vec3 at) {
        engine::SceneObject* o = rt.createObject(name, parent);
        o->transform().setLocalPosition(at);
        o->addComponent<engine::MeshFilter>()->setSharedMesh(cube);
        return o;
    };
    engine::SceneObject* left = add("Left", &group->transform(), vec3(-3, 0, 0));
    engine::SceneObject* right = add("Right", &group->transform(), vec3(3, 0, 0));
    engine::SceneObject* top = add("Top", &right->transform(), vec3(0, 4, 0));  // a child's own child
    engine::SceneObject* off = add("Off", &group->transform(), vec3(0, -9, 0));
    // Switched off before the merge, so it must be left out. Its box would otherwise add a third
    // more vertices and pull the lower bound to -9.5.
    off->setActive(false);
    // Added last, when the parts already hang under the group with their meshes set.
    group->addComponent<CombineAllMeshs>();

    host.runFrames(1);
    EXPECT_TRUE(group->activeSelf());
    EXPECT_FALSE(left->activeSelf());
    EXPECT_FALSE(right->activeSelf());
    EXPECT_FALSE(top->activeSelf());
    ASSERT_TRUE(filter->sharedMesh());
    const engine::Mesh& merged = *filter->sharedMesh();
    EXPECT_EQ(merged.vertices().size(), 3 * cube->vertices().size());
    // The boxes reach half a unit around their centres, so Left begins at -3 - 0.5 = -3.5. Top
    // sits at (3, 4, 0) through its parent Right and ends at y 4.5, which shows that nested
    // offsets are applied.
    EXPECT_EQ(merged.bounds().min(), vec3(-3.5f, -0.5f, -0.5f));
    EXPECT_EQ(merged.bounds().max(), vec3(3.5f, 4.5f, 0.5f));
    // The collider gets the merged geometry as well, so physics meets the shape that is drawn.
    EXPECT_EQ(collider->vertices(), merged.vertices());
    EXPECT_EQ(collider->triangles().size(), merged.allTriangles().size());
    EXPECT_TRUE(collider->meshError().empty()) << collider->meshError();
}

TEST_F(GeneratedMeshesTest, CombineAllMeshsWithoutAColliderLeavesTheGroupOff) {
    engine::SceneObject* group = rt.createObject("Group");
    group->addComponent<engine::MeshFilter>();
    engine::SceneObject* part = rt.createObject("Part", &group->transform());
    part->addComponent<engine::MeshFilter>()->setSharedMesh(engine::MeshPrimitives::box());
    group->addComponent<CombineAllMeshs>();
    host.runFrames(1);
    EXPECT_FALSE(part->activeSelf());
    // The group was active when the component was added, so with no collider to fill it ends up
    // switched off together with its part. Code that relies on the merged group must provide both
    // components.
    EXPECT_FALSE(group->activeSelf());
    EXPECT_TRUE(engine::Log::contains("CombineAllMeshs on 'Group': needs a MeshFilter and a MeshCollider"));
}
