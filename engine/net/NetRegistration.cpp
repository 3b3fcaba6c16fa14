/*
 * Adds the NetworkView component to the global component registry under the name "NetworkView".
 */
#include "engine/net/NetRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/net/NetworkView.h"

namespace engine {

void registerNetTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<net::NetworkView>("NetworkView");
}

}  // namespace engine
