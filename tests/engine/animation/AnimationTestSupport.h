#pragma once
// Shared set-up of the animation tests: a headless runtime, clips made in code and graphs from
// inline JSON, and a state behaviour that records its calls.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorGraph.h"
#include "engine/animation/StateBehaviour.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "support/FixturePath.h"

namespace animtest {

using namespace engine;

inline std::vector<std::string>& journal() {
    static std::vector<std::string> entries;
    return entries;
}

// True when some log line contains `fragment`.
inline bool logged(const std::string& fragment) {
    for (const auto& e : engine::Log::entries())
        if (e.text.find(fragment) != std::string::npos) return true;
    return false;
}

inline std::string fixtureContent() {
    return testsupport::fixturePath("animation/content");
}

class AnimatorTestBase : public ::testing::Test {
protected:
    explicit AnimatorTestBase(float frameTime = 0.1f, std::string contentDir = fixtureContent())
        : rt(RuntimeOptions{std::move(contentDir), 7}), host(rt, frameTime) {
        journal().clear();
        Log::clear();
    }

    // A clip of `length` seconds known to the runtime's assets under `path`.
    std::shared_ptr<AnimationClip> makeClip(const std::string& path, float length, bool loop = false) {
        auto clip = std::make_shared<AnimationClip>(path.substr(path.find_last_of('/') + 1));
        clip->setLength(length);
        clip->setLoop(loop);
        rt.assets().put(path, clip);
        return clip;
    }

    std::shared_ptr<AnimatorGraph> graph(const std::string& text) {
        std::string error;
        auto g = AnimatorGraph::fromJson(
            nlohmann::json::parse(text),
            [this](const std::string& p, std::string& e) { return rt.assets().load<AnimationClip>(p, e); }, error);
        EXPECT_TRUE(g) << error;
        return g;
    }

    Animator* spawn(std::shared_ptr<AnimatorGraph> g, const std::string& name = "Figure") {
        SceneObject* o = rt.createObject(name);
        auto* a = o->addComponent<Animator>();
        a->setGraph(std::move(g));
        return a;
    }

    Runtime rt;
    HeadlessHost host;
};

}  // namespace animtest
