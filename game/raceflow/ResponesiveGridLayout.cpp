/*
 * Chooses a grid's column count from the screen's height divided by its width. onEnable reads the
 * screen, logs its shape and passes the grid's present count to columnsFor as the fallback.
 */
#include "game/raceflow/ResponesiveGridLayout.h"

#include <cstdio>
#include <string>

#include "engine/core/Fields.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/ui/GridLayout.h"

namespace {
std::string number(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.15g", v);
    return text;
}
}  // namespace

void ResponesiveGridLayout::Data::describe(engine::Fields& f) {
    f.field("ratio", ratio).field("col", col);
}

void ResponesiveGridLayout::describe(engine::Fields& f) {
    f.field("grid", grid).field("datas", datas);
}

int ResponesiveGridLayout::columnsFor(const std::vector<Data>& datas, double w, double h, int current) {
    double ratio = h / w;
    // Entries must be in rising order of ratio. The first one only gives a lower bound, so its
    // `col` is not used. With ratios 0, 1.5, 2 and columns 1, 2, 3, a 1080 x 1920 screen has ratio
    // 1.78, lies in the last range and gets 3.
    for (size_t i = 1; i < datas.size(); ++i)
        if (ratio > datas[i - 1].ratio && ratio <= datas[i].ratio) current = datas[i].col;
    return current;
}

void ResponesiveGridLayout::onEnable() {
    double w = engine::Screen::width();
    double h = engine::Screen::height();
    engine::Log::info("Screen size: " + number(w) + ":" + number(h) + "--" + number(h / w));
    if (!grid) return;
    int columns = columnsFor(datas, w, h, grid->constraintCount());
    if (columns != grid->constraintCount()) grid->setConstraintCount(columns);
}
