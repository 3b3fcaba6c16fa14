#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/net/NetworkService.h"

namespace engine {
class Animator;
namespace ui {
class Text;
}
}  // namespace engine

// The online race of the multiplayer level, from READY to the finish card, with the room service as
// the referee:
// - Ready(): this player is ready (the READY button). Alone in the room the status says it waits for an
//   opponent; the server names the start once both are ready, and the countdown is started so that its
//   "GO!" falls on that moment, when the level's own start (GameManager.StartGame) releases the racers,
//   the timers, the revive points and the progress bar.
// - The racers the room service creates join the standings; the one this device drives becomes the
//   level's local racer (camera, progress bar, screens).
// - When the local racer crosses the finish line its time goes to the server, which answers both
//   players with one order; the finish card shows victory or defeat from that order, the two names in
//   it, and leads back to the lobby or into another race (the room's master reloads the level; a
//   player who asked for one and sees the host leave takes the room into it).
// - An opponent who leaves is announced, and the race goes on: the one left can still finish and win.
class OnlineRace : public engine::Component, public engine::net::NetworkCallbacks {
public:
    // The countdown clip says "GO!" this long after its trigger.
    float countdownLead = 3.0f;
    // After the local finish the card waits this long (real seconds) at most for the fight's end.
    float cardDelay = 6.0f;
    // Once the race runs the status line moves to this height (anchored y), off the playing screen's
    // bar and figures at the top.
    float statusYWhileRacing = 180.0f;
    engine::Ref<engine::Animator> countdown;
    engine::Ref<engine::ui::Text> status;
    engine::Ref<engine::SceneObject> readyButton;
    engine::Ref<engine::ui::Text> orderText;
    engine::Ref<engine::SceneObject> finishScreen;
    engine::Ref<engine::SceneObject> victoryScreen;
    engine::Ref<engine::SceneObject> loseScreen;
    engine::Ref<engine::ui::Text> finalTimeText;
    // The card's one sentence on how the race went.
    engine::Ref<engine::ui::Text> reasonText;
    engine::Ref<engine::SceneObject> playingScreen;

    void Ready();
    void RaceAgain();
    void BackToLobby();

    // For tests and the headless report.
    bool started() const { return started_; }
    bool finishedHere() const { return reported_; }
    // The race time at the finish line, as the card shows it.
    float finalTime() const { return finalTime_; }
    const std::vector<int>& agreedOrder() const { return order_; }
    bool cardShown() const { return cardShown_; }
    // The agreed order, one line a racer, this player's marked "(you)": two players may share a name.
    std::string standingsText() const;
    // The card's sentence, from the agreed order (the line seen on this device may disagree).
    std::string verdictText() const;
    // A player's name as the room knows it ("Opponent" for one that never sent its name).
    std::string nameOf(int actor) const;
    bool won() const;

    void onPlayerEnteredRoom(int actor) override;
    void onPlayerLeftRoom(int actor) override;
    void onPlayerReady(int actor) override;
    void onRaceStartAt(double secondsFromNow) override;
    void onRaceResult(const std::vector<int>& order, int players) override;
    void onFinishRefused(const std::string& reason) override;
    void onDisconnected(const std::string& cause) override;

    void describe(engine::Fields& f) override;
    void onCreate() override;
    void onUpdate() override;
    void onDestroy() override;

private:
    void OnGameEnded(bool localVictory);
    void say(const std::string& text);
    void adoptRacers();
    void watchFinish();
    // The place on the playing screen, once the server has placed this player: this device saw the
    // opponent a moment late, and may have counted itself first.
    void showAgreedPlace();
    void showCard();

    bool ready_ = false;
    bool started_ = false;
    bool countdownRunning_ = false;
    double countdownAt_ = -1;  // real time of the countdown's trigger
    double startAt_ = -1;      // real time of the start
    double now_ = 0;
    bool reported_ = false;
    double finishedAt_ = -1;
    float finalTime_ = 0;
    bool gameEnded_ = false;
    bool listening_ = false;
    bool cardShown_ = false;
    bool opponentLeft_ = false;
    int leaver_ = 0;
    bool refused_ = false;
    bool raceAgainAsked_ = false;
    int players_ = 0;
    std::vector<int> order_;
    std::vector<std::pair<int, std::string>> names_;
    std::vector<engine::Ref<engine::SceneObject>> adopted_;
};
