#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Routine.h"

// Whether the internet is reachable: a HEAD request to the probe address.
class InternetChecker {
public:
    // A timed routine (start it on a component) that calls `syncResult` once: true only when the
    // probe answered with status 200 within 5 seconds, false on anything else.
    static engine::Routine CheckInternetConnection(std::function<void(bool)> syncResult);

    // The probe address: the one set here, else $VAULTRUN_PROBE_URL. There is no built-in address;
    // without one the answer is false.
    static std::string probeAddress();
    static void setProbeAddress(std::optional<std::string> address);

    static constexpr long kTimeoutSeconds = 5;
};
