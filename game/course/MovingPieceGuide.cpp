/*
 * Collects the level's moving obstacles and turns them into a sideways speed for a bot. Each piece
 * registers through join, which publishes the one shared guide as the current advice. On a
 * request, the guide narrows the pieces to those just ahead, drops the ones this bot has
 * overlooked and lets MovingPieceLane choose a line through the rest.
 */
#include "game/course/MovingPieceGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "game/course/MovingObstacleSc.h"
#include "game/course/MovingPieceLane.h"
#include "game/raceflow/GameManager.h"
#include "game/racer/PlayerControl.h"

namespace {

MovingPieceGuide& guide() {
    static MovingPieceGuide one;
    return one;
}

constexpr float kWorstLag = 0.45f;  // seconds, for a bot of no skill

}  // namespace

float MovingPieceGuide::skillFor(int level) {
    if (level <= 0) return 0.7f;
    // Level 11 gives 0.4, level 20 about 0.66 and level 30 the cap of 0.95; numbered levels below
    // 11 stay at 0.4.
    return std::clamp(0.4f + 0.55f * static_cast<float>(level - 11) / 19.0f, 0.4f, 0.95f);
}

void MovingPieceGuide::join(MovingObstacleSc& piece) {
    MovingPieceGuide& g = guide();
    // The last level's pieces are gone with their scene: a fresh start.
    if (MovingPieceAdvice::current() != &g) {
        // Notices are keyed by raw addresses, which a new scene may reuse, so old entries must go
        // before its bots ask.
        g.pieces_.clear();
        g.notices_.clear();
        g.skill_ = skillFor(levelNumberOf(piece.runtime().activeScene().name).value_or(0));
    }
    g.pieces_.emplace_back(&piece);
    Utility::Published<MovingPieceAdvice>::publish(piece, g);
}

std::optional<float> MovingPieceGuide::sidewaysFor(PlayerControl& bot) {
    MovingPieceLane::Racer racer;
    if (!MovingPieceLane::read(bot, racer)) return std::nullopt;
    std::vector<const MovingObstacleSc*> all;
    for (const auto& p : pieces_)
        if (const MovingObstacleSc* piece = p.get()) all.push_back(piece);
    MovingPieceLane::Options options;
    options.horizon = 1.2f;
    std::vector<MovingPieceLane::Piece> near = MovingPieceLane::near(all, racer, options);
    std::vector<MovingPieceLane::Piece> seen;
    for (MovingPieceLane::Piece& p : near) {
        auto key = std::make_pair(static_cast<const void*>(&bot), static_cast<const void*>(p.piece));
        auto it = notices_.find(key);
        // Drawn once per bot and piece, then kept, so a bot doesn't change its mind between calls.
        // At skill 0.4 the lag reaches 0.27 s either way.
        if (it == notices_.end()) {
            const bool noticed = engine::Random::value() < skill_;
            const float lag = engine::Random::range(-1.0f, 1.0f) * kWorstLag * (1 - skill_);
            it = notices_.emplace(key, Notice{noticed, lag}).first;
        }
        if (!it->second.seen) continue;
        p.lag = it->second.lag;
        seen.push_back(p);
    }
    const std::optional<float> line = MovingPieceLane::line(seen, racer, racer.feet.x, options);
    if (!line) return std::nullopt;
    // With gain 4 and limit 9, the speed tops out from 2.25 units off the line.
    return std::clamp(options.gain * (*line - racer.feet.x), -options.maxSideways, options.maxSideways);
}
