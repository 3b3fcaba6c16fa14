/*
 * Takes an online race from the ready button to the result card. Callbacks from the network
 * service mostly record what was agreed (start time, order, who left), and onUpdate acts on those
 * records each frame: it adopts racers, fires the countdown, starts the game, watches for this
 * player's finish and shows the card. The flags ready_, started_, reported_ and cardShown_ mark
 * the stages and keep each from running twice. All times are measured on now_, a clock this
 * component adds up itself.
 */
#include "game/online/OnlineRace.h"

#include <algorithm>
#include <cstdio>

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/net/NetworkView.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/online/OnlineRacer.h"
#include "game/raceflow/Classement.h"
#include "game/raceflow/GameManager.h"
#include "game/raceflow/HandleClassement.h"
#include "game/raceflow/MyPlayer.h"
#include "game/racer/PlayerControl.h"

namespace {
engine::net::NetworkService& service() {
    return engine::net::NetworkService::current();
}
constexpr const char* kLobbyScene = "MenuMulti";
}  // namespace

void OnlineRace::describe(engine::Fields& f) {
    f.field("countdownLead", countdownLead).field("cardDelay", cardDelay).field("countdown", countdown);
    f.field("statusYWhileRacing", statusYWhileRacing);
    f.field("status", status).field("readyButton", readyButton).field("orderText", orderText);
    f.field("finishScreen", finishScreen)
        .field("victoryScreen", victoryScreen)
        .field("loseScreen", loseScreen);
    f.field("finalTimeText", finalTimeText)
        .field("reasonText", reasonText)
        .field("playingScreen", playingScreen);
    f.method("Ready", &OnlineRace::Ready).method("RaceAgain", &OnlineRace::RaceAgain);
    f.method("BackToLobby", &OnlineRace::BackToLobby);
    f.property("started", [this] { return engine::json(started_); });
    f.property("cardShown", [this] { return engine::json(cardShown_); });
}

void OnlineRace::onCreate() {
    service().addCallbackTarget(this, liveness());
    // A first figure, replaced by the one that comes with a race result.
    players_ = service().playerCount();
    say(players_ >= 2 ? "Press READY to race" : "Waiting for an opponent...");
}

void OnlineRace::onDestroy() {
    service().removeCallbackTarget(this);
}

// An empty text hides the status line and writes nothing to the log.
void OnlineRace::say(const std::string& text) {
    if (engine::ui::Text* t = status.get()) {
        t->setText(text);
        t->sceneObject().setActive(!text.empty());
    }
    if (!text.empty()) engine::Log::info("Online race: " + text);
}

std::string OnlineRace::nameOf(int actor) const {
    if (actor == service().localActor())
        return service().playerName().empty() ? "You" : service().playerName();
    // names_ is filled by adoptRacers and keeps its entries after a racer is gone, so a player who
    // left can still be named in the standings.
    for (const auto& [id, name] : names_)
        if (id == actor) return name.empty() ? OnlineRacer::kUnnamedOpponent : name;
    return OnlineRacer::kUnnamedOpponent;
}

void OnlineRace::Ready() {
    // A second press, or one after the start, must not send another ready message.
    if (ready_ || started_) return;
    ready_ = true;
    if (readyButton) readyButton->setActive(false);
    if (!service().sendReady()) {
        // No room service to agree with (offline): this device alone decides.
        onRaceStartAt(countdownLead);
        return;
    }
    say(service().playerCount() >= 2 ? "Waiting for your opponent to be ready..."
                                     : "Waiting for an opponent...");
}

void OnlineRace::onPlayerEnteredRoom(int) {
    say(ready_ ? "Opponent joined. Waiting for them to be ready..." : "Opponent joined: press READY");
}

void OnlineRace::onPlayerLeftRoom(int actor) {
    // Kept for the card: standingsText and verdictText word the result differently once the
    // opponent has gone.
    opponentLeft_ = true;
    leaver_ = actor;
    std::string who = nameOf(actor);
    // The host this player waited on for another race has gone; the room is this player's now.
    if (raceAgainAsked_ && service().isMasterClient()) return RaceAgain();
    // With the card up the status line stays hidden, because the standings there already mark the
    // leaver.
    if (reported_)
        say(cardShown_ ? "" : who + " left the room");
    else if (started_)
        say(who + " left the race. Run on to the finish!");
    else
        say(who + " left. Waiting for an opponent...");
}

void OnlineRace::onPlayerReady(int actor) {
    // News of this player's own readiness needs no prompt, and neither does the opponent's once
    // this player has pressed.
    if (actor == service().localActor() || ready_) return;
    say(nameOf(actor) + " is ready: press READY");
}

// The first start time stands, and later calls are ignored. With now_ at 10, countdownLead at 3
// and a start 5 seconds away, startAt_ is 15 and the countdown begins at 12. With the start only 1
// second away, startAt_ is 11 and max(10, 8) begins the countdown at once, leaving the start
// itself where it was agreed.
void OnlineRace::onRaceStartAt(double secondsFromNow) {
    if (started_ || countdownAt_ >= 0) return;
    startAt_ = now_ + secondsFromNow;
    countdownAt_ = std::max(now_, startAt_ - countdownLead);
    if (readyButton) readyButton->setActive(false);
    say("");
}

