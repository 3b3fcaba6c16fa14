#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "TestDisplay.h"
#include "engine/render/GlRenderer.h"

using namespace engine;

// The shaders are written once for desktop GL 3.3 and GLES 3.0 (the mobile target). Mesa offers
// GLES 3 contexts too, so every program is compiled and linked on one here.
TEST(GlesShaders, EveryProgramBuildsOnAnEs3Context) {
    std::string why;
    if (!vaultrun_test::ensureDisplay(why)) GTEST_SKIP() << "no display: " << why;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* w = SDL_CreateWindow("es", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext ctx = w ? SDL_GL_CreateContext(w) : nullptr;
    if (!ctx) {
        if (w) SDL_DestroyWindow(w);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << "no GLES 3 context: " << SDL_GetError();
    }
    EXPECT_FALSE(epoxy_is_desktop_gl());
    {
        GlRenderer renderer;
        EXPECT_TRUE(renderer.ready()) << renderer.error();
    }
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_GL_ResetAttributes();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
