/*
 * Binds each attachment point and the attack prefab to its key in the template.
 */
#include "game/catalogue/CharacterPart.h"

void CharacterPart::describe(engine::Fields& f) {
    f.field("attackPrefab", attackPrefab).field("spine", spine).field("head", head);
    f.field("leftHand", leftHand).field("rightHand", rightHand);
    f.field("leftLeg", leftLeg).field("rightLeg", rightLeg);
}
