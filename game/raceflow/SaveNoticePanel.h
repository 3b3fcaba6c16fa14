#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class Text;
}

// A notice on a screen about the save files (SaveNotices): each file that could not be read and what
// became of it, told once, by the first panel to show it; and each save that failed, for as long as it
// stays unsaved. `panel` is switched on while there is something to tell, until the player taps it away
// (Dismiss); something new brings it back. The component sits on an object that stays active.
class SaveNoticePanel : public engine::Component {
public:
    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::ui::Text> message;

    void Dismiss();

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onUpdate() override;

private:
    std::string text() const;
    void refresh();

    std::vector<std::string> told_;
    std::string dismissed_;
};
