/*
 * Fires the countdown animator's "Ready" trigger when called by name.
 */
#include "game/online/UIMultiOperations.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"

void UIMultiOperations::describe(engine::Fields& f) {
    f.field("ready321", ready321);
    f.method("StartReady321", &UIMultiOperations::StartReady321);
}

void UIMultiOperations::StartReady321() {
    // With no animator assigned the call does nothing.
    if (engine::Animator* a = ready321.get()) a->setTrigger("Ready");
}
