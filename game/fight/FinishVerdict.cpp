/*
 * Turns the end of a level into one sentence, a star count and an animated row of three stars. It
 * listens for GameManager's end event, gathers the local racer's place and time and what the
 * finish platform noted, and takes the first explanation that fits. LevelStars decides the count,
 * and a victory on a numbered level is passed back to it for keeping.
 */
#include "game/fight/FinishVerdict.h"

#include <cstdio>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/fight/FinishLine.h"
#include "game/profile/PlayerData.h"
#include "game/profile/PlayerPreferences.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/HandleClassement.h"
#include "game/raceflow/LevelStars.h"
#include "game/raceflow/RaceText.h"
#include "game/raceflow/UIOperations.h"
#include "game/racer/PlayerControl.h"

namespace {
std::string ordinal(int n) {
    // The last two digits are tested first, since 11 to 13 break the pattern: 12 gives 12th and
    // 112 gives 112th, but 22 gives 22nd.
    const int tens = n % 100;
    const char* suffix = (tens >= 11 && tens <= 13) ? "th"
                         : n % 10 == 1              ? "st"
                         : n % 10 == 2              ? "nd"
                         : n % 10 == 3              ? "rd"
                                                    : "th";
    return std::to_string(n) + suffix;
}

std::string shownName(engine::SceneObject& racer) {
    // Without a PlayerData, or with an empty username in it, the object's own name is shown.
    auto* data = racer.getComponent<PlayerData>();
    return data && !data->username.empty() ? data->username : racer.name();
}

// Start to finish platform, as the progress bar measures it.
double courseDistance(engine::Runtime& runtime) {
    engine::SceneObject* start = runtime.findWithTag("StartCube");
    engine::SceneObject* finish = runtime.findWithTag("FinishCube");
    if (!start || !finish) return 0;
    return finish->transform().position().z - start->transform().position().z;
}
}  // namespace

void FinishVerdict::describe(engine::Fields& f) {
    f.field("reasonText", reasonText).field("star1", star1).field("star2", star2).field("star3", star3);
    f.field("litColor", litColor).field("dimColor", dimColor);
    f.field("stars", stars).field("reason", reason);
}

void FinishVerdict::popIn(engine::Transform& star, int index, bool lit) {
    // Real time: the knock-down's slow motion may still hold the game clock when the card opens.
    engine::Tween::completeAll(star);
    // Leaves before the scale is touched, so the star simply stands at its full size.
    if (PlayerPreferences::current().reducedMotion) return;
    // Read after the running tweens are completed; a star caught halfway through its pop would
    // otherwise take that smaller size as its resting one.
    const engine::vec3 rest = star.localScale();
    // The three stars start at 0.35, 0.63 and 0.91 s.
    const float delay = 0.35f + 0.28f * static_cast<float>(index);
    star.setLocalScale(engine::vec3(0));
    engine::Tween::scale(star, rest, lit ? 0.45f : 0.3f)
        .setDelay(delay)
        .setEase(lit ? engine::Ease::OutBack : engine::Ease::OutQuad)
        .setUpdate(true);
    // The punch waits 0.5 s from the start of a growth that lasts 0.45 s, so the two tweens never
    // work on the scale together.
    if (lit)
        engine::Tween::punchScale(star, rest * 0.18f, 0.5f, 6, 0.6f).setDelay(delay + 0.5f).setUpdate(true);
}

void FinishVerdict::onStart() {
    if (GameManager* game = GameManager::Instance())
        game->OnGameEnd.AddListener(this, &FinishVerdict::OnGameEnd);
}

void FinishVerdict::OnGameEnd(bool isVictory) {
    GameManager* game = GameManager::Instance();
    PlayerControl* local = game ? game->player.get() : nullptr;
    auto* handle = local ? local->getComponent<HandleClassement>() : nullptr;
    // A place of 0 stands for "not known" and is left out of the sentences below.
    const int place = handle ? handle->finalPlace : 0;
    const double time = handle ? handle->time : 0;
    const double par = LevelStars::parTime(courseDistance(runtime()));
    FinishLine* finish = FinishLine::Instance();

    stars = LevelStars::forRace(isVictory, place, time, par);
    if (isVictory) {
        reason = place > 0 ? ordinal(place) + " across the line" : "Across the line";
        reason += " in " + twoDecimals(static_cast<float>(time)) + " s (par " +
                  twoDecimals(static_cast<float>(par)) + " s)";
    } else if (finish && finish->lostClash.happened) {
        // A lost clash outranks another racer's arrival. Levels 12 and 9 read "An enemy at Lv12
        // was too strong for your Lv9".
        const FinishLine::LostClash& c = finish->lostClash;
        reason = std::string(c.boss ? "The boss" : "An enemy") + " at Lv" + std::to_string(c.enemyPoint) +
                 " was too strong for your Lv" + std::to_string(c.racerPoint);
    } else if (finish && finish->firstArrival &&
               (!local || finish->firstArrival.get() != &local->sceneObject())) {
        // With no local racer to compare, whoever took the platform is named; if the local racer
        // took it, the last branch applies.
        reason = shownName(*finish->firstArrival) + " reached the finish platform first";
        if (place > 0) reason += "; you crossed the line " + ordinal(place);
    } else {
        reason = "You were knocked out before the finish";
    }
    if (reasonText) reasonText->setText(reason);

    engine::ui::Image* images[] = {star1.get(), star2.get(), star3.get()};
    for (int i = 0; i < 3; ++i) {
        if (!images[i]) continue;
        // With 2 stars, indices 0 and 1 are lit and index 2 is dimmed.
        const bool lit = i < stars;
        images[i]->setColor(lit ? litColor : dimColor);
        popIn(images[i]->transform(), i, lit);
    }

    UIOperations* ui = UIOperations::Instance();
    // A defeat, or a level number of 0 or less, records nothing.
    if (isVictory && ui && ui->thisLevel > 0) LevelStars::record(ui->thisLevel, stars, time);
}
