// The engine's nearest-hit ray query against Bullet's own rayTest: one course-sized world, one ray list.
// Sixteen runner capsules stand on a course of about 330 static colliders (a trigger among them). The
// list holds the thirteen sensor rays of every runner at 30 points along the whole course, taken once
// while the runners run it; every iteration of both benchmarks casts the whole list against that same
// world, nothing moving. The floor is Bullet's rayTest with a nearest-hit callback filtered as the
// engine filters (layer mask as Bullet's group and mask test, triggers skipped); compare the two
// "per ray" figures: the engine's overhead is its check for moves (one counter when nothing moved),
// its final filtering of the hit collider and the hit record.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/BulletFloor.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/detail/WorldImpl.h"

namespace {

using namespace engine;

constexpr int kRunners = 16;
constexpr float kCourseLength = 600;
constexpr int kStations = 30;
constexpr uint32_t kSensorMask = 9;  // layers 0 and 3

struct Sensor {
    vec3 offset;
    vec3 direction;
    float length;
};

// Roughly where a runner's sensors sit: ground, gap, three obstacle heights, walls and wall sides.
const Sensor kSensors[] = {
    {{0, 2, 0}, {0, -1, 0}, 2.5f},     {{0, 2, 2}, {0, -1, 0}, 4},         {{0, 0.3f, 0.5f}, {0, 0, 1}, 3},
    {{0, 1.5f, 0.5f}, {0, 0, 1}, 3},   {{0, 3.5f, 0.5f}, {0, 0, 1}, 3},    {{0, 2, 0.5f}, {0, 0, 1}, 4},
    {{0.5f, 2, 0}, {0.7f, 0, 0.7f}, 3}, {{-0.5f, 2, 0}, {-0.7f, 0, 0.7f}, 3}, {{0.5f, 1, 0}, {1, 0, 0}, 2},
    {{-0.5f, 1, 0}, {-1, 0, 0}, 2},    {{0.5f, 3, 0}, {1, 0, 0}, 2},       {{-0.5f, 3, 0}, {-1, 0, 0}, 2},
    {{0, 4.5f, 0}, {0, 1, 0}, 1.5f},
};

SceneObject* staticBox(Runtime& rt, const vec3& at, const vec3& size, int layer, bool trigger = false) {
    SceneObject* o = rt.createObject("Static");
    o->setLayer(layer);
    o->transform().setPosition(at);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    return o;
}

struct Course {
    Runtime rt{RuntimeOptions{}};
    std::vector<SceneObject*> runners;

    Course() {
        for (float z = 0; z < kCourseLength; z += 10) {
            const int segment = static_cast<int>(z / 10);
            if (segment % 7 != 3) staticBox(rt, {0, -0.5f, z + 5}, {12, 1, 10}, 0);  // floor, with gaps
            staticBox(rt, {-6.5f, 3, z + 5}, {1, 6, 10}, 0);                        // side walls
            staticBox(rt, {6.5f, 3, z + 5}, {1, 6, 10}, 0);
            switch (segment % 5) {
                case 0: staticBox(rt, {0, 0.5f, z + 6}, {12, 1, 1}, 3); break;   // vault box
                case 1: staticBox(rt, {0, 2.5f, z + 6}, {12, 1, 1}, 3); break;   // slide bar
                case 2: staticBox(rt, {-3, 3, z + 8}, {4, 6, 1}, 0); break;       // climb wall
                case 3: staticBox(rt, {2, 0.05f, z + 4}, {3, 0.1f, 3}, 0, true); break;  // booster
                default: break;
            }
            staticBox(rt, {9, 2, z + 5}, {2, 4, 2}, 5);  // scenery off the course, not in the mask
            if (segment % 6 == 0) {
                SceneObject* ramp = rt.createObject("Ramp");
                ramp->transform().setPosition({4, 0, z + 2});
                ramp->addComponent<MeshCollider>()->setMesh(
                    {{-1, 0, 0}, {1, 0, 0}, {1, 1, 3}, {-1, 1, 3}}, {0, 1, 2, 0, 2, 3});
            }
        }
        for (int i = 0; i < kRunners; ++i) {
            SceneObject* r = rt.createObject("Runner");
            r->setTag(i == 0 ? "Player" : "Bot");
            r->transform().setPosition({-4.5f + 0.6f * static_cast<float>(i), 0.01f, 2.0f * static_cast<float>(i % 4)});
            auto* c = r->addComponent<CapsuleCollider>();
            c->setRadius(0.5f);
            c->setHeight(4.3f);
            c->setCenter({0, 2.2f, 0});
            auto* rb = r->addComponent<RigidBody>();
            rb->setConstraints(RigidBodyConstraints::FreezeRotation);
            runners.push_back(r);
        }
        advance();
    }

