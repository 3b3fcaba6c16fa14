/*
 * Holds one racer's place and race time, writes both to text labels and turns hits and bonuses
 * into triggers on the overhead animation. The timer and getFinalTime are linked only by `start`,
 * which the routine sets and getFinalTime clears.
 */
#include "game/raceflow/HandleClassement.h"

#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/raceflow/OverheadLabelAnim.h"
#include "game/raceflow/RaceText.h"

void HandleClassement::describe(engine::Fields& f) {
    f.field("time", time).field("start", start).field("classementText", classementText);
    f.field("numInList", numInList).field("currentPosition", currentPosition).field("canvasAnim", canvasAnim);
    f.field("finalPlace", finalPlace);
    f.method("PlayHitCanvasAnim", &HandleClassement::PlayHitCanvasAnim);
    f.method("PlayPlusCanvasAnim", &HandleClassement::PlayPlusCanvasAnim);
}

void HandleClassement::setClassement(int c, int) {
    // The zero-based form of the same place: third place stores 2 here and 3 in currentPosition.
    numInList = c - 1;
    currentPosition = c;
    if (classementText) classementText->setText(std::to_string(c));
}

void HandleClassement::setClassementTextObj(engine::ui::Text* txt) {
    classementText = txt;
}

engine::Routine HandleClassement::calculateTime(engine::Ref<engine::ui::Text> textTime) {
    // The routine may belong to another component; reach the racer only through a live handle.
    engine::Ref<HandleClassement> self(this);
    self->start = true;
    // The handle is tested after each wait because the racer can be destroyed meanwhile. `time` is
    // not reset, so a second run continues the old total, and two runs at once would count each
    // frame twice.
    while (self && self->start) {
        self->time += engine::Time::deltaTime();
        if (textTime) textTime->setText(twoDecimals(self->time) + "s");
        co_await engine::endOfFrame();
    }
}

float HandleClassement::getFinalTime() {
    start = false;
    return time;
}

void HandleClassement::PlayHitCanvasAnim() {
    if (canvasAnim) canvasAnim->SetTrigger("Hit");
}

void HandleClassement::PlayPlusCanvasAnim() {
    if (canvasAnim) canvasAnim->SetTrigger("Plus");
}
