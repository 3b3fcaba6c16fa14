#pragma once
#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/ScreenDraw.h"

namespace engine {

// Places text inside a screen rectangle (origin bottom-left) by an anchor, optionally wrapping at
// spaces to the rectangle's width. Quads come out in screen pixels, y up.
class TextLayout {
public:
    struct Quad {
        vec2 lo, hi;      // bottom-left and top-right corners
        vec2 uvLo, uvHi;  // atlas coordinates matching lo and hi
    };

    static std::vector<Quad> layout(Font& font, const ScreenText& text);
    // The lines the text breaks into (explicit '\n' always; at spaces too when wrapping).
    static std::vector<std::string> lines(Font& font, const std::string& text, float size, float wrapWidth);
};

}  // namespace engine
