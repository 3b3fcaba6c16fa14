#pragma once
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

// Marks the root of a racer's skin (the object that carries the skin's animator) and names its
// attachment points. Every field is set in the skin template; nothing here changes at run time.
// The skin display hangs the hand trails, the charge effect and the weapon on the hands; the bare-hand
// skill puts attackPrefab into the right hand.
class CharacterPart : public engine::Component {
public:
    engine::TemplateRef attackPrefab;
    engine::Ref<engine::Transform> spine;
    engine::Ref<engine::Transform> head;
    engine::Ref<engine::Transform> leftHand;
    engine::Ref<engine::Transform> rightHand;
    engine::Ref<engine::Transform> leftLeg;
    engine::Ref<engine::Transform> rightLeg;

    void describe(engine::Fields& f) override;
};
