#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/RuntimeSystem.h"
#include "engine/render/DebugLine.h"
#include "engine/render/RenderStats.h"
#include "engine/render/ScreenDraw.h"

namespace engine {

class Runtime;
class Renderer;
class Camera;
class Light;
class ParticleSystem;
class RenderSettings;

// The render module's per-runtime state: the enabled renderers, cameras, lights, particle systems
// and render settings (each registers itself while enabled on an active object), the debug lines
// and the screen-space draw queue of the frame, the development-view switch and the statistics of
// the last drawn frame. It works the same with and without a window; only the window renderer
// turns it into pixels. Reach it with Runtime::system<RenderWorld>().
class RenderWorld : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::RenderWorld;

    explicit RenderWorld(Runtime& runtime) : runtime_(runtime) {}

    static RenderWorld* current();  // of the current runtime; null when there is none

    Runtime& runtime() const { return runtime_; }

    template <class T>
    struct Registry {
        std::vector<Ref<T>> items;
        void add(T* t) {
            for (auto& r : items)
                if (r.unsafeGet() == t) return;
            items.emplace_back(t);
        }
        void remove(T* t) {
            std::erase_if(items, [t](const Ref<T>& r) { return r.unsafeGet() == t || !r; });
        }
        // Live entries in registration order.
        template <class F>
        void each(F&& f) const {
            for (const auto& r : items)
                if (T* t = r.get()) f(*t);
        }
    };

    Registry<Renderer> renderers;
    Registry<Camera> cameras;
    Registry<Light> lights;
    Registry<ParticleSystem> particleSystems;
    Registry<RenderSettings> settings;

    // The settings in force: the first enabled RenderSettings, or null for the defaults.
    RenderSettings* activeSettings() const;
    Light* mainLight() const;

    // Debug lines are kept whether or not the development view is on while a renderer works out
    // frames (tests read them); with neither, nothing could show them and they are not kept.
    DebugLineList& debugLines() { return lines_; }
    // Whether a renderer (null or window) works out this runtime's frames.
    bool framesRead() const { return frameReaders_ > 0; }
    void addFrameReader() { ++frameReaders_; }
    ScreenDrawList& screenDraw() { return screen_; }

    bool developmentView() const { return developmentView_; }
    void setDevelopmentView(bool on) { developmentView_ = on; }

    const RenderStats& lastFrameStats() const { return stats_; }
    void setLastFrameStats(const RenderStats& s) { stats_ = s; }

private:
    Runtime& runtime_;
    DebugLineList lines_;
    ScreenDrawList screen_;
    RenderStats stats_;
    bool developmentView_ = false;
    int frameReaders_ = 0;
};

}  // namespace engine
