/*
 * Turns a label's string and settings into screen text. A font is resolved first, then a size,
 * then the lines at that size, and draw hands the result to ScreenDraw with shadow copies beneath
 * it. The line breaking and fit test in linesAt serve both the size search and drawing, so a
 * change there moves both. Font files, bold file names and the size scale are shared by all
 * labels, while each label remembers its last searched size.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"

namespace engine::ui {
namespace {

// A failed load is cached as null too, so a missing file is warned about once and not tried again.
std::shared_ptr<Font> fontFromFile(const std::string& file) {
    static std::map<std::string, std::shared_ptr<Font>> cache;
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    std::string error;
    auto font = Font::load(file, &error);
    if (!font) Log::warning("Text: " + error);
    cache[file] = font;
    return font;
}

// Remembered per file: labels ask every frame, and a disk check each time is most of a label's cost.
const std::string& boldVariant(const std::string& regular) {
    static std::map<std::string, std::string> known;
    if (auto it = known.find(regular); it != known.end()) return it->second;
    std::string bold = regular;
    // For example "Sans.ttf" gives "Sans-Bold.ttf". Without that file, or without a ".ttf" in the
    // name, the regular path itself is stored as the answer.
    if (auto dot = regular.rfind(".ttf"); dot != std::string::npos) {
        std::string candidate = regular.substr(0, dot) + "-Bold.ttf";
        if (std::filesystem::exists(candidate)) bold = std::move(candidate);
    }
    // The returned reference stays valid because std::map does not move its entries when others
    // are added.
    return known.emplace(regular, std::move(bold)).first->second;
}

std::string join(const std::vector<std::string>& lines) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

}  // namespace

std::shared_ptr<Font> Text::resolvedFont() const {
    // A font named by the label wins over the bold style. If it cannot be loaded, the choice falls
    // through to the bold or default font below.
    if (!font_.empty()) {
        std::string file = runtime().contentDir() + "/" + font_;
        // "fonts/Title" becomes "<content dir>/fonts/Title.ttf"; a name that already has an
        // extension is used as it is.
        if (std::filesystem::path(font_).extension().empty()) file += ".ttf";
        if (auto f = fontFromFile(file)) return f;
    }
    if (fontStyle_ == FontStyle::Bold) {
        if (auto display = Font::displayFont()) return display;
        return fontFromFile(boldVariant(Font::defaultPath()));
    }
    return Font::defaultFont();
}

std::vector<std::string> Text::linesAt(Font& font, float size, float width, float height, bool* fits) const {
    bool wrap = horizontalOverflow_ == HorizontalOverflow::Wrap;
    // A width of 0 means no wrapping, so a wrapped label in a collapsed rect passes at least 1
    // instead.
    auto lines = TextLayout::lines(font, text_, size, wrap ? std::max(width, 1.0f) : 0);
    bool ok = true;
    // Only unwrapped text is tested for width; with wrapping on, height alone decides whether it
    // fits. The 0.01 absorbs rounding.
    if (!wrap)
        for (const auto& l : lines) ok = ok && font.measure(l, size).x <= width + 0.01f;
    float lineH = font.lineHeight(size);
    if (lineH > 0) {
        // Whole lines only: a height of 40 with 16-unit lines has room for 2. The small addition
        // keeps an exact fit, such as 48 / 16, from rounding down to 2.
        auto room = static_cast<size_t>(std::max(0.0f, std::floor(height / lineH + 1e-3f)));
        if (lines.size() > room) {
            // Recorded before the lines are cut, so truncated text still counts as not fitting and
            // the size search goes on to smaller sizes.
            ok = false;
            if (verticalOverflow_ == VerticalOverflow::Truncate) lines.resize(room);
        }
    }
    if (fits) *fits = ok;
    return lines;
}

namespace {
float g_sizeScale = 1;
}

void Text::setSizeScale(float scale) {
    // Anything outside 1 to 4 resets the scale to 1 rather than being clamped, and NaN does too
    // because both comparisons fail.
    g_sizeScale = scale >= 1 && scale <= 4 ? scale : 1;
}
float Text::sizeScale() {
    return g_sizeScale;
}

// Without best fit or a scale above 1 this is just fontSize_. Otherwise it searches between a
// bottom and a top size, using linesAt as the test, and remembers the result with the inputs that
// led to it.
int Text::effectiveFontSize() const {
    const bool scaled = g_sizeScale > 1;
    if (!bestFit_ && !scaled) return fontSize_;
    auto font = resolvedFont();
    if (!font) return fontSize_;
    Rect r = getPixelAdjustedRect();
    // Anything that can change the result has to be in this key and in sameAs, or a stale size is
    // returned. The trailing 0 is the size itself, which sameAs leaves out.
    SizeMemo key{text_,    r.width,  r.height,    fontSize_,  minSize_,
                 maxSize_, bestFit_, g_sizeScale, font.get(), 0};
    // Labels are drawn every frame and rarely change; the search below is not free.
    if (key.sameAs(sizeMemo_)) return sizeMemo_.size;
    // Top is at least 1, which keeps the range of the next clamp valid; a minSize_ above top is
    // lowered to top.
    int top = std::clamp(bestFit_ && maxSize_ > 0 ? maxSize_ : fontSize_, 1, 4096);
    int bottom = bestFit_ ? std::clamp(minSize_, 1, top) : top;
    // Only the top grows. With fontSize_ 14, no best fit and a scale of 1.5, the search runs from
    // 14 to 21, so a full rect still gets 14.
    if (scaled)
        top = std::clamp(static_cast<int>(std::lround(static_cast<float>(top) * g_sizeScale)), bottom, 4096);
    auto fits = [&](int size) {
        bool ok = false;
        linesAt(*font, static_cast<float>(size), r.width, r.height, &ok);
        return ok;
    };
    // The largest size that fits; smaller text never needs more room, so halving finds it.
    int lo = bottom;
    if (fits(top)) {
        lo = top;
    } else {
        int hi = top;  // lo: the answer if nothing fits; hi: known not to fit
        // With bottom 10, top 40 and 23 the largest fit, the tries are 25, 17, 21, 23 and 24,
        // which leaves lo at 23.
        while (hi - lo > 1) {
            int mid = lo + (hi - lo) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid;
        }
    }
    key.size = lo;
    sizeMemo_ = std::move(key);
    return lo;
}

// Measured at fontSize_, as is preferredHeight, so best fit and the size scale do not affect
// either.
float Text::preferredWidth() const {
    auto font = resolvedFont();
    return font ? font->measure(text_, static_cast<float>(fontSize_)).x : 0;
}

float Text::preferredHeight() const {
    auto font = resolvedFont();
    if (!font || text_.empty()) return 0;
    bool wrap = horizontalOverflow_ == HorizontalOverflow::Wrap;
    auto size = static_cast<float>(fontSize_);
    auto lines =
        TextLayout::lines(*font, text_, size, wrap ? std::max(getPixelAdjustedRect().width, 1.0f) : 0);
    return font->lineHeight(size) * static_cast<float>(lines.size());
}

std::vector<std::string> Text::visibleLines() const {
    auto font = resolvedFont();
    if (!font) return {};
    Rect r = getPixelAdjustedRect();
    return linesAt(*font, static_cast<float>(effectiveFontSize()), r.width, r.height, nullptr);
}

void Text::populateMesh(UiMesh& mesh) {
    // Glyphs come from the font atlas when the text is drawn; a label has no mesh of its own.
    mesh.clear();
}

void Text::draw(const DrawContext& context) {
    if (text_.empty() || crossFadeAlpha_ <= 0) return;
    auto font = resolvedFont();
    if (!font) return;
    Rect world = rectTransform().worldRect();
    vec2 lo = context.apply(world.min()), hi = context.apply(world.max());
    float unit = transform().lossyScale().y * context.scale;
    float px = static_cast<float>(effectiveFontSize()) * unit;
    // Written as a negation so that a NaN size is rejected along with sizes under one pixel.
    if (!(px >= 1)) return;

    ScreenText t;
    t.text = text_;
    t.rect = ScreenRect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    t.size = px;
    t.color = drawColor();
    t.anchor = alignment_;
    t.wrap = horizontalOverflow_ == HorizontalOverflow::Wrap;
    t.font = font;
    if (verticalOverflow_ == VerticalOverflow::Truncate) {
        bool fits = true;
        // Lines are broken again at the pixel size against the screen rect, the same units the
        // text is drawn in.
        auto lines = linesAt(*font, px, t.rect.width, t.rect.height, &fits);
        if (lines.empty()) return;
        // Text that was broken or cut is passed on as ready-made lines with wrapping off, so it is
        // not broken a second time. A single line that fits keeps the original string.
        if (lines.size() > 1 || !fits) {
            t.text = join(lines);
            t.wrap = false;
        }
    }
    // Shadows are submitted before the label itself so that the text lands on top. Their offsets
    // are in rect units and need the same factor as the font size.
    for (Shadow* effect : getComponents<Shadow>()) {
        if (!effect->enabled()) continue;
        for (vec2 d : effect->offsets()) {
            ScreenText copy = t;
            copy.rect.x += d.x * unit;
            copy.rect.y += d.y * unit;
            Color ec = effect->effectColor();
            copy.color = Color(vec3(ec), ec.w * (effect->useGraphicAlpha() ? t.color.w : 1.0f));
            ScreenDraw::text(copy, context.layer, context.clip);
        }
    }
    ScreenDraw::text(t, context.layer, context.clip);
}

void Text::describe(Fields& f) {
    Graphic::describe(f);
    f.field("text", text_).field("fontSize", fontSize_).field("fontStyle", fontStyle_).field("font", font_);
    f.field("alignment", alignment_).field("horizontalOverflow", horizontalOverflow_);
    f.field("verticalOverflow", verticalOverflow_).field("bestFit", bestFit_).field("minSize", minSize_);
    f.field("maxSize", maxSize_);
    f.method("setText", &Text::setText);
}

}  // namespace engine::ui
