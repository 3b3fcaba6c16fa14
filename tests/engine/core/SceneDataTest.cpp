// Scene files, templates with overrides, references, cloning and the content check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentCheck.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Fields.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Runtime.h"
#include "support/FixturePath.h"
#include "support/TempDataDir.h"

using namespace engine;

namespace {
// Has one member for each kind of value the tests put through the field code: numbers, text, a
// vector, references to an object, a transform and a component, a list of references and a
// template path.
struct Link : Component {
    int power = 1;
    float speed = 0;
    std::string label;
    vec3 offset{0};
    Ref<SceneObject> target;
    Ref<Transform> anchor;
    Ref<Link> partner;
    std::vector<Ref<SceneObject>> list;
    TemplateRef spawn;
    // What the creation call saw: references must already be resolved.
    bool partnerSeenAtCreate = false;
    int calls = 0;
    // The names given here are the keys used in the JSON below: "powr" is reported as unknown
    // because only "power" is listed. partnerSeenAtCreate and calls are left out, since they
    // record what happened and are not content.
    void describe(Fields& f) override {
        f.field("power", power).field("speed", speed).field("label", label).field("offset", offset);
        f.field("target", target).field("anchor", anchor).field("partner", partner).field("list", list);
        f.field("spawn", spawn);
        f.method("Bump", &Link::Bump).method("Add", &Link::Add);
    }
    // Stores the answer at this moment, since a check made after loading could not tell an early
    // resolve from a late one.
    void onCreate() override { partnerSeenAtCreate = static_cast<bool>(partner); }
    void Bump() { ++calls; }
    void Add(int n) { power += n; }
};
VAULTRUN_COMPONENT(Link);

std::string fixtureDir() {
    return testsupport::fixturePath("core/content");
}
}  // namespace

TEST(SceneData, TemplatesOverridesAndReferencesResolveBeforeCreation) {
    Runtime rt{RuntimeOptions{fixtureDir(), 1}};
    std::string error;
    ASSERT_TRUE(rt.loadSceneNow("scenes/WithTemplates", error)) << error;

    SceneObject* a = rt.find("Racer A");
    SceneObject* b = rt.find("Racer B");
    // ASSERT ends the test here on a null, before the pointers are used.
    ASSERT_TRUE(a && b);
    auto* la = a->getComponent<Link>();
    auto* lb = b->getComponent<Link>();
    // Template defaults, then per-instance overrides.
    EXPECT_EQ(la->power, 3);
    // Racer A holds the template's 3 and not the member's initial 1, and Racer B's override puts 7
    // over that, so the two checks show which layer wins.
    EXPECT_EQ(lb->power, 7);
    EXPECT_EQ(lb->label, "boss");
    EXPECT_EQ(a->tag(), "Bot");
    // The template's own internal reference points into its own copy.
    ASSERT_TRUE(la->anchor);
    EXPECT_EQ(la->anchor->name(), "Head");
    // Both racers have a child called Head, so the name alone cannot tell whose it is; the parent
    // check fails if one racer's anchor leads into the other's copy.
    EXPECT_TRUE(la->anchor->isChildOf(&a->transform()));
    EXPECT_TRUE(lb->anchor->isChildOf(&b->transform()));
    // An override reaching a child and a reference into an instance by path and type.
    EXPECT_FALSE(b->transform().find("Head")->sceneObject().activeSelf());
    SceneObject* judge = rt.find("Judge");
    auto* lj = judge->getComponent<Link>();
    EXPECT_EQ(lj->target.get(), a);
    EXPECT_EQ(lj->partner.get(), lb);
    EXPECT_TRUE(lj->partnerSeenAtCreate);
    ASSERT_EQ(lj->list.size(), 2u);
    EXPECT_EQ(lj->list[1].get(), b);
    EXPECT_EQ(lj->offset, vec3(1, 2, 3));
    EXPECT_EQ(lj->spawn.path, "templates/Racer");
    EXPECT_NEAR(a->transform().position().z, 10, 1e-5);
    EXPECT_NEAR(a->transform().eulerAngles().y, 90, 1e-3);
}

