#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/common/DeviceBridge.h"
#include "game/framework/Singleton.h"

// The phone's vibration motor, through the device-side vibration class. The first Vibrator created
// looks the class up and keeps its instance for the run.
class Vibrator : public Utility::Singleton<Vibrator> {
public:
    // The device-side object; none until the first Vibrator is created, and off the device.
    static inline std::shared_ptr<BaseCommon::DeviceObject> plugin;

    // Name of the device-side class: $VAULTRUN_VIBRATOR_CLASS, else the default.
    static std::string className();
    static constexpr const char* kDefaultClassName = "com.vaultrun.device.Vibration";

    // Nothing without the device-side object.
    void VibrateForGivenDuration(int DurationInMilliseconds);
    // Without the device-side object these log an error and do nothing.
    void StopVibrate();
    void CustomVibrate(const std::vector<std::int64_t>& Pattern);

    void onCreate() override;
};
