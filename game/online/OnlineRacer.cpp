#include "game/online/OnlineRacer.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Transform.h"
#include "engine/net/NetworkView.h"
#include "engine/ui/Text.h"
#include "game/racer/PlayerControl.h"
#include "game/racer/RacerSounds.h"

namespace {
const char* const kBools[] = {"Jump", "JumpOver", "SlideDown", "Climbing", "ObstacleMedium"};
const char* const kTriggers[] = {"Start", "Finish", "Attack", "Punch", "RollingAttack"};
constexpr int kTriggerShift = 2;  // the two low bits carry Sliding
// The last bit the room server passes on (it keeps the fourth value within 0..255): a blow, "Hit"
// or "Knocked". A peer that does not know it reads the five triggers below it only.
constexpr int kBlowBit = 1 << 7;
const char* const kBlows[] = {"Hit", "Knocked"};
constexpr int kFinishBit = 1 << (1 + kTriggerShift);

int wholeOr(float v, int fallback) {
    return std::isfinite(v) && std::fabs(v) < 1e6f ? static_cast<int>(std::lround(v)) : fallback;
}
}  // namespace

engine::Animator* OnlineRacer::animator() const {
    if (auto* pc = getComponent<PlayerControl>(); pc && pc->anim) return pc->anim.get();
    return sceneObject().getComponentInChildren<engine::Animator>();
}

void OnlineRacer::onStart() {
    auto* view = getComponent<engine::net::NetworkView>();
    if (!view || view->isMine()) return;
    engine::Transform* label = transform().find("Label/Name");
    if (!label) {
        for (engine::Transform* child : transform().children())
            if ((label = child->find("Label/Name"))) break;
    }
    auto* text = label ? label->sceneObject().getComponent<engine::ui::Text>() : nullptr;
    if (text) text->setText(view->ownerName().empty() ? kUnnamedOpponent : view->ownerName());
    // The one other racer in the room: the player hears it take a blow as well as sees it.
    if (auto* sounds = getComponent<RacerSounds>()) sounds->knocksHeard = true;
}

void OnlineRacer::onUpdate() {
    auto* view = getComponent<engine::net::NetworkView>();
    engine::Animator* a = animator();
    if (!view || !a) return;
    if (view->isMine())
        send(*a, *view);
    else if (view->hasRemotePose())
        receive(*a, *view);
}

void OnlineRacer::send(engine::Animator& a, engine::net::NetworkView& view) {
    int bools = 0;
    for (int i = 0; i < 5; ++i)
        if (a.hasParameter(kBools[i]) && a.getBool(kBools[i])) bools |= 1 << i;
    // Triggers toggle their bit, so a copy sees each new one even when poses are lost in between.
    for (int i = 0; i < 5; ++i)
        if (a.hasParameter(kTriggers[i]) && a.isTriggerSet(kTriggers[i]))
            sentTriggers_ ^= 1 << (i + kTriggerShift);
    for (const char* blow : kBlows)
        if (a.hasParameter(blow) && a.isTriggerSet(blow)) {
            sentTriggers_ ^= kBlowBit;
            break;
        }
    int sliding = a.hasParameter("Sliding") ? std::clamp(a.getInteger("Sliding"), 0, 3) : 0;
    view.sendAnim[0] = static_cast<float>(bools);
    view.sendAnim[1] = a.speed();
    view.sendAnim[2] = a.hasParameter("Grounded") && a.getBool("Grounded") ? 1.0f : 0.0f;
    view.sendAnim[3] = static_cast<float>((sentTriggers_ & ~3) | sliding);
}

void OnlineRacer::receive(engine::Animator& a, engine::net::NetworkView& view) {
    const float* v = view.remoteAnim();
    int bools = wholeOr(v[0], 0);
    for (int i = 0; i < 5; ++i)
        if (a.hasParameter(kBools[i])) a.setBool(kBools[i], (bools >> i) & 1);
    if (std::isfinite(v[1])) a.setSpeed(std::clamp(v[1], 0.0f, 5.0f));
    if (a.hasParameter("Grounded")) a.setBool("Grounded", v[2] != 0);
    int packed = wholeOr(v[3], lastTriggers_);
    if (a.hasParameter("Sliding")) a.setInteger("Sliding", packed & 3);
    // The first pose only tells where the toggles stand.
    int changed = received_ ? (packed ^ lastTriggers_) & ~3 : 0;
    received_ = true;
    lastTriggers_ = packed;
    for (int i = 0; i < 5; ++i)
        if ((changed >> (i + kTriggerShift)) & 1 && a.hasParameter(kTriggers[i])) a.setTrigger(kTriggers[i]);
    if (changed & kFinishBit) finished_ = true;
    // Only the finish fight knocks a racer back, and only a stride before it stumbles.
    const char* blow = kBlows[finished_ ? 1 : 0];
    if (changed & kBlowBit && a.hasParameter(blow)) a.setTrigger(blow);
}
