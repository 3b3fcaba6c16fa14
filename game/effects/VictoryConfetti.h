#pragma once
#include "engine/core/Component.h"

// Celebrates a won level over the local racer: when the level ends in victory, the particle systems
// on its object and below it start playing (confetti raining round the runner behind the victory
// card). On any other racer (a bot, the other player online) it does nothing.
class VictoryConfetti : public engine::Component {
public:
    void onStart() override;
    void OnGameEnd(bool isVictory);
};