TEST(SceneData, InstantiatedTemplateAndCloneKeepInternalReferences) {
    Runtime rt{RuntimeOptions{fixtureDir(), 1}};
    SceneObject* r = rt.instantiate("templates/Racer", vec3(0, 0, 5));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->transform().position(), vec3(0, 0, 5));
    auto* l = r->getComponent<Link>();
    l->power = 42;
    // target and list set up the two cases a clone must tell apart: a reference to the copied
    // object itself, and one to an object that is not under it.
    l->target = r;
    SceneObject* outside = rt.createObject("Outside");
    l->list = {Ref<SceneObject>(outside)};
    SceneObject* copy = rt.instantiate(*r);
    auto* lc = copy->getComponent<Link>();
    // 42 was set on the live object after it was made, so the clone takes current values and not
    // those of the template.
    EXPECT_EQ(lc->power, 42);
    EXPECT_EQ(lc->target.get(), copy);  // inside the copied subtree: the copy
    EXPECT_TRUE(lc->anchor->isChildOf(&copy->transform()));
    EXPECT_EQ(lc->list[0].get(), outside);  // outside: the same object
}

TEST(SceneData, MethodsCallableByName) {
    Runtime rt{RuntimeOptions{fixtureDir(), 1}};
    auto* l = rt.createObject("L")->addComponent<Link>();
    Fields f = Fields::lister(l);
    // This call is what names the methods to f, so it has to come before findMethod.
    l->describe(f);
    std::string error;
    ASSERT_NE(f.findMethod("Bump"), nullptr);
    EXPECT_TRUE(f.findMethod("Bump")->invoke(*l, nlohmann::json::array(), nullptr, error));
    EXPECT_TRUE(f.findMethod("Add")->invoke(*l, nlohmann::json::array({5}), nullptr, error));
    // Text cannot become the int that Add takes, so invoke returns false. power ends at 1 + 5 = 6,
    // which shows that the refused call added nothing.
    EXPECT_FALSE(f.findMethod("Add")->invoke(*l, nlohmann::json::array({"x"}), nullptr, error));
    EXPECT_EQ(l->calls, 1);
    EXPECT_EQ(l->power, 6);
}

TEST(SceneData, BrokenFilesAreReportedWithFileAndPath) {
    namespace fs = std::filesystem;
    // The cases overwrite files, so they work on a copy and leave the shared fixture as it is.
    fs::path dir = testsupport::uniqueTempDir("content-check");
    fs::copy(fixtureDir(), dir, fs::copy_options::recursive);
    // The unbroken copy must give no faults, or a match below might not come from the case. The
    // streamed front() is evaluated only if the check fails, and then the list has an entry.
    EXPECT_TRUE(contentFaults(dir.string()).empty()) << contentFaults(dir.string()).front();

    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    } cases[] = {
        {"scenes/First.json", R"({"objects":[{"name":"X","components":[{"type":"Nope"}]}]})",
         "First.json: /objects/0/components/0: unknown component type 'Nope'"},
        {"scenes/First.json", R"({"objects":[{"components":[{"type":"Link","powr":2}]}]})",
         "/objects/0/components/0: unknown field 'powr' of Link"},
        {"scenes/First.json", R"({"objects":[{"components":[{"type":"Link","power":"high"}]}]})",
         "power: expected a number"},
        {"scenes/First.json", R"({"objects":[{"components":[{"type":"Link","target":{"ref":77}}]}]})",
         "dangling reference to id 77"},
        {"scenes/First.json", "{\"objects\": [\n  {\"name\": \"X\",, }\n]}", "First.json:2:16: syntax error"},
        {"templates/Racer.json", R"({"name":"R","components":[{"type":"Link","spawn":"templates/Missing"}]})",
         "no template 'templates/Missing'"},
    };
    for (const auto& c : cases) {
        std::string original;
        {
            // The inner block closes this stream before the same file is opened for writing.
            std::ifstream in(dir / c.file);
            std::stringstream ss;
            ss << in.rdbuf();
            original = ss.str();
        }
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before contentFaults reads it.
        std::ofstream(dir / c.file) << c.text;
        auto faults = contentFaults(dir.string());
        bool found = false;
        // One broken file may give several faults, so a match in any of them is enough.
        for (auto& f : faults) found = found || f.find(c.expected) != std::string::npos;
        EXPECT_TRUE(found) << "expected '" << c.expected << "' in:\n"
                           << (faults.empty() ? "(nothing)" : faults[0]);
        // Without this, a broken First.json would still be there when the last case breaks
        // Racer.json, and its faults would mix with that case's.
        std::ofstream(dir / c.file) << original;
    }
    fs::remove_all(dir);
}
