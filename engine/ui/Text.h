#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/render/ScreenDraw.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Font;
}

namespace engine::ui {

// A text label laid out in its rect. Sizes are rect units (they scale with the canvas). Lines break
// at '\n' and, with horizontal wrap, at spaces to fit the rect's width; with vertical truncation only
// the lines that fit the rect's height are drawn. With best fit the font size shrinks (down to
// minSize) until the text fits. Drawn in the default font (DejaVu Sans), bold in the rounded display
// font (Comfortaa Bold; DejaVu Sans Bold when that is missing), or a font
// file from content/fonts.
//
// Scene fields: Graphic's (colour default [0.2, 0.2, 0.2, 1]), plus "text" (""), "fontSize" (14),
// "fontStyle" (0 normal, 1 bold), "font" ("": the default; or a content path such as "fonts/Title"),
// "alignment" (TextAnchor: 0 upper left, 1 upper centre, 2 upper right, 3 middle left, 4 middle
// centre, 5 middle right, 6 lower left, 7 lower centre, 8 lower right; 0), "horizontalOverflow"
// (0 wrap, 1 overflow), "verticalOverflow" (0 truncate, 1 overflow), "bestFit" (false),
// "minSize" (10), "maxSize" (fontSize when 0). Scene-callable: "setText" (string).
class Text : public Graphic {
public:
    enum class FontStyle { Normal = 0, Bold = 1 };
    enum class HorizontalOverflow { Wrap = 0, Overflow = 1 };
    enum class VerticalOverflow { Truncate = 0, Overflow = 1 };

    Text() { color_ = Color(0.196f, 0.196f, 0.196f, 1); }

    const std::string& text() const { return text_; }
    void setText(std::string text) { assign(text_, std::move(text)); }
    int fontSize() const { return fontSize_; }
    void setFontSize(int size) { assign(fontSize_, size); }
    FontStyle fontStyle() const { return fontStyle_; }
    void setFontStyle(FontStyle s) { assign(fontStyle_, s); }
    const std::string& font() const { return font_; }
    void setFont(std::string contentPath) { assign(font_, std::move(contentPath)); }
    TextAnchor alignment() const { return alignment_; }
    void setAlignment(TextAnchor a) { assign(alignment_, a); }
    HorizontalOverflow horizontalOverflow() const { return horizontalOverflow_; }
    void setHorizontalOverflow(HorizontalOverflow o) { assign(horizontalOverflow_, o); }
    VerticalOverflow verticalOverflow() const { return verticalOverflow_; }
    void setVerticalOverflow(VerticalOverflow o) { assign(verticalOverflow_, o); }
    bool bestFit() const { return bestFit_; }
    void setBestFit(bool on) { assign(bestFit_, on); }

    // The font drawn with; null when no font file can be read (nothing is drawn then).
    std::shared_ptr<Font> resolvedFont() const;
    // The font size in force: fontSize, or the best-fit size; with a size scale above 1, as much
    // larger as the rect has room for (never smaller than without it).
    int effectiveFontSize() const;
    // Every label's size grows by this (larger text for players who need it); 1 by default.
    static void setSizeScale(float scale);
    static float sizeScale();
    // Width of the text on one line per '\n', and height of the wrapped text at the rect's width.
    float preferredWidth() const;
    float preferredHeight() const;
    // The lines as drawn: wrapped and truncated as the settings say.
    std::vector<std::string> visibleLines() const;

    void populateMesh(UiMesh& mesh) override;
    void draw(const DrawContext& context) override;
    void describe(Fields& f) override;

private:
    std::vector<std::string> linesAt(Font& font, float size, float width, float height, bool* fits) const;

    std::string text_;
    int fontSize_ = 14;
    FontStyle fontStyle_ = FontStyle::Normal;
    std::string font_;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalOverflow horizontalOverflow_ = HorizontalOverflow::Wrap;
    VerticalOverflow verticalOverflow_ = VerticalOverflow::Truncate;
    bool bestFit_ = false;
    int minSize_ = 10;
    int maxSize_ = 0;

    struct SizeMemo {
        std::string text;
        float width = -1, height = -1;
        int fontSize = 0, minSize = 0, maxSize = 0;
        bool bestFit = false;
        float scale = 0;
        const Font* font = nullptr;
        int size = 0;
        bool sameAs(const SizeMemo& o) const {
            return text == o.text && width == o.width && height == o.height && fontSize == o.fontSize &&
                   minSize == o.minSize && maxSize == o.maxSize && bestFit == o.bestFit && scale == o.scale &&
                   font == o.font;
        }
    };
    mutable SizeMemo sizeMemo_;
};

}  // namespace engine::ui
