#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace BaseCommon {

// An argument of a call into a device-side (Android) object.
using DeviceArgument = std::variant<std::int32_t, std::vector<std::int64_t>>;

// A device-side object reached by method name. Results are not read.
class DeviceObject {
public:
    virtual ~DeviceObject() = default;
    virtual void call(const std::string& method, const std::vector<DeviceArgument>& arguments) = 0;
};

// The bridge to device-side classes. A platform layer installs a resolver that calls a class's
// static method and hands back the object it returned; where none is installed (desktop builds)
// no class is found.
class DeviceBridge {
public:
    using Resolver = std::function<std::shared_ptr<DeviceObject>(const std::string& className,
                                                                 const std::string& staticMethod)>;
    static void setResolver(Resolver resolver);
    // The object the class's static method returns, or none.
    static std::shared_ptr<DeviceObject> callStatic(const std::string& className, const std::string& staticMethod);
};

}  // namespace BaseCommon
