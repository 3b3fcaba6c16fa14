// A level frame with N racers, headless, against what Bullet alone would spend on the same frame.
//
// BM_SimFrame/N: one whole frame (physics steps, sensors, steering, animators, routines, standings) of
// level 5 built with N racers, the local one on the autopilot, from the race start on. The race is
// restarted, untimed, every 1500 frames so the racers keep running.
// BM_SimFrameBulletFloor/N: on the same level, the number of ray tests such a frame really casts
// (counted on the engine's physics world over 600 frames), straight through Bullet from the racers'
// sensors, plus one Bullet world step. The ratio of the two is the engine's and the game's cost over
// the physics floor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"
#include "game/course/RaceAutopilot.h"
#include "game/course/builder/CourseBuilder.h"
#include "game/raceflow/DontDestroy.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/RaycastObservor.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

constexpr long long kRestartEvery = 1500;
constexpr long long kRayCountFrames = 600;

std::string slurp(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Level 5 with `racers` racers (one local, the rest bots), written once to a temporary scene file.
fs::path levelFile(int racers) {
    const fs::path out = fs::temp_directory_path() / ("vaultrun-bench-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(racers) + ".json");
    if (fs::exists(out)) return out;
    nlohmann::json d = nlohmann::json::parse(slurp(fs::path(VAULTRUN_CONTENT_DIR) / "courses/Level_5.json"));
    d["bots"] = racers - 1;
    course::ojson scene;
    std::string error;
    if (!course::CourseBuilder::build(d, scene, error)) throw std::runtime_error(error);
    std::ofstream(out) << course::CourseBuilder::format(scene);
    return out;
}

struct SimLevel {
    Runtime runtime{RuntimeOptions{VAULTRUN_CONTENT_DIR, 7}};
    HeadlessHost host{runtime};
    fs::path file;
    long long frames = 0;

    explicit SimLevel(int racers) : file(levelFile(racers)) {
        runtime.makeCurrent();
        Log::setEcho(false);
        Log::setCapacity(1000);
        runtime.createObject("FromZero")->addComponent<DontDestroy>();
        restart();
    }
    ~SimLevel() {
        std::error_code ec;
        fs::remove(file, ec);
    }

    void restart() {
        std::string error;
        if (!runtime.loadSceneNow(file.string(), error)) throw std::runtime_error(error);
        host.runFrames(5);
        if (SceneObject* local = runtime.findWithTag("Player")) local->addComponent<RaceAutopilot>();
        if (GameManager* game = GameManager::Instance()) game->StartGame();
        host.runFrames(30);
        frames = 0;
    }
    // One frame; false when the race wants a restart first.
    bool frame() {
        host.runFrames(1);
        return ++frames < kRestartEvery;
    }
    PhysicsWorld& physics() { return runtime.system<PhysicsWorld>(); }
};

void BM_SimFrame(benchmark::State& state) {
    SimLevel level(static_cast<int>(state.range(0)));
    const long long raysBefore = level.physics().rayQueryCount();
    long long frames = 0;
    for (auto _ : state) {
        if (!level.frame()) {
            state.PauseTiming();
            level.restart();
            state.ResumeTiming();
        }
        ++frames;
    }
    state.counters["rays/frame"] =
        frames
            ? static_cast<double>(level.physics().rayQueryCount() - raysBefore) / static_cast<double>(frames)
            : 0;
}
BENCHMARK(BM_SimFrame)->Arg(8)->Unit(benchmark::kMicrosecond);

struct Ray {
    btVector3 from, to;
};

void BM_SimFrameBulletFloor(benchmark::State& state) {
    SimLevel level(static_cast<int>(state.range(0)));
    // The rays a frame really casts, counted on the engine's world.
    const long long before = level.physics().rayQueryCount();
    for (long long i = 0; i < kRayCountFrames; ++i) level.frame();
    const long long raysPerFrame =
        (level.physics().rayQueryCount() - before + kRayCountFrames / 2) / kRayCountFrames;

    btDiscreteDynamicsWorld& bullet = level.physics().impl().world();
    std::vector<Ray> rays;
    struct Saved {
        btRigidBody* body;
        btTransform pose;
        btVector3 v, w;
    };
    std::vector<Saved> saved;
    long long hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Move the race on as the engine does, then take the sensors' rays where they are now.
        if (!level.frame()) level.restart();
        rays.clear();
        for (RaycastObservor* s : level.runtime.findObjectsOfType<RaycastObservor>()) {
            if (!s->startRaycast || s->length() <= 0) continue;
            const vec3 a = s->startRaycast->position(), b = a + s->direction() * s->length();
            rays.push_back({btVector3(a.x, a.y, a.z), btVector3(b.x, b.y, b.z)});
        }
        // The floor's world step must not move the race: every body is put back afterwards.
        saved.clear();
        for (int i = 0; i < bullet.getNumCollisionObjects(); ++i)
            if (btRigidBody* body = btRigidBody::upcast(bullet.getCollisionObjectArray()[i]))
                saved.push_back(
                    {body, body->getWorldTransform(), body->getLinearVelocity(), body->getAngularVelocity()});
        state.ResumeTiming();

        for (long long i = 0; i < raysPerFrame && !rays.empty(); ++i) {
            const Ray& r = rays[static_cast<size_t>(i) % rays.size()];
            btCollisionWorld::ClosestRayResultCallback callback(r.from, r.to);
            callback.m_collisionFilterMask = RaycastObservor::kLayerMask;
            bullet.rayTest(r.from, r.to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
        bullet.stepSimulation(0.02f, 0);

        state.PauseTiming();
        for (const Saved& s : saved) {
            s.body->setWorldTransform(s.pose);
            s.body->setLinearVelocity(s.v);
            s.body->setAngularVelocity(s.w);
        }
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(hits);
    state.counters["rays/frame"] = static_cast<double>(raysPerFrame);
}
BENCHMARK(BM_SimFrameBulletFloor)->Arg(8)->Unit(benchmark::kMicrosecond);

}  // namespace
