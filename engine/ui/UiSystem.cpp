#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/ScreenDraw.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

// Sibling indices from the root down: hierarchy order is the order of these paths.
std::vector<int> hierarchyPath(const SceneObject& o) {
    std::vector<int> path;
    const Transform* t = &o.transform();
    for (; t->parent(); t = t->parent()) path.push_back(t->siblingIndex());
    path.push_back(t->sceneObject().rootIndex());
    std::reverse(path.begin(), path.end());
    return path;
}

int layerFor(int sortingOrder) {
    // Canvases stay below the immediate-mode text layer.
    constexpr int limit = ScreenDrawList::kTextLayer / 2;
    return std::clamp(sortingOrder, -limit, limit);
}

bool passesFilters(const Graphic& g, vec2 p) {
    for (const Transform* t = &g.transform(); t; t = t->parent()) {
        for (const auto& c : t->sceneObject().components()) {
            if (c->isDestroyed() || !c->enabled()) continue;
            if (auto* filter = dynamic_cast<IRaycastFilter*>(c.get());
                filter && !filter->isRaycastLocationValid(p))
                return false;
        }
    }
    return true;
}

template <class T>
void addOnce(std::vector<Ref<T>>& list, T& item) {
    for (const auto& r : list)
        if (r.get() == &item) return;
    list.emplace_back(&item);
}

template <class T>
void removeWithDead(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&item](const Ref<T>& r) { return !r || r.get() == &item; });
}

}  // namespace

UiSystem* UiSystem::current() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? &rt->system<UiSystem>() : nullptr;
}

void UiSystem::registerCanvas(Canvas& canvas) {
    std::erase_if(canvases_, [](const Ref<Canvas>& r) { return !r; });
    addOnce(canvases_, canvas);
    layoutDirty_ = true;
}

void UiSystem::unregisterCanvas(Canvas& canvas) {
    removeWithDead(canvases_, canvas);
    layoutDirty_ = true;
}

std::vector<Canvas*> UiSystem::canvases() const {
    struct Keyed {
        Canvas* canvas;
        std::vector<int> path;
    };
    std::vector<Keyed> list;
    for (const auto& r : canvases_) {
        Canvas* c = r.get();
        if (!c || !c->isActiveAndEnabled() || !c->sortsOnItsOwn()) continue;
        list.push_back({c, hierarchyPath(c->sceneObject())});
    }
    std::stable_sort(list.begin(), list.end(), [](const Keyed& a, const Keyed& b) {
        if (a.canvas->sortingOrder() != b.canvas->sortingOrder())
            return a.canvas->sortingOrder() < b.canvas->sortingOrder();
        return a.path < b.path;
    });
    std::vector<Canvas*> out;
    for (auto& k : list) out.push_back(k.canvas);
    return out;
}

void UiSystem::markLayoutDirty(const SceneObject* changed) {
    // Past a screenful of changes one walk of everything is cheaper than many small ones.
    constexpr size_t kMostSubtrees = 64;
    if (!changed || changed_.size() >= kMostSubtrees) {
        layoutDirty_ = true;
        changed_.clear();
    } else if (!layoutDirty_ && (changed_.empty() || changed_.back().get() != changed)) {
        changed_.emplace_back(const_cast<SceneObject*>(changed));
    }
}

void UiSystem::markLayoutDirty(const Runtime& runtime, const SceneObject* changed) {
    if (auto* ui = runtime.findSystem<UiSystem>()) ui->markLayoutDirty(changed);
}

bool UiSystem::layoutPending() const {
    return !changed_.empty() || wholeLayoutPending();
}

bool UiSystem::wholeLayoutPending() const {
    if (layoutDirty_ || runtime_.structureChanges() != laidOutStructure_ ||
        Screen::width() != laidOutWidth_ || Screen::height() != laidOutHeight_)
        return true;
    // A grid puts back a child its Transform moved; nothing else in a pass undoes a direct move.
    for (const auto& r : grids_)
        if (GridLayout* g = r.get(); g && g->isActiveAndEnabled())
            for (const RectTransform* child : g->rectChildren())
                if (child->movedSinceSync()) return true;
    return false;
}

void UiSystem::updateLayout() {
    if (wholeLayoutPending()) {
        forceLayout();
        return;
    }
    // The screen is as before; a root canvas moved by its Transform still goes back over it.
    // The roots are those of the last whole pass: making, enabling or re-parenting a canvas lays out
    // the whole UI again.
    for (const auto& r : laidOutRoots_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) c->applyPlacementIfMoved();
    if (!changed_.empty()) layoutChangedSubtrees();
}

namespace {
bool hasEnabledGrid(const SceneObject& o) {
    for (const GridLayout* g : o.getComponents<GridLayout>())
        if (g->enabled()) return true;
    return false;
}
}  // namespace

// A change reaches only the changed element's subtree: children sit against its rect, nothing sits
// against its siblings' or parent's, and only a grid places its cells again.
void UiSystem::layoutChangedSubtrees() {
    std::vector<Transform*> starts;
    for (const auto& ref : changed_) {
        SceneObject* o = ref.get();
        if (!o || !o->activeInHierarchy()) continue;
        Transform* t = &o->transform();
        if (Transform* p = t->parent(); p && hasEnabledGrid(p->sceneObject())) t = p;
        starts.push_back(t);
    }
    for (size_t i = 0; i < starts.size(); ++i) {
        Transform* t = starts[i];
        bool covered = false;
        for (size_t j = 0; j < starts.size() && !covered; ++j)
            covered = j < i ? t->isChildOf(starts[j]) : j > i && starts[j] != t && t->isChildOf(starts[j]);
        if (covered) continue;
        // Only trees under an enabled root canvas are laid out.
        Canvas* root = nullptr;
        for (Transform* a = t; a; a = a->parent())
            if (auto* c = a->sceneObject().getComponent<Canvas>()) root = c;
        if (!root || !root->isActiveAndEnabled()) continue;
        if (&root->transform() == t) {
            layoutSubtree(*t, nullptr);
            continue;
        }
        const RectTransform* parent = t->parent()->sceneObject().getComponent<RectTransform>();
        const Rect parentRect = parent ? parent->rect() : Rect{};
        layoutSubtree(*t, &parentRect);
    }
    // What the walks set themselves (grid cells) is laid out already.
    changed_.clear();
}

