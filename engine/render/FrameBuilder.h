#pragma once
#include "engine/render/RenderFrame.h"

namespace engine {

class Runtime;
class RenderWorld;

// Works out a RenderFrame from the enabled cameras, lights, renderers, particle systems, settings,
// debug lines and screen items of a runtime: culls against the view, batches opaque geometry by
// mesh, sub-mesh and material, sorts see-through items far to near, fits the shadow map to the
// view, builds particle billboards and lays out text. Pure CPU; no GL.
class FrameBuilder {
public:
    struct Options {
        int width = 540;
        int height = 960;
        bool developmentView = false;
        int shadowMapSize = 2048;
    };

    static RenderFrame build(Runtime& runtime, const Options& options);

private:
    static void addMeshes(RenderWorld& world, RenderFrame& frame);
    static void fitShadows(RenderFrame& frame, float distance, int mapSize);
    static void addParticles(RenderWorld& world, RenderFrame& frame);
    static void addOverlay(RenderWorld& world, long long frameNumber, RenderFrame& frame);
};

}  // namespace engine
