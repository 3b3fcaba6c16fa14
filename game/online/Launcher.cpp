/*
 * Drives the room menu from the network service's callbacks. onCreate registers this component and
 * onStart begins connecting, in that order, so that the first answer finds a listener; onDestroy
 * takes the registration back. Reaching the master joins the lobby and swaps the connecting text
 * for the menu, each room list update rebuilds the entries, and a successful join leads to
 * StartGame. A disconnection goes the other way and hides the menu behind the reason.
 */
#include "game/online/Launcher.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/persistence/Constant.h"

namespace {
engine::net::NetworkService& service() {
    return engine::net::NetworkService::current();
}

engine::ui::Text* childText(engine::Transform& parent, const char* name) {
    engine::Transform* t = parent.find(name);
    return t ? t->sceneObject().getComponent<engine::ui::Text>() : nullptr;
}
}  // namespace

void Launcher::describe(engine::Fields& f) {
    f.field("content", content).field("roomItemPrefab", roomItemPrefab).field("roomNameInput", roomNameInput);
    f.field("menu", menu).field("tryingText", tryingText).field("emptyHint", emptyHint);
    f.method("Connect", &Launcher::Connect).method("ConnectOffline", &Launcher::ConnectOffline);
    f.method("Create", &Launcher::Create).method("JoinRandom", &Launcher::JoinRandom);
    f.method("ClearAllRoomList", &Launcher::ClearAllRoomList)
        .method("DisplayEssentialGO", &Launcher::DisplayEssentialGO);
    f.method("StartGame", &Launcher::StartGame).method("ReturnToHome", &Launcher::ReturnToHome);
}

void Launcher::onCreate() {
    engine::Log::info("awake");
    // Lets a second player be taken to the scene the first one loaded, which is why StartGame
    // loads nothing for a count above 1.
    service().setAutomaticallySyncScene(true);
    service().addCallbackTarget(this, liveness());
}

void Launcher::onStart() {
    Connect();
}

void Launcher::onDestroy() {
    service().removeCallbackTarget(this);
}

void Launcher::Connect() {
    // Ends any earlier session first, so calling this again starts over. Mode and version are set
    // before connectUsingSettings because they describe the connection it opens.
    service().disconnect();
    engine::Log::info("try to connect...");
    service().setOfflineMode(false);
    service().setGameVersion(kGameVersion);
    service().connectUsingSettings();
}

void Launcher::ConnectOffline() {
    engine::Log::info("try to connect Offline...");
    service().setOfflineMode(true);
    service().setGameVersion(kGameVersion);
    service().connectUsingSettings();
}

void Launcher::onConnectedToMaster() {
    engine::Log::info("connected succefully");
    service().joinLobby();
    DisplayEssentialGO();
}

void Launcher::onDisconnected(const std::string& cause) {
    if (menu) menu->setActive(false);
    // Instead of "Connecting..." for ever: what went wrong and the way back.
    engine::Log::info("Launcher: " + cause);
    if (!tryingText) return;
    tryingText->setActive(true);
    if (auto* text = tryingText->getComponent<engine::ui::Text>())
        text->setText("No room server (" + cause + ").\nPress HOME to go back, or try again later.");
}

void Launcher::DisplayEssentialGO() {
    if (tryingText) tryingText->setActive(false);
    if (menu) menu->setActive(true);
}

void Launcher::Create() {
    engine::Log::info("Create");
    service().createRoom(roomNameInput ? roomNameInput->text() : std::string(), kMaxPlayers);
}

void Launcher::ClearAllRoomList() {
    if (!content) return;
    // Walk a copy: destroying takes effect at the end of the frame, but the list must not change under us.
    std::vector<engine::Transform*> children = content->transform().children();
    for (engine::Transform* child : children) runtime().destroy(&child->sceneObject());
}

// Rebuilds the list from scratch, so a room missing from `rooms` leaves no entry behind. The hint
// is set before the early return and is therefore right even when no entries can be built.
void Launcher::onRoomListUpdate(const std::vector<engine::net::RoomInfo>& rooms) {
    ClearAllRoomList();
    if (emptyHint) emptyHint->setActive(rooms.empty());
    if (!content || !roomItemPrefab) return;
    engine::Ref<Launcher> self(this);
    for (const engine::net::RoomInfo& room : rooms) {
        engine::SceneObject* entry =
            runtime().instantiate(roomItemPrefab.path, {}, {}, &content->transform());
        if (!entry) continue;
        if (auto* name = childText(entry->transform(), "Name")) name->setText(room.name);
        // One player in a room for two reads "1 /2".
        if (auto* players = childText(entry->transform(), "Players"))
            players->setText(std::to_string(room.playerCount) + " /" + std::to_string(room.maxPlayers));
        if (auto* button = entry->getComponent<engine::ui::Button>()) {
            engine::Ref<engine::Transform> entryTransform(&entry->transform());
            // The click comes long after this loop, and the next update may have destroyed the
            // entry by then. The listener therefore holds Refs and tests both before using them.
            button->onClick.addListener([self, entryTransform] {
                if (self && entryTransform) self->JoinRoom(entryTransform.get());
            });
        }
    }
}

// The label is the link between an entry and its room: the text onRoomListUpdate wrote is read
// back as the room's name. Decorating that label would make the join ask for a different room.
void Launcher::JoinRoom(engine::Transform* button) {
    if (!button) return;
    engine::ui::Text* name = childText(*button, "Name");
    if (!name) {
        engine::Log::warning("Launcher: the room entry has no \"Name\" label");
        return;
    }
    service().joinRoom(name->text());
}

void Launcher::JoinRandom() {
    engine::Log::info("start joining");
    service().joinRandomRoom();
}

// With no random room to enter, this player opens one under the typed name, or an empty name if
// there is no input field.
void Launcher::onJoinRandomFailed(short, const std::string&) {
    engine::Log::info("join failed");
    Create();
}

void Launcher::onJoinedRoom() {
    engine::Log::info("join succefully");
    StartGame();
}

void Launcher::StartGame() {
    int count = service().playerCount();
    engine::Log::info("game started // playerCount: " + std::to_string(count));
    // The count includes this player, so 1 means the room was empty before.
    if (count == 1) service().loadLevel(kMultiplayerLevel);
}

void Launcher::ReturnToHome() {
    service().disconnect();
    service().loadLevel(Constant::HOME_SCENE);
}
