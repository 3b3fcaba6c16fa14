// The server's default finish line is where the online course puts it: a course edited without the
// build following would let the server refuse every honest finish, or accept early ones.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "OnlineCourse.h"
#include "game/course/builder/CourseBuilder.h"

namespace {

// The z of the finish line's instance anywhere in a built scene; NAN when it has none.
double finishZ(const course::ojson& objects) {
    for (const auto& o : objects) {
        if (o.value("template", "") == "templates/course/FinishLine") return o["position"][2].get<double>();
        if (o.contains("children"))
            if (double z = finishZ(o["children"]); !std::isnan(z)) return z;
    }
    return NAN;
}

}  // namespace

TEST(OnlineFinish, TheServerDefaultIsTheFinishLineTheOnlineCourseBuilds) {
    std::ifstream in(std::string(VAULTRUN_CONTENT_DIR) + "/courses/Multi.json");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json description = nlohmann::json::parse(text.str(), nullptr, false);
    ASSERT_FALSE(description.is_discarded());
    course::ojson scene;
    std::string error;
    ASSERT_TRUE(course::CourseBuilder::build(description, scene, error)) << error;
    double z = finishZ(scene["objects"]);
    ASSERT_FALSE(std::isnan(z)) << "the online course builds no finish line";
    EXPECT_DOUBLE_EQ(kOnlineFinishZ, z);
}
