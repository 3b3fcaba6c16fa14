// The finish card's stars pop in one after another when the level ends, whatever the time scale.
#include <gtest/gtest.h>

#include "FightFixture.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/fight/FinishVerdict.h"
#include "game/profile/PlayerPreferences.h"

namespace {

class FinishCardStars : public ::testing::Test, public fight_test::FightWorld {};

TEST_F(FinishCardStars, PopInOneAfterAnotherAndSettleOnTheirOwnSize) {
    gameManager();
    racer(engine::vec3(0, 1, 0));
    auto* verdict = runtime.createObject("Card")->addComponent<FinishVerdict>();
    engine::ui::Image* stars[3];
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* o = runtime.createObject("Star " + std::to_string(i));
        o->addComponent<engine::ui::RectTransform>();
        o->transform().setLocalScale(engine::vec3(1.5f));
        stars[i] = o->addComponent<engine::ui::Image>();
    }
    verdict->star1 = stars[0];
    verdict->star2 = stars[1];
    verdict->star3 = stars[2];
    frames(1);

    // The fight's slow motion may still hold the clock: the stars keep real time.
    engine::Time::setTimeScale(0.1f);
    game->EndGame(true);
    for (auto* s : stars) EXPECT_FLOAT_EQ(s->transform().localScale().x, 0) << "hidden until it pops";
    seconds(0.5);
    EXPECT_GT(stars[0]->transform().localScale().x, 0.2f);
    EXPECT_FLOAT_EQ(stars[2]->transform().localScale().x, 0) << "the third comes last";
    seconds(2);
    for (auto* s : stars) EXPECT_NEAR(s->transform().localScale().x, 1.5f, 1e-4f);
    engine::Time::setTimeScale(1);

    // With reduced motion nothing pops: the stars stand at their size at once.
    PlayerPreferences::current().reducedMotion = true;
    game->OnGameEnd.Send(true);
    for (auto* s : stars) EXPECT_NEAR(s->transform().localScale().x, 1.5f, 1e-4f);
    PlayerPreferences::current().reducedMotion = false;
}

}  // namespace
