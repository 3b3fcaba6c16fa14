/*
 * Breaks text into lines and places their glyphs in a screen rectangle. layout() takes its rows
 * from lines(), finds the top edge of the block from the vertical anchor, shifts each row by its
 * measured width for the horizontal one, and turns the font's glyph boxes into quads.
 */
#include "engine/render/TextLayout.h"

namespace engine {

std::vector<std::string> TextLayout::lines(Font& font, const std::string& text, float size, float wrapWidth) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (wrapWidth <= 0) {
            out.push_back(para);
        } else {
            std::string line;
            size_t i = 0;
            while (i <= para.size()) {
                size_t sp = para.find(' ', i);
                // Two spaces in a row yield an empty word, which keeps the extra space inside a
                // line; at the start of a line it vanishes.
                std::string word = para.substr(i, sp == std::string::npos ? std::string::npos : sp - i);
                std::string candidate = line.empty() ? word : line + " " + word;
                // The width is not tested while the line is empty, so a word wider than wrapWidth
                // stays whole on a line of its own.
                if (!line.empty() && font.measure(candidate, size).x > wrapWidth) {
                    out.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                if (sp == std::string::npos) break;
                i = sp + 1;
            }
            out.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

std::vector<TextLayout::Quad> TextLayout::layout(Font& font, const ScreenText& t) {
    std::vector<Quad> quads;
    if (t.size <= 0 || t.text.empty()) return quads;
    auto rows = lines(font, t.text, t.size, t.wrap ? t.rect.width : 0);
    float lineH = font.lineHeight(t.size);
    float total = lineH * static_cast<float>(rows.size());
    // Relies on the order of TextAnchor, three columns to a row: LowerCenter is 7, giving col 1
    // and row 2.
    int a = static_cast<int>(t.anchor);
    int col = a % 3, row = a / 3;  // 0 upper/left, 1 middle/centre, 2 lower/right
    // For a rectangle at y 0 with height 100 and two lines of 20, top is 100 for upper, 70 for
    // middle and 40 for lower anchors.
    float top = t.rect.y + t.rect.height;
    if (row == 1)
        top = t.rect.y + t.rect.height * 0.5f + total * 0.5f;
    else if (row == 2)
        top = t.rect.y + total;
    for (size_t i = 0; i < rows.size(); ++i) {
        float width = font.measure(rows[i], t.size).x;
        float x = t.rect.x;
        if (col == 1)
            x = t.rect.x + (t.rect.width - width) * 0.5f;
        else if (col == 2)
            x = t.rect.x + t.rect.width - width;
        float lineTop = top - lineH * static_cast<float>(i);
        for (const GlyphQuad& g : font.layout(rows[i], t.size, vec2(0))) {
            // Glyph quads are y-down from the line's top; flip into y-up screen space.
            quads.push_back({vec2(x + g.p0.x, lineTop - g.p1.y), vec2(x + g.p1.x, lineTop - g.p0.y),
                             vec2(g.uv0.x, g.uv1.y), vec2(g.uv1.x, g.uv0.y)});
        }
    }
    return quads;
}

}  // namespace engine
