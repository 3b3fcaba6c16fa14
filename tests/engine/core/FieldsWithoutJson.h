#pragma once
// A component whose fields are described in a translation unit without the JSON library
// (FieldsWithoutJson.cpp); FieldsWithoutJsonTest.cpp reads and writes them as JSON.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace fieldstest {

enum class Mood { Calm = 0, Busy = 2 };

struct Leg {
    float length = 1;
    std::string name = "leg";
    void describe(engine::Fields& f);
};

// Every built-in field kind, and a method with arguments.
class AllKinds : public engine::Component {
public:
    bool flag = false;
    int count = 3;
    unsigned char small = 7;
    long long big = -5;
    float ratio = 0.5f;
    double precise = 0.25;
    Mood mood = Mood::Calm;
    std::string label = "x";
    engine::vec2 size{1, 2};
    engine::vec3 offset{0, 1, 0};
    engine::Color tint{1, 0, 0, 1};
    engine::quat turn{1, 0, 0, 0};
    engine::TemplateRef spawn;
    engine::Ref<engine::SceneObject> friendObject;
    engine::Ref<engine::Transform> friendTransform;
    std::vector<int> numbers{1, 2};
    std::vector<Leg> legs{Leg{}};
    std::vector<std::string> calls;

    void describe(engine::Fields& f) override;
    void Note(std::string text, int times);
};

}  // namespace fieldstest
