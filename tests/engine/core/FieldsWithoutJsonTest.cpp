// Fields described without the JSON library (FieldsWithoutJson.cpp) are read and written as scene
// data exactly as the JSON codecs do it.
#include <gtest/gtest.h>

#include "FieldsWithoutJson.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Runtime.h"

using namespace engine;
using fieldstest::AllKinds;

TEST(FieldsWithoutJson, WritesEveryBuiltInKindAsTheCodecsDo) {
    Runtime rt;
    SceneObject* o = rt.createObject("Holder");
    auto* c = o->addComponent<AllKinds>();
    // One reference is set and the other left empty, so both written forms appear: the object's
    // name and null.
    c->friendObject = Ref<SceneObject>(rt.createObject("Pal"));
    Fields w = Fields::writer(c);
    c->describe(w);
    const json& out = w.output();
    // The enum is written as its number, and the rotation as three Euler angles, not four
    // quaternion parts, so the identity becomes three zeros.
    EXPECT_EQ(out, json::parse(R"({"flag": false, "count": 3, "small": 7, "big": -5, "ratio": 0.5,
        "precise": 0.25, "mood": 0, "label": "x", "size": [1.0, 2.0], "offset": [0.0, 1.0, 0.0],
        "tint": [1.0, 0.0, 0.0, 1.0], "turn": [0.0, 0.0, 0.0], "spawn": null, "friendObject": "Pal",
        "friendTransform": null, "numbers": [1, 2], "legs": [{"length": 1.0, "name": "leg"}]})"));
    // JSON comparison treats equal numbers of different kinds as equal, so the test above can't
    // tell signed, unsigned and floating apart; the stored kind is checked on its own.
    EXPECT_TRUE(out["small"].is_number_unsigned());
    EXPECT_TRUE(out["big"].is_number_integer());
    // The codecs are called directly here, to show that a field and a bare codec give the same
    // result.
    EXPECT_EQ(FieldCodec<std::vector<int>>::write(c->numbers), out["numbers"]);
    EXPECT_EQ(FieldCodec<quat>::write(c->turn), out["turn"]);
    EXPECT_STREQ(FieldCodec<fieldstest::Mood>::kind(), "enum");

    Fields l = Fields::lister(c);
    c->describe(l);
    std::vector<std::string> kinds;
    for (const auto& e : l.entries()) kinds.push_back(e.kind);
    // Kinds are coarser than C++ types: int, unsigned char and long long are all "int", float and
    // double both "float".
    EXPECT_EQ(kinds, (std::vector<std::string>{"bool", "int", "int", "int", "float", "float", "enum", "string",
                                               "vec2", "vec3", "vec4", "rotation", "template", "ref", "ref",
                                               "list", "list"}));
}

TEST(FieldsWithoutJson, ReadsEveryBuiltInKindAndReportsFaultsByName) {
    Runtime rt;
    SceneObject* pal = rt.createObject("Pal");
    auto* c = rt.createObject("Holder")->addComponent<AllKinds>();
    // Reading is lenient in places: 1 counts as true, 4.9 is cut to 4, and a vector given as an
    // object changes only the parts it names, so size keeps its default x of 1.
    json in = json::parse(R"({"flag": 1, "count": 4.9, "small": 300, "big": 12, "ratio": 2, "precise": 0.125,
        "mood": 2, "label": "y", "size": {"y": 5}, "offset": [1, 2, 3], "tint": [0, 1, 0, 0.5],
        "turn": [0, 90, 0], "friendObject": "Pal", "friendTransform": "Pal", "numbers": [7],
        "legs": [{"length": 2}, {"name": "b"}], "unknown": true})");
    Fields r = Fields::reader(in, c, nullptr);
    c->describe(r);
    EXPECT_TRUE(r.errors().empty()) << r.errors().front();
    EXPECT_TRUE(c->flag);
    EXPECT_EQ(c->count, 4);
    // 300 doesn't fit and wraps like a cast: 300 - 256 = 44.
    EXPECT_EQ(c->small, static_cast<unsigned char>(300));
    EXPECT_EQ(c->big, 12);
    EXPECT_FLOAT_EQ(c->ratio, 2);
    EXPECT_DOUBLE_EQ(c->precise, 0.125);
    EXPECT_EQ(c->mood, fieldstest::Mood::Busy);
    EXPECT_EQ(c->label, "y");
    EXPECT_EQ(c->size, vec2(1, 5));
    EXPECT_EQ(c->offset, vec3(1, 2, 3));
    EXPECT_EQ(c->tint, Color(0, 1, 0, 0.5f));
    // The data holds degrees and the field a quaternion; going there and back costs some
    // precision, hence the tolerance.
    EXPECT_NEAR(eulerFromQuat(c->turn).y, 90, 1e-3);
    EXPECT_EQ(c->friendObject.get(), pal);
    // A component reference is also given by the name of its object.
    EXPECT_EQ(c->friendTransform.get(), &pal->transform());
    // A list in the data replaces the default {1, 2} as a whole instead of being appended.
    EXPECT_EQ(c->numbers, std::vector<int>{7});
    ASSERT_EQ(c->legs.size(), 2u);
    EXPECT_FLOAT_EQ(c->legs[0].length, 2);
    EXPECT_EQ(c->legs[1].name, "b");
    // Of the 17 described fields only "spawn" is absent from the data, which leaves 16. The
    // unknown key raises no error in the reader; it only shows by not being among the consumed
    // ones.
    EXPECT_EQ(r.consumed().size(), 16u);  // every key but "unknown"

    // One faulty field doesn't end the reading: each is reported by name, with the index for list
    // elements. "size" comes last in the data but third in the errors, because describe() sets the
    // order. Inside a list element an unknown key is an error.
    const json faulty = json::parse(R"({"count": "many", "mood": 1.5, "numbers": [1, "x"],
        "legs": [{"length": 1, "colour": 2}], "size": [1]})");
    Fields bad = Fields::reader(faulty, c, nullptr);
    c->describe(bad);
    EXPECT_EQ(bad.errors(), (std::vector<std::string>{"count: expected a number", "mood: expected an integer",
                                                      "size: expected 2 numbers", "numbers: [1] expected a number",
                                                      "legs: [0] unknown field 'colour'"}));
}

TEST(FieldsWithoutJson, MethodsTakeTheirArgumentsFromAListOrOneValue) {
    Runtime rt;
    auto* c = rt.createObject("Holder")->addComponent<AllKinds>();
    Fields l = Fields::lister(c);
    c->describe(l);
    const FieldMethod* note = l.findMethod("Note");
    ASSERT_TRUE(note);
    EXPECT_EQ(note->arity, 2);
    std::string error;
    EXPECT_TRUE(note->invoke(*c, json::array({"hi", 2}), nullptr, error)) << error;
    // A value that isn't a list stands for a single argument, which is one too few for Note.
    EXPECT_FALSE(note->invoke(*c, json("alone"), nullptr, error));
    EXPECT_EQ(error, "expects 2 argument(s)");
    // The conversion of the second argument fails before the method is called, so the calls
    // checked below hold just the two entries of the successful one.
    EXPECT_FALSE(note->invoke(*c, json::array({"hi", "two"}), nullptr, error));
    EXPECT_EQ(error, "expected a number");
    EXPECT_EQ(c->calls, (std::vector<std::string>{"hi", "hi"}));
}
