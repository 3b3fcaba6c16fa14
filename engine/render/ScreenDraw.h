#pragma once
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;
class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Screen pixels with the origin at the bottom-left corner, y up (as pointer positions are).
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

struct ScreenVertex {
    vec2 position{0};  // pixels, origin bottom-left
    vec2 uv{0};        // texture coordinates, (0, 0) = bottom-left of the picture
    Color color{1};
};

// A filled quadrilateral (corners in order around it), textured or plain.
struct ScreenQuad {
    std::array<ScreenVertex, 4> corners;
    std::shared_ptr<Texture> texture;  // null: plain colour
};

struct ScreenText {
    std::string text;
    ScreenRect rect;
    float size = 16;
    Color color{1};
    TextAnchor anchor = TextAnchor::UpperLeft;
    bool wrap = false;           // break lines at spaces to fit rect.width
    std::shared_ptr<Font> font;  // null: the default font
};

struct ScreenItem {
    int layer = 0;
    std::optional<ScreenQuad> quad;
    std::optional<ScreenText> text;
    std::optional<ScreenRect> clip;
};

// Screen-space drawing of one frame, in submission order within a layer, lower layers first. The
// user interface submits in the render step; immediate-mode text goes on kTextLayer, above it. The
// list empties itself when the first item of a new frame arrives.
class ScreenDrawList {
public:
    static constexpr int kTextLayer = 1 << 20;

    void add(long long frame, ScreenItem item);
    // Submission of `frame` left until the list is first read, for runs where nothing may read it;
    // the next frame's first item drops it unread.
    void fillWhenRead(long long frame, std::function<void()> fill);
    // Items of `frame` ordered for drawing (empty if nothing was submitted in that frame).
    std::vector<const ScreenItem*> ordered(long long frame) const;
    const std::vector<ScreenItem>& items() const {
        runPendingFill();
        return items_;
    }
    long long frame() const { return frame_; }
    void clear() {
        items_.clear();
        pendingFill_ = nullptr;
    }

private:
    void runPendingFill() const;

    std::vector<ScreenItem> items_;
    long long frame_ = -1;
    mutable std::function<void()> pendingFill_;
};

// Screen-space drawing for the user interface and tools, against the current runtime. Does
// nothing when no runtime is current. Positions are pixels, origin bottom-left.
class ScreenDraw {
public:
    static void quad(const ScreenQuad& quad, int layer = 0, const std::optional<ScreenRect>& clip = {});
    static void rect(const ScreenRect& r, const Color& color, std::shared_ptr<Texture> texture = nullptr,
                     int layer = 0, const std::optional<ScreenRect>& clip = {});
    static void text(const ScreenText& text, int layer = 0, const std::optional<ScreenRect>& clip = {});
    // Size in pixels of text at this size in the default font (for layout).
    static vec2 measureText(const std::string& text, float size);
};

}  // namespace engine
