// A level frame with N racers, headless, against what Bullet alone spends on the same frames.
//
// BM_SimFrame/N: one whole frame (physics steps, sensors, steering, animators, routines, standings) of
// level 5 built with N racers (past the twelve a level seats, copies of its last bot in further rows
// behind the start line), the local one on the autopilot, from the race start on. The ratio to the
// floor should hold from 1 to 64 racers: the engine's own cost grows with the racers, not faster. The race is
// restarted, untimed, every 1500 frames so the racers keep running. Counters: the physics steps and
// ray queries the engine ran per frame, and its sweeps through the watched transforms for moves.
// BM_SimFrameBulletFloor/N: exactly the Bullet work of the same frames. Each iteration runs one engine
// frame untimed, keeping every ray the engine sent to Bullet in that frame; then, timed, it casts those
// rays again through Bullet's rayTest (nearest-hit callbacks for the sensors and the fight's row ray,
// the all-hits callback for the camera's see-through query, each with its query's layer mask and
// trigger rule as Bullet callback filtering) and takes as many Bullet world steps of the fixed step as
// the engine's accumulator gave that frame (five in six frames at 1/60 s frames and a 0.02 s step).
// The bodies are then put back as the engine left them. A frame whose counts differ from the
// engine's ends the run with an error. Not in the floor: the engine's push of moved transforms into
// Bullet and its reading of contacts after a step, which belong to what the ratio measures.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "bench/BulletFloor.h"
#include "engine/core/HeadlessHost.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/detail/WorldImpl.h"
#include "game/course/RaceAutopilot.h"
#include "game/course/builder/CourseBuilder.h"
#include "game/raceflow/DontDestroy.h"
#include "game/raceflow/GameManager.h"

namespace {

namespace fs = std::filesystem;
using namespace engine;

constexpr long long kRestartEvery = 1500;
constexpr int kBuilderBots = 11;     // the most a level seats
constexpr int kExtraBotId = 100000;  // above every id the builder gives
const double kLanes[] = {-2.5, -1.5, -0.5, 0.5, 1.5, 2.5};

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
    d["bots"] = std::min(racers - 1, kBuilderBots);
    course::ojson scene;
    std::string error;
    if (!course::CourseBuilder::build(d, scene, error)) throw std::runtime_error(error);
    // The builder seats a level's worth of bots; the rest copy its last bot into further rows of six
    // behind the start line.
    course::ojson& objects = scene["objects"];
    const course::ojson lastBot = [&] {
        course::ojson found;
        for (const auto& o : objects)
            if (o.contains("template") && o["template"] == "templates/Bot") found = o;
        return found;
    }();
    for (int i = kBuilderBots + 1; i < racers; ++i) {
        course::ojson bot = lastBot;
        bot["id"] = kExtraBotId + i;
        bot["name"] = "Bot " + std::to_string(i);
        bot["position"] = course::ojson::array({kLanes[i % 6], 0, -3.0 * (i / 6) - 1.5 * (i % 2)});
        objects.push_back(std::move(bot));
    }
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
    // One frame; false when the race wants a restart first. Kept out of line so a profile can pick
    // out the timed frames (callgrind --toggle-collect).
    [[gnu::noinline]] bool frame() {
        host.runFrames(1);
        return ++frames < kRestartEvery;
    }
    PhysicsWorld& physics() { return runtime.system<PhysicsWorld>(); }
};

void BM_SimFrame(benchmark::State& state) {
    SimLevel level(static_cast<int>(state.range(0)));
    auto sweeps = [&] { return level.physics().impl().moveSweepCount(); };
    const long long raysBefore = level.physics().rayQueryCount(), stepsBefore = level.physics().stepCount(),
                    sweepsBefore = sweeps();
    long long frames = 0, untimedRays = 0, untimedSteps = 0, untimedSweeps = 0;
    for (auto _ : state) {
        if (!level.frame()) {
            state.PauseTiming();
            const long long rays = level.physics().rayQueryCount(), steps = level.physics().stepCount(),
                            swept = sweeps();
            level.restart();
            untimedRays += level.physics().rayQueryCount() - rays;
            untimedSteps += level.physics().stepCount() - steps;
            untimedSweeps += sweeps() - swept;
            state.ResumeTiming();
        }
        ++frames;
    }
    const double n = frames ? static_cast<double>(frames) : 1;
    state.counters["steps/frame"] =
        static_cast<double>(level.physics().stepCount() - stepsBefore - untimedSteps) / n;
    state.counters["rays/frame"] =
        static_cast<double>(level.physics().rayQueryCount() - raysBefore - untimedRays) / n;
    state.counters["move sweeps/frame"] = static_cast<double>(sweeps() - sweepsBefore - untimedSweeps) / n;
}
BENCHMARK(BM_SimFrame)->Arg(1)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

// The engine's fixed-step rule (step 3 of Runtime::frame), kept apart from the engine so the floor
// counts its own steps: scaled frame time goes in, whole steps come out.
class StepAccumulator {
public:
    // The engine's accumulator is the scaled time not yet stepped.
    void resync(const TimeState& t) { held_ = t.time - t.fixedTime; }
    int take(float delta, float step) {
        held_ += delta;
        const int maxSteps = std::max(1, static_cast<int>(std::ceil(0.3333f / step)));
        int steps = 0;
        while (held_ + 1e-7 >= step && steps < maxSteps) {
            held_ -= step;
            ++steps;
        }
        if (steps == maxSteps) held_ = std::min(held_, static_cast<double>(step));
        return steps;
    }

private:
    double held_ = 0;
};