void OnlineRace::onRaceResult(const std::vector<int>& order, int players) {
    // Each result replaces the one before. The order lists actor numbers by place and may be
    // shorter than `players` while someone is still running.
    order_ = order;
    players_ = players;
}

void OnlineRace::onFinishRefused(const std::string& reason) {
    refused_ = true;
    say("The server did not accept this finish: " + reason);
}

void OnlineRace::onDisconnected(const std::string& cause) {
    say("Connection lost (" + cause + ")");
}

// Racers are created through the network at no fixed moment, so this runs every frame and picks up
// whichever are new. Each goes into the standings; this player's own is also handed to the game
// and the camera, the others give their names.
void OnlineRace::adoptRacers() {
    Classement* standings = Classement::Instance();
    GameManager* game = GameManager::Instance();
    for (engine::SceneObject* racer : runtime().findAllWithTag("Player")) {
        auto* view = racer->getComponent<engine::net::NetworkView>();
        if (!view) continue;
        // Once only: a racer that finished leaves the running list and must not come back to it.
        std::erase_if(adopted_, [](const engine::Ref<engine::SceneObject>& r) { return !r; });
        if (std::any_of(adopted_.begin(), adopted_.end(), [&](const auto& r) { return r.get() == racer; }))
            continue;
        adopted_.emplace_back(racer);
        if (standings) standings->addNewPlayer(racer);
        if (view->isMine()) {
            auto* control = racer->getComponent<PlayerControl>();
            // Both slots are filled only while empty, so a player assigned elsewhere is kept.
            if (game && control && !game->player) game->player = control;
            if (MyPlayer* mine = MyPlayer::ofMainCamera(runtime()); mine && !mine->Get())
                mine->SetupPlayer(racer);
        } else if (std::none_of(names_.begin(), names_.end(),
                                [&](const auto& n) { return n.first == view->ownerActor(); })) {
            names_.emplace_back(view->ownerActor(), view->ownerName());
        }
    }
}

// Reports this player's finish once. Arrival is read from the standings' finished list, so the
// racer must have been adopted first; until it is listed there, this returns and tries again next
// frame.
void OnlineRace::watchFinish() {
    if (reported_ || !started_) return;
    engine::SceneObject* local = MyPlayer::localRacer(runtime());
    Classement* standings = Classement::Instance();
    if (!local || !standings) return;
    bool arrived = std::any_of(standings->finishedPlayers.begin(), standings->finishedPlayers.end(),
                               [&](const auto& p) { return p.get() == local; });
    if (!arrived) return;
    reported_ = true;
    // Both the short wait for an agreed order and the longer cardDelay count from this moment.
    finishedAt_ = now_;
    if (auto* timer = local->getComponent<HandleClassement>()) finalTime_ = timer->getFinalTime();
    // Every racer's timer writes the playing screen's clock, the opponent's copy's too: all stop, so
    // the clock reads this player's time at the line, as the card will.
    for (engine::SceneObject* racer : runtime().findAllWithTag("Player"))
        if (auto* timer = racer->getComponent<HandleClassement>()) timer->getFinalTime();
    if (!service().reportFinish(finalTime_))
        engine::Log::info("Online race: finished with no server to tell");
}

// Replaces the place worked out on this device with the agreed one. For an order of actors 4, 7
// and local actor 7, the index is 1 and the place 2 of 2. If the order does not hold this player
// yet, the displayed place stays as it is.
void OnlineRace::showAgreedPlace() {
    if (!reported_) return;
    auto mine = std::find(order_.begin(), order_.end(), service().localActor());
    if (mine == order_.end()) return;
    // Past the line the racer has left the standings, so nothing else writes its place any more.
    const int place = static_cast<int>(mine - order_.begin()) + 1;
    engine::SceneObject* local = MyPlayer::localRacer(runtime());
    auto* handle = local ? local->getComponent<HandleClassement>() : nullptr;
    // Writes only on a change, since this runs every frame after the finish.
    if (handle && handle->currentPosition != place)
        handle->setClassement(place, static_cast<int>(order_.size()));
}

// An order from the server outranks what this device saw. Without one, the racer's own final place
// decides, so a race with no server can still be won.
bool OnlineRace::won() const {
    if (!order_.empty()) return order_.front() == service().localActor();
    // A finish the referee refused wins nothing.
    if (refused_) return false;
    engine::SceneObject* local = MyPlayer::localRacer(runtime());
    auto* timer = local ? local->getComponent<HandleClassement>() : nullptr;
    return timer && timer->finalPlace == 1;
}

