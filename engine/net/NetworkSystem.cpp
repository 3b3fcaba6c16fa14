/*
 * Owns the service, an online client from the start, and forwards the frame hooks to it. Polling
 * comes before dispatching, so answers to what just arrived go out in the same frame.
 */
#include "engine/net/NetworkSystem.h"

#include "engine/net/OnlineNetworkService.h"

namespace engine::net {

NetworkSystem::NetworkSystem(Runtime& runtime) : service_(std::make_unique<OnlineNetworkService>(runtime)) {}

NetworkSystem::~NetworkSystem() = default;

void NetworkSystem::setService(std::unique_ptr<NetworkService> service) {
    if (!service) return;
    service_->disconnect();
    service_ = std::move(service);
}

void NetworkSystem::dispatchNetwork() {
    service_->poll();
    service_->dispatch();
}

void NetworkSystem::sceneLoaded() {
    service_->sceneLoaded();
}

}  // namespace engine::net
