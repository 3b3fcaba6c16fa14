/*
 * Keeps the installed resolver in a function-local static, built on first use, and sends each
 * callStatic through it; an empty resolver gives null.
 */
#include "game/common/DeviceBridge.h"

namespace BaseCommon {

namespace {

DeviceBridge::Resolver& resolver() {
    static DeviceBridge::Resolver r;
    return r;
}

}  // namespace

void DeviceBridge::setResolver(Resolver r) { resolver() = std::move(r); }

std::shared_ptr<DeviceObject> DeviceBridge::callStatic(const std::string& className, const std::string& staticMethod) {
    return resolver() ? resolver()(className, staticMethod) : nullptr;
}

}  // namespace BaseCommon