// Builds one line per finisher. If actor 4 is local and actor 7 finished second and then left, the
// lines are "1. ", the name and " (you)", then "2. ", the name and " (left)".
std::string OnlineRace::standingsText() const {
    std::string text;
    for (size_t i = 0; i < order_.size(); ++i)
        text += (i ? "\n" : "") + std::to_string(i + 1) + ". " + nameOf(order_[i]) +
                (order_[i] == service().localActor()     ? " (you)"
                 : opponentLeft_ && order_[i] == leaver_ ? " (left)"
                                                         : "");
    // A leaver who did not finish has no line above, so a short order gets this one instead.
    if (opponentLeft_ && order_.size() < 2) text += std::string(text.empty() ? "" : "\n") + "Opponent left";
    return text;
}

std::string OnlineRace::verdictText() const {
    if (refused_) return "The server did not accept this finish";
    // Has to come before the last return, which reads order_.front().
    if (order_.empty()) return "No word from the server on the order";
    if (won())
        return opponentLeft_ && order_.size() < 2 ? nameOf(leaver_) + " left the race: the win is yours"
                                                  : "You crossed the line first";
    return nameOf(order_.front()) + " crossed the line first";
}

void OnlineRace::showCard() {
    // Stops onUpdate from opening the card again on the next frame.
    cardShown_ = true;
    bool victory = won();
    if (playingScreen) playingScreen->setActive(false);
    if (finishScreen) finishScreen->setActive(true);
    if (victoryScreen) victoryScreen->setActive(victory);
    if (loseScreen) loseScreen->setActive(!victory);
    char time[32];
    // A time of 63.456 reads "63.46 Seconds".
    std::snprintf(time, sizeof time, "%.2f Seconds", static_cast<double>(finalTime_));
    if (finalTimeText) finalTimeText->setText(time);
    if (reasonText) reasonText->setText(verdictText());
    if (orderText) {
        orderText->setText(standingsText());
        orderText->sceneObject().setActive(true);
    }
    say("");
    engine::Log::info(std::string("Online race: ") + (victory ? "victory" : "defeat") + " // " +
                      standingsText());
}

void OnlineRace::onUpdate() {
    // Unscaled time keeps the countdown and the waits running at real speed even if the game's
    // time scale changes.
    now_ += runtime().timeState().unscaledDeltaTime;
    GameManager* game = GameManager::Instance();
    // The game manager may not exist on the first frames, so this retries until it does and then
    // subscribes once.
    if (game && !listening_) {
        listening_ = true;
        game->OnGameEnd.AddListener(this, &OnlineRace::OnGameEnded);
    }
    adoptRacers();
    // Two moments are awaited separately: countdownAt_ triggers the clip, and startAt_ below
    // releases the race. A negative value means no start has been agreed.
    if (countdownAt_ >= 0 && !countdownRunning_ && now_ >= countdownAt_) {
        countdownRunning_ = true;
        if (engine::Animator* a = countdown.get()) a->setTrigger("Ready");
    }
    if (!started_ && startAt_ >= 0 && now_ >= startAt_) {
        started_ = true;
        // Skipped if something else has already started the game.
        if (game && !game->isGameStart) game->StartGame();
        if (auto* rect = status ? status->getComponent<engine::ui::RectTransform>() : nullptr)
            rect->setAnchoredPosition(engine::vec2(rect->anchoredPosition().x, statusYWhileRacing));
    }
    // watchFinish goes first because the two steps after it depend on reported_, which it sets.
    watchFinish();
    showAgreedPlace();
    if (reported_ && !cardShown_) {
        // Agreed means everyone is in the order: with two players, one entry is not enough. max(1,
        // ...) keeps a count of 0 from passing for a full result.
        bool agreed = !order_.empty() && static_cast<int>(order_.size()) >= std::max(1, players_);
        bool waited = now_ - finishedAt_ >= cardDelay;
        // For a finish at 60, a full order opens the card at 62, or sooner if the game has ended.
        // A missing or partial order holds it until 60 plus cardDelay, so a silent server or a
        // slow opponent cannot keep it away for good.
        if ((agreed && (gameEnded_ || now_ - finishedAt_ >= 2.0)) || waited) showCard();
    }
    // The order can still grow and the opponent can still leave while the card is open.
    if (cardShown_ && orderText) orderText->setText(standingsText());
}

void OnlineRace::OnGameEnded(bool) {
    gameEnded_ = true;
}

// Only the host reloads the scene. Anyone else records the wish and waits; if the host then leaves
// and this player becomes host, onPlayerLeftRoom calls this again and the reload goes ahead.
void OnlineRace::RaceAgain() {
    if (service().isMasterClient()) {
        service().loadLevel(runtime().activeScene().name);
        return;
    }
    raceAgainAsked_ = true;
    // On the card, where the player looks; the status line stands above it.
    // In a room of two the host is the other player.
    const std::string host = names_.empty() ? OnlineRacer::kUnnamedOpponent : nameOf(names_.front().first);
    const std::string waiting = "Waiting for " + host + " to start another race...";
    if (cardShown_ && reasonText)
        reasonText->setText(waiting);
    else
        say(waiting);
}

void OnlineRace::BackToLobby() {
    // Leaves the room before the scene changes, so the lobby does not open with this race's
    // session still running.
    service().disconnect();
    service().loadLevel(kLobbyScene);
}
