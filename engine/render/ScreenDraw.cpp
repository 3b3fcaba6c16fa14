/*
 * Collects the screen-space quads and texts of one frame and hands them back sorted by layer. The
 * ScreenDraw calls wrap their arguments in a ScreenItem, and submit() stamps it with the current
 * runtime's frame count and adds it to that runtime's list. A different frame number drops what
 * the list held. A fill callback can stand in for submissions until the list is read.
 */
#include "engine/render/ScreenDraw.h"

#include <algorithm>

#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void ScreenDrawList::add(long long frame, ScreenItem item) {
    if (frame != frame_) {
        items_.clear();
        pendingFill_ = nullptr;
        frame_ = frame;
    }
    // A runaway caller must not grow memory without end within one frame.
    if (items_.size() >= 200000) return;
    items_.push_back(std::move(item));
}

void ScreenDrawList::fillWhenRead(long long frame, std::function<void()> fill) {
    if (frame != frame_) {
        items_.clear();
        frame_ = frame;
    }
    // A second call in the same frame replaces the first callback, while items already added stay.
    pendingFill_ = std::move(fill);
}

void ScreenDrawList::runPendingFill() const {
    if (!pendingFill_) return;
    // The member is emptied before the call, because fill() may itself read the list and would
    // otherwise start again from here.
    auto fill = std::move(pendingFill_);
    pendingFill_ = nullptr;
    fill();
}

std::vector<const ScreenItem*> ScreenDrawList::ordered(long long frame) const {
    // The fill has to come first: items it adds could reallocate items_ and leave the pointers
    // gathered below dangling.
    runPendingFill();
    std::vector<const ScreenItem*> out;
    if (frame != frame_) return out;
    out.reserve(items_.size());
    for (const auto& i : items_) out.push_back(&i);
    // Stability keeps submission order within a layer: A, B, C on layers 1, 0, 1 come out as B, A,
    // C.
    std::stable_sort(out.begin(), out.end(),
                     [](const ScreenItem* a, const ScreenItem* b) { return a->layer < b->layer; });
    return out;
}

namespace {

void submit(ScreenItem item) {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return;
    rt->system<RenderWorld>().screenDraw().add(rt->timeState().frameCount, std::move(item));
}

}  // namespace

void ScreenDraw::quad(const ScreenQuad& quad, int layer, const std::optional<ScreenRect>& clip) {
    ScreenItem item;
    item.layer = layer;
    item.quad = quad;
    item.clip = clip;
    submit(std::move(item));
}

void ScreenDraw::rect(const ScreenRect& r, const Color& color, std::shared_ptr<Texture> texture, int layer,
                      const std::optional<ScreenRect>& clip) {
    ScreenQuad q;
    q.corners[0] = {vec2(r.x, r.y), vec2(0, 0), color};
    q.corners[1] = {vec2(r.x, r.y + r.height), vec2(0, 1), color};
    q.corners[2] = {vec2(r.x + r.width, r.y + r.height), vec2(1, 1), color};
    q.corners[3] = {vec2(r.x + r.width, r.y), vec2(1, 0), color};
    q.texture = std::move(texture);
    quad(q, layer, clip);
}

void ScreenDraw::text(const ScreenText& text, int layer, const std::optional<ScreenRect>& clip) {
    ScreenItem item;
    item.layer = layer;
    item.text = text;
    item.clip = clip;
    submit(std::move(item));
}

vec2 ScreenDraw::measureText(const std::string& text, float size) {
    auto font = Font::defaultFont();
    return font ? font->measure(text, size) : vec2(0);
}

}  // namespace engine