    // One physics step with the runners kept moving, wrapped back to the start at the course end.
    void advance() {
        for (size_t i = 0; i < runners.size(); ++i) {
            auto* rb = runners[i]->getComponent<RigidBody>();
            vec3 v = rb->velocity();
            rb->setVelocity({std::sin(static_cast<float>(i)) * 0.5f, v.y, 8});
            vec3 p = runners[i]->transform().position();
            if (p.z > kCourseLength - 20 || p.y < -5) runners[i]->transform().setPosition({p.x, 0.01f, 2});
        }
        rt.frame(0.02f);
    }

    PhysicsWorld& world() { return rt.system<PhysicsWorld>(); }
};

struct Ray {
    vec3 origin, direction;
    float length;
};

// The shared world with its ray list: the runners run one lap and their sensors are taken at
// kStations evenly spaced moments of it; they stay where the lap ends. `sent` holds each ray as the
// engine's query hands it to Bullet, logged from one cast of the list.
struct RayCourse {
    Course course;
    std::vector<Ray> rays;
    std::vector<detail::SentRay> sent;

    RayCourse() {
        const int lapSteps = static_cast<int>((kCourseLength - 20) / 8 / 0.02f);
        const int every = lapSteps / kStations;
        for (int step = 0, taken = 0; step < lapSteps; ++step) {
            if (step % every == 0 && taken++ < kStations)
                for (SceneObject* r : course.runners) {
                    const vec3 at = r->transform().position();
                    for (const Sensor& s : kSensors) rays.push_back({at + s.offset, s.direction, s.length});
                }
            course.advance();
        }
        course.world().impl().sentRays = &sent;
        for (const Ray& r : rays) Physics::raycast(r.origin, r.direction, r.length, kSensorMask);
        course.world().impl().sentRays = nullptr;
    }
    static RayCourse& shared() {
        static RayCourse instance;
        instance.course.rt.makeCurrent();
        return instance;
    }
};

void report(benchmark::State& state, size_t listSize, long long hits) {
    // The hit count feeds a counter, so it stays live; DoNotOptimize on a plain integer lvalue is
    // miscompiled by this GCC with the library's "+m,r" constraint (the count comes out as garbage).
    const double rays = static_cast<double>(state.iterations()) * static_cast<double>(listSize);
    state.counters["rays/iteration"] = static_cast<double>(listSize);
    state.counters["per ray"] =
        benchmark::Counter(rays, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["hit share"] = rays > 0 ? static_cast<double>(hits) / rays : 0;
}

void BM_EngineRaycast(benchmark::State& state) {
    RayCourse& course = RayCourse::shared();
    RaycastHit hit;
    long long hits = 0;
    for (auto _ : state)
        for (const Ray& r : course.rays)
            hits += Physics::raycast(r.origin, r.direction, hit, r.length, kSensorMask);
    report(state, course.rays.size(), hits);
}
BENCHMARK(BM_EngineRaycast)->Unit(benchmark::kMicrosecond);

void BM_BulletRaycastBaseline(benchmark::State& state) {
    RayCourse& course = RayCourse::shared();
    if (course.sent.size() != course.rays.size()) {
        state.SkipWithError("not every ray of the list reached Bullet");
        return;
    }
    btCollisionWorld& bullet = course.course.world().impl().world();
    long long hits = 0;
    for (auto _ : state)
        for (const detail::SentRay& r : course.sent) hits += bench::castSentRay(bullet, r) ? 1 : 0;
    report(state, course.sent.size(), hits);
}
BENCHMARK(BM_BulletRaycastBaseline)->Unit(benchmark::kMicrosecond);

}  // namespace
