/*
 * Holds the parts shared by the room services: settings, the player name, the list of templates
 * that peers may spawn, and the queue of answers. Requests post closures into the queue, and
 * dispatch() later runs them in order against the registered targets, so a handler does not run
 * inside the request that caused it.
 */
#include "engine/net/NetworkService.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkSystem.h"
#include "engine/net/Protocol.h"

namespace engine::net {

NetworkService& NetworkService::current() {
    return Runtime::current().system<NetworkSystem>().service();
}

bool NetworkService::setOfflineMode(bool on) {
    if (on == offlineMode_) return true;
    if (isConnected()) {
        Log::warning("Network: offline mode can only change while disconnected");
        return false;
    }
    offlineMode_ = on;
    return true;
}

namespace {
std::string bareTemplate(const std::string& name) {
    return name.rfind("templates/", 0) == 0 ? name.substr(10) : name;
}
}  // namespace

void NetworkService::setPlayerName(const std::string& name) {
    std::string out;
    for (size_t i = 0; i < name.size();) {
        auto u = static_cast<unsigned char>(name[i]);
        // The lead byte tells how many bytes the UTF-8 character has: 0x41 gives 1, 0xc3 gives 2,
        // 0xe2 gives 3 and 0xf0 gives 4.
        size_t len = u < 0x80 ? 1 : u >= 0xf0 ? 4 : u >= 0xe0 ? 3 : 2;
        std::string ch = name.substr(i, len);
        i += len;
        if (!protocol::validText(ch)) continue;
        // Stops at the first character that does not fit instead of trying shorter ones after it;
        // with 23 of 24 bytes used, a two-byte character ends the name.
        if (out.size() + ch.size() > protocol::kMaxPlayerNameLength) break;
        out += ch;
    }
    playerName_ = out;
}

void NetworkService::allowRemoteTemplate(const std::string& name) {
    std::string bare = bareTemplate(name);
    // Names are stored without the "templates/" prefix and once each, so "templates/Racer" and
    // "Racer" are the same entry.
    if (!bare.empty() && !remoteTemplateAllowed(bare)) allowedRemote_.push_back(bare);
}

bool NetworkService::remoteTemplateAllowed(const std::string& name) const {
    return std::find(allowedRemote_.begin(), allowedRemote_.end(), bareTemplate(name)) !=
           allowedRemote_.end();
}

void NetworkService::addCallbackTarget(NetworkCallbacks* target, LivenessPtr liveness) {
    if (!target) return;
    // Remembers whether a liveness was given, because an expired weak pointer looks the same as
    // one that was never set.
    targets_.push_back({target, liveness, liveness != nullptr});
}

void NetworkService::removeCallbackTarget(NetworkCallbacks* target) {
    std::erase_if(targets_, [target](const Target& t) { return t.callbacks == target; });
}

void NetworkService::post(std::function<void(NetworkCallbacks&)> answer) {
    answers_.push_back(std::move(answer));
}

void NetworkService::dispatch() {
    if (answers_.empty()) return;
    // Answers posted by the handlers wait for the next dispatch, so one frame never loops on itself.
    auto answers = std::move(answers_);
    answers_.clear();
    for (auto& answer : answers) {
        // Repeated before each answer, since the handlers of the previous one may have destroyed a
        // target.
        std::erase_if(targets_, [](const Target& t) {
            if (!t.watched) return false;
            auto l = t.liveness.lock();
            return !l || !l->alive;
        });
        // Handlers may add or remove targets; walk a copy and skip those removed meanwhile.
        auto targets = targets_;
        for (const Target& t : targets) {
            bool stillThere = std::any_of(targets_.begin(), targets_.end(),
                                          [&](const Target& now) { return now.callbacks == t.callbacks; });
            if (!stillThere) continue;
            if (t.watched) {
                // A handler that ran earlier in this walk may have ended this target without
                // removing it from the list.
                auto l = t.liveness.lock();
                if (!l || !l->alive) continue;
            }
            answer(*t.callbacks);
        }
    }
}

std::string networkTemplatePath(const std::string& templateName) {
    if (templateName.find('/') != std::string::npos) return templateName;
    return "templates/" + templateName;
}

}  // namespace engine::net
