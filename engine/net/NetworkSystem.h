#pragma once
#include <memory>

#include "engine/core/RuntimeSystem.h"
#include "engine/net/NetworkService.h"

namespace engine::net {

// Holds the runtime's room service (the online client, which also serves offline mode), lets it read
// the network and delivers its answers in the network step of every frame (Runtime::frame, step 5,
// right after input). The service lives as long as the runtime, so rooms outlast scene loads.
class NetworkSystem : public RuntimeSystem {
public:
    static constexpr SystemOrder kOrder = SystemOrder::NetworkSystem;

    explicit NetworkSystem(Runtime& runtime);
    ~NetworkSystem() override;

    NetworkService& service() { return *service_; }
    // Replaces the service (an online client); the old one is disconnected first.
    void setService(std::unique_ptr<NetworkService> service);

    void dispatchNetwork() override;
    void sceneLoaded() override;

private:
    std::unique_ptr<NetworkService> service_;
};

}  // namespace engine::net
