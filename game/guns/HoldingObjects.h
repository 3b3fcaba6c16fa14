#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "game/racer/CrownHolder.h"

namespace engine {
class Animator;
}

// On every racer's root: the two anchors things are carried on, a picked-up gun and the leader's
// crown, and the operations that put them there. When the racer's skin is shown the anchors move onto
// its bones, the crown onto the head and the gun into the right hand, so both follow every move of
// the figure instead of floating where a standing racer's head and hand would be.
class HoldingObjects : public engine::Component, public CrownHolder {
public:
    engine::Ref<engine::Transform> gunPosition;
    engine::Ref<engine::Transform> crownPosition;
    // Optional: what a racer with a gun aims by (a RaycastTarget with its sensor: the marker under the
    // racer one place ahead), put on the racer with its first gun.
    engine::TemplateRef gunSight;

private:
    engine::Ref<engine::Animator> anim;

public:
    // Takes the gun into the hand (whoever held it before loses it), starts its firing and sets
    // "HoldingGun".
    void PickUpGun(engine::SceneObject* gun);
    // Puts the crown on this racer unless it sits here already.
    void TakeCrown(engine::SceneObject* crown) override;
    engine::Transform* crownAnchor() const override { return crownPosition.get(); }

    void describe(engine::Fields& f) override;
    void onCreate() override;

private:
    engine::Animator* racerAnimator();
    void anchorOnSkin(engine::SceneObject* skin);

    engine::Ref<engine::SceneObject> sight_;
};
