#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

// A test-only component for scenario fixtures: fields of the common kinds, methods that log at each
// level, and a record of what the input looked like in each of its ticks.
class ScenarioProbe : public engine::Component {
public:
    int count = 0;
    float speed = 1;
    std::string label;
    engine::vec3 offset{0};
    bool flag = false;
    engine::Ref<engine::SceneObject> target;
    std::vector<int> marks;
    std::string watchKey = "K";

    // What onUpdate saw.
    int updates = 0;
    int presses = 0;
    int releases = 0;
    bool held = false;
    engine::vec2 pointerAt{0};
    int keyDowns = 0;
    int keyUps = 0;
    bool keyHeld = false;
    bool padAHeld = false;  // the pad's A button
    float padLeftX = 0;
    bool padConnected = false;

    void describe(engine::Fields& f) override;
    void onUpdate() override;

    void Bump() { ++count; }
    void Add(int n) { count += n; }
    void Aim(engine::Ref<engine::SceneObject> at) { target = at; }
    void Say(std::string text);
    void Warn(std::string text);
    void Fail(std::string text);
    void Explode();
    void Roll();  // count = a random number of the runtime's generator
};
