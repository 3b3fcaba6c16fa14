#pragma once
#include <map>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "game/racer/MovingPieceAdvice.h"

class MovingObstacleSc;

// The bots' eye for moving pieces: every piece of the level joins it as it starts, and a bot asking
// for advice plans its line past the pieces just ahead that it has noticed. A bot notices a piece
// only now and then on the first levels with moving pieces and nearly always on the last ones, and
// misjudges its timing by less as the levels rise: bots get caught, more rarely later on.
class MovingPieceGuide final : public MovingPieceAdvice {
public:
    static void join(MovingObstacleSc& piece);
    // The share of pieces a bot notices on a level (0: not a numbered level).
    static float skillFor(int level);

    std::optional<float> sidewaysFor(PlayerControl& bot) override;

private:
    struct Notice {
        bool seen;
        float lag;
    };
    std::vector<engine::Ref<MovingObstacleSc>> pieces_;
    std::map<std::pair<const void*, const void*>, Notice> notices_;
    float skill_ = 0.7f;
};