// What a Bullet step changes and the engine's next step reads: every rigid body's motion, every
// broadphase bound and every contact manifold. The floor's steps are taken back with it, so the race
// goes on as the engine left it.
class BulletSnapshot {
public:
    void save(btDiscreteDynamicsWorld& world) {
        bodies_.clear();
        bounds_.clear();
        manifolds_.clear();
        for (int i = 0; i < world.getNumCollisionObjects(); ++i) {
            btCollisionObject* o = world.getCollisionObjectArray()[i];
            if (btBroadphaseProxy* proxy = o->getBroadphaseHandle())
                bounds_.push_back({proxy, proxy->m_aabbMin, proxy->m_aabbMax});
            if (btRigidBody* b = btRigidBody::upcast(o))
                bodies_.push_back({b, b->getWorldTransform(), b->getInterpolationWorldTransform(),
                                   b->getLinearVelocity(), b->getAngularVelocity(),
                                   b->getInterpolationLinearVelocity(), b->getInterpolationAngularVelocity(),
                                   b->getTotalForce(), b->getTotalTorque()});
        }
        btDispatcher& dispatcher = *world.getDispatcher();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            manifolds_.push_back({m, *m});
        }
        saved_ = true;
    }
    void restore(btDiscreteDynamicsWorld& world) {
        if (!saved_) return;
        saved_ = false;
        for (const Body& s : bodies_) {
            btRigidBody& b = *s.body;
            b.setWorldTransform(s.pose);
            b.setInterpolationWorldTransform(s.interpolationPose);
            b.setLinearVelocity(s.v);
            b.setAngularVelocity(s.w);
            b.setInterpolationLinearVelocity(s.interpolationV);
            b.setInterpolationAngularVelocity(s.interpolationW);
            // Forces added this frame are for the engine's next step; the floor's step cleared them.
            b.clearForces();
            b.applyCentralForce(s.force);
            b.applyTorque(s.torque);
        }
        for (const Bound& s : bounds_)
            if (s.proxy->m_aabbMin != s.min || s.proxy->m_aabbMax != s.max)
                world.getBroadphase()->setAabb(s.proxy, s.min, s.max, world.getDispatcher());
        // A manifold the floor's step made is one the engine's next step would make: left, emptied.
        btDispatcher& dispatcher = *world.getDispatcher();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            auto kept = std::find_if(manifolds_.begin(), manifolds_.end(), [&](const Manifold& s) {
                return s.at == m && s.copy.getBody0() == m->getBody0() && s.copy.getBody1() == m->getBody1();
            });
            if (kept == manifolds_.end()) {
                m->clearManifold();
                continue;
            }
            const int index = m->m_index1a;
            *m = kept->copy;
            m->m_index1a = index;
        }
    }

private:
    struct Body {
        btRigidBody* body;
        btTransform pose, interpolationPose;
        btVector3 v, w, interpolationV, interpolationW, force, torque;
    };
    struct Bound {
        btBroadphaseProxy* proxy;
        btVector3 min, max;
    };
    struct Manifold {
        btPersistentManifold* at;
        btPersistentManifold copy;
    };
    std::vector<Body> bodies_;
    std::vector<Bound> bounds_;
    std::vector<Manifold> manifolds_;
    bool saved_ = false;
};

void BM_SimFrameBulletFloor(benchmark::State& state) {
    SimLevel level(static_cast<int>(state.range(0)));
    PhysicsWorld& physics = level.physics();
    btDiscreteDynamicsWorld& bullet = physics.impl().world();
    TimeState& time = level.runtime.timeState();
    StepAccumulator clock;
    clock.resync(time);
    BulletSnapshot saved;
    std::vector<detail::SentRay> rays;
    bool restartDue = false;
    long long frames = 0, steps = 0, cast = 0, everyHit = 0, hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        saved.restore(bullet);
        if (restartDue) {
            level.restart();
            clock.resync(time);
        }
        // One engine frame, traced: its Bullet rays, its steps and its own counts of both.
        const float step = time.fixedDeltaTime;
        const long long stepsBefore = physics.stepCount(), queriesBefore = physics.rayQueryCount();
        rays.clear();
        physics.impl().sentRays = &rays;
        restartDue = !level.frame();
        physics.impl().sentRays = nullptr;
        const int frameSteps = clock.take(time.deltaTime, step);
        if (frameSteps != physics.stepCount() - stepsBefore ||
            static_cast<long long>(rays.size()) != physics.rayQueryCount() - queriesBefore) {
            state.SkipWithError("the floor's steps or rays differ from the engine's frame");
            state.ResumeTiming();
            break;
        }
        saved.save(bullet);
        state.ResumeTiming();

        for (const detail::SentRay& r : rays) hits += bench::castSentRay(bullet, r) ? 1 : 0;
        for (int i = 0; i < frameSteps; ++i) bullet.stepSimulation(step, 0);

        ++frames;
        steps += frameSteps;
        cast += static_cast<long long>(rays.size());
        everyHit +=
            std::count_if(rays.begin(), rays.end(), [](const detail::SentRay& r) { return r.allHits; });
    }
    saved.restore(bullet);
    const double n = frames ? static_cast<double>(frames) : 1;
    state.counters["steps/frame"] = static_cast<double>(steps) / n;
    state.counters["rays/frame"] = static_cast<double>(cast) / n;
    state.counters["all-hits/frame"] = static_cast<double>(everyHit) / n;
    state.counters["hit share"] = cast ? static_cast<double>(hits) / static_cast<double>(cast) : 0;
}
BENCHMARK(BM_SimFrameBulletFloor)->Arg(1)->Arg(8)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
