#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine::ui {
class GridLayout;
}

// Picks the grid's fixed column count from the screen's shape each time it is switched on: the entry
// whose ratio range (above the previous entry's ratio, up to its own) holds height / width.
class ResponesiveGridLayout : public engine::Component {
public:
    struct Data {
        float ratio = 0;  // upper bound of height / width
        int col = 1;
        void describe(engine::Fields& f);
    };

    std::vector<Data> datas;

    // The column count for a screen of w x h; `current` when no range holds its ratio.
    static int columnsFor(const std::vector<Data>& datas, double w, double h, int current);

    void describe(engine::Fields& f) override;
    void onEnable() override;

private:
    engine::Ref<engine::ui::GridLayout> grid;
};
