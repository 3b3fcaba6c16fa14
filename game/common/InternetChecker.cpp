/*
 * Probes an address with a HEAD request and hands the yes or no to a callback, at one point for
 * both branches, so that an unset address still gets its answer, false, without a request being
 * made.
 */
#include "game/common/InternetChecker.h"

#include <cstdlib>
#include <memory>

#include "engine/core/Log.h"
#include "game/common/WebRequest.h"

namespace {

std::optional<std::string>& addressOverride() {
    static std::optional<std::string> address;
    return address;
}

}  // namespace

std::string InternetChecker::probeAddress() {
    // An override holding an empty string still wins over the environment variable and leaves no
    // address to probe.
    if (addressOverride()) return *addressOverride();
    const char* set = std::getenv("VAULTRUN_PROBE_URL");
    return set ? set : "";
}

void InternetChecker::setProbeAddress(std::optional<std::string> address) { addressOverride() = std::move(address); }

engine::Routine InternetChecker::CheckInternetConnection(std::function<void(bool)> syncResult) {
    const std::string address = probeAddress();
    bool answer = false;
    if (address.empty()) {
        engine::Log::warning("InternetChecker: no probe address is set");
    } else {
        auto request = std::make_unique<BaseCommon::WebRequest>(address, BaseCommon::WebRequest::Method::Head, kTimeoutSeconds);
        BaseCommon::WebRequest* pending = request.get();
        co_await engine::waitUntil([pending] { return pending->poll(); });
        // Exactly 200 counts: a 204 is no error of either kind yet gives false.
        answer = !request->isNetworkError() && !request->isHttpError() && request->responseCode() == 200;
    }
    if (syncResult) syncResult(answer);
}