void UiSystem::forceLayout() {
    // Root canvases lay out their own trees only, so they need no drawing order here.
    const std::vector<Ref<Canvas>> roots = canvases_;
    laidOutRoots_.clear();
    for (const auto& r : roots)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled() && c->isRootCanvas()) {
            layoutSubtree(c->transform(), nullptr);
            laidOutRoots_.push_back(r);
        }
    // What the pass itself set (grid cells, canvas placement) is laid out already.
    std::erase_if(grids_, [](const Ref<GridLayout>& g) { return !g; });
    layoutDirty_ = false;
    changed_.clear();
    laidOutStructure_ = runtime_.structureChanges();
    laidOutWidth_ = Screen::width();
    laidOutHeight_ = Screen::height();
}

void UiSystem::registerGrid(GridLayout& grid) {
    addOnce(grids_, grid);
    layoutDirty_ = true;
}

void UiSystem::unregisterGrid(GridLayout& grid) {
    removeWithDead(grids_, grid);
    layoutDirty_ = true;
}

// Parents are placed before their children, so each child is placed against the rect its parent
// has now; passing that rect down saves working it out again for every child.
void UiSystem::layoutSubtree(Transform& t, const Rect* parentRect) const {
    SceneObject& o = t.sceneObject();
    if (!o.activeInHierarchy()) return;
    Rect own{};
    if (!parentRect) {
        Canvas& canvas = *o.getComponent<Canvas>();
        canvas.applyPlacement();
        own = RectTransform::of(o).rect();
    } else if (auto* r = o.getComponent<RectTransform>()) {
        r->syncTransform(*parentRect);
        own = r->rectIn(*parentRect);
    }
    for (GridLayout* g : o.getComponents<GridLayout>())
        if (g->enabled()) g->layout();
    for (Selectable* s : o.getComponents<Selectable>()) s->updateVisualState();
    // Layout moves rects but never re-parents, so the children can be walked in place.
    const auto& children = t.children();
    for (size_t i = 0; i < children.size(); ++i) layoutSubtree(*children[i], &own);
}

void UiSystem::collect(Transform& t, Canvas& canvas, const DrawContext& context,
                       std::vector<UiElement>& out) const {
    SceneObject& o = t.sceneObject();
    if (!o.activeInHierarchy()) return;
    if (auto* nested = o.getComponent<Canvas>(); nested && nested != &canvas) {
        // A switched-off canvas hides what it holds; an overriding one draws as its own group.
        if (!nested->enabled() || nested->overrideSorting()) return;
    }
    DrawContext ctx = context;
    for (Selectable* s : o.getComponents<Selectable>()) {
        float k = s->isActiveAndEnabled() ? s->currentScale() : 1.0f;
        if (k == 1.0f) continue;
        vec2 centre = RectTransform::of(o).worldRect().center();
        ctx.offset = centre * (1 - k) * ctx.scale + ctx.offset;
        ctx.scale *= k;
    }
    for (Graphic* g : o.getComponents<Graphic>())
        if (g->enabled()) out.push_back({g, &canvas, ctx});
    for (Transform* c : t.children()) collect(*c, canvas, ctx, out);
}

std::vector<UiElement> UiSystem::elements() const {
    std::vector<UiElement> out;
    for (Canvas* c : canvases()) {
        DrawContext ctx;
        ctx.layer = layerFor(c->sortingOrder());
        collect(c->transform(), *c, ctx, out);
    }
    return out;
}

std::vector<Graphic*> UiSystem::raycastAll(vec2 screenPoint) const {
    std::vector<Graphic*> hits;
    auto list = elements();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget() || !g->raycastHit(screenPoint)) continue;
        if (passesFilters(*g, screenPoint)) hits.push_back(g);
    }
    return hits;
}

Graphic* UiSystem::raycast(vec2 screenPoint) const {
    auto list = elements();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        Graphic* g = it->graphic;
        if (g->raycastTarget() && g->raycastHit(screenPoint) && passesFilters(*g, screenPoint)) return g;
    }
    return nullptr;
}

bool UiSystem::isPointerOverUi() const {
    return raycast(runtime_.input().pointerPosition()) != nullptr;
}

void UiSystem::draw() const {
    for (const auto& e : elements()) e.graphic->draw(e.context);
}

void UiSystem::routeInput() {
    updateLayout();
    router_.route(*this, runtime_.input());
}

void UiSystem::layoutUi() {
    updateLayout();
}

void UiSystem::render() {
    RenderWorld& world = runtime_.system<RenderWorld>();
    if (world.framesRead()) {
        draw();
        return;
    }
    // Headless: the graphics are submitted only if something reads the list this frame.
    world.screenDraw().fillWhenRead(runtime_.timeState().frameCount, [this] {
        Runtime* before = Runtime::currentOrNull();
        runtime_.makeCurrent();
        draw();
        if (before) before->makeCurrent();
    });
}

void UiSystem::sceneWillUnload() {
    router_.reset();
}

}  // namespace engine::ui
