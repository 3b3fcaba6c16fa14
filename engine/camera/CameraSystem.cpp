/*
 * Keeps the registered virtual cameras and brains and runs them once per frame. Cameras move
 * first, then one candidate is chosen, and each active brain gets that same candidate, so brains
 * show fresh positions. Entries whose object is gone are skipped during the pass and swept out at
 * its end.
 */
#include "engine/camera/CameraSystem.h"

#include <algorithm>

#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

template <class T>
void addOnce(std::vector<Ref<T>>& list, T* item) {
    // Adding an item twice leaves one entry, so it is not updated twice in a frame.
    for (auto& r : list)
        if (r.unsafeGet() == item) return;
    list.emplace_back(item);
}

template <class T>
void removeItem(std::vector<Ref<T>>& list, T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return r.unsafeGet() == item || !r; });
}

}  // namespace

void CameraSystem::add(VirtualCamera* camera) { addOnce(cameras_, camera); }
void CameraSystem::remove(VirtualCamera* camera) { removeItem(cameras_, camera); }
void CameraSystem::add(CameraBrain* brain) { addOnce(brains_, brain); }
void CameraSystem::remove(CameraBrain* brain) { removeItem(brains_, brain); }

VirtualCamera* CameraSystem::liveCandidate() const {
    VirtualCamera* best = nullptr;
    for (auto& r : cameras_) {
        VirtualCamera* c = r.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        // Stamps grow with each enable, so between two cameras of priority 10 with stamps 3 and 7,
        // the second wins.
        if (!best || c->priority() > best->priority() ||
            (c->priority() == best->priority() && c->enableStamp() > best->enableStamp()))
            best = c;
    }
    return best;
}

VirtualCamera* CameraSystem::liveCamera() const {
    // With several brains, the first registered active one that has a live camera answers.
    for (auto& r : brains_)
        if (CameraBrain* b = r.get(); b && b->isActiveAndEnabled() && b->activeVirtualCamera())
            return b->activeVirtualCamera();
    return nullptr;
}

void CameraSystem::placeCameras(float dt) {
    const float unscaled = runtime_.timeState().unscaledDeltaTime;
    // Loops over a copy, because an update that enables or disables a camera would change cameras_
    // and invalidate the iteration.
    std::vector<Ref<VirtualCamera>> cameras = cameras_;
    for (auto& r : cameras)
        if (VirtualCamera* c = r.get(); c && c->isActiveAndEnabled()) c->updateCamera(dt);
    // Chosen after the updates, so a priority changed during them counts in this frame.
    VirtualCamera* candidate = liveCandidate();
    std::vector<Ref<CameraBrain>> brains = brains_;
    for (auto& r : brains)
        if (CameraBrain* b = r.get(); b && b->isActiveAndEnabled()) b->updateBrain(candidate, dt, unscaled);
    std::erase_if(cameras_, [](const Ref<VirtualCamera>& r) { return !r; });
    std::erase_if(brains_, [](const Ref<CameraBrain>& r) { return !r; });
}

}  // namespace engine
