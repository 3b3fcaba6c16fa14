/*
 * Builds one text from the save notices and shows or hides the panel by it. refresh runs on start,
 * on each update and on Dismiss.
 */
#include "game/raceflow/SaveNoticePanel.h"

#include "engine/core/Fields.h"
#include "engine/core/FieldsRefs.h"
#include "engine/ui/Text.h"
#include "game/persistence/SaveNotices.h"


void SaveNoticePanel::describe(engine::Fields& f) {
    f.field("panel", panel).field("message", message);
    f.method("Dismiss", &SaveNoticePanel::Dismiss);
}

void SaveNoticePanel::onStart() {
    refresh();
}

void SaveNoticePanel::onUpdate() {
    refresh();
}

void SaveNoticePanel::Dismiss() {
    // Remembers the whole text, so the panel stays hidden only while the text is exactly this.
    dismissed_ = text();
    refresh();
}

std::string SaveNoticePanel::text() const {
    std::string out;
    auto add = [&](const std::string& line) { out += (out.empty() ? "" : "\n") + line; };
    for (const std::string& line : told_) add(line);
    for (const std::string& line : SaveNotices::failures()) add(line);
    return out;
}

void SaveNoticePanel::refresh() {
    // Kept in told_ because takeUntold hands lines over to be told once, whereas failures() is
    // read again each time the text is built.
    for (std::string& line : SaveNotices::takeUntold()) told_.push_back(std::move(line));
    const std::string now = text();
    // Runs every update, so the label and the panel are touched only when something differs.
    if (message && message->text() != now) message->setText(now);
    const bool show = !now.empty() && now != dismissed_;
    if (panel && panel->activeSelf() != show) panel->setActive(show);
}
