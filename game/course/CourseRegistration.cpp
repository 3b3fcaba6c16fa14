/*
 * Enters the course's component types into the engine's global registry, pairing each class with a
 * text name. FinishPlatformStandIn is not in this list; its own source file uses
 * VAULTRUN_COMPONENT instead.
 */
#include "game/course/CourseRegistration.h"

#include "engine/core/ComponentRegistry.h"
#include "game/course/BoosterSc.h"
#include "game/course/BuffJump.h"
#include "game/course/CrateSc.h"
#include "game/course/EndlessLauncher.h"
#include "game/course/EndlessRun.h"
#include "game/course/FinishLineSc.h"
#include "game/course/GameOver.h"
#include "game/course/GlassSc.h"
#include "game/course/MovingObstacleSc.h"
#include "game/course/NearFinishSc.h"
#include "game/course/RaceAutopilot.h"

// The names are plain literals, so renaming a class leaves its registered name as it was until the
// string is changed too.
void registerCourseTypes() {
    auto& components = ::engine::ComponentRegistry::global();
    components.add<BoosterSc>("BoosterSc");
    components.add<BuffJump>("BuffJump");
    components.add<CrateSc>("CrateSc");
    components.add<EndlessLauncher>("EndlessLauncher");
    components.add<EndlessRun>("EndlessRun");
    components.add<FinishLineSc>("FinishLineSc");
    components.add<GameOver>("GameOver");
    components.add<GlassSc>("GlassSc");
    components.add<MovingObstacleSc>("MovingObstacleSc");
    components.add<NearFinishSc>("NearFinishSc");
    components.add<RaceAutopilot>("RaceAutopilot");
}
