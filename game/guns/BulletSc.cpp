#include "game/guns/BulletSc.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/RigidBody.h"
#include "game/racer/PlayerControl.h"

void BulletSc::describe(engine::Fields& f) {
    f.field("force", force).field("explose", explose).field("offset", offset);
    f.property("targetChoosed", [this] { return engine::json(targetChoosed); });
}

void BulletSc::onStart() {
    auto* rb = getComponent<engine::RigidBody>();
    if (!rb) {
        engine::Log::error("BulletSc on '" + sceneObject().name() + "' has no RigidBody");
        return;
    }
    rb->addForce(transform().forward() * static_cast<float>(force));
    rb->addForce(transform().up() * kLift);
}

void BulletSc::onTriggerEnter(engine::Collider& other) {
    if (targetChoosed || !other.sceneObject().compareTag("Bot")) return;
    targetChoosed = true;
    target = &other.sceneObject().transform();
    startRoutine("homing", homing(target));
}

engine::Routine BulletSc::homing(engine::Ref<engine::Transform> bot) {
    // The physics launch ends here; from now on the position is set directly.
    if (auto* rb = getComponent<engine::RigidBody>()) rb->setVelocity(engine::vec3(0));
    while (bot) {
        transform().setPosition(engine::moveTowards(transform().position(), bot->position(), kHomingStep));
        co_await engine::endOfFrame();
    }
}

void BulletSc::onCollisionEnter(const engine::Collision& collision) {
    // A bullet set onto a bot's feet touches the bot and the floor in the same physics step, floor
    // first as often as not: one explosion, but every bot touched before the bullet is gone is hit.
    if (!exploded) {
        exploded = true;
        if (explose)
            runtime().instantiate(explose.path, transform().position() - offset, engine::quat(1, 0, 0, 0));
        runtime().destroy(&sceneObject());
    }
    if (collision.compareTag("Bot"))
        if (auto* control = collision.sceneObject().getComponent<PlayerControl>()) control->PlayHitUIAnim();
}
