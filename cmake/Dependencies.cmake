# Every third-party library comes from the system (scripts/install-deps); nothing is vendored.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

add_library(vaultrun_thirdparty INTERFACE)
add_library(vaultrun::thirdparty ALIAS vaultrun_thirdparty)
# Third-party headers are SYSTEM so their warnings never fail our build.
target_include_directories(vaultrun_thirdparty SYSTEM INTERFACE /usr/include/stb ${BULLET_INCLUDE_DIRS})
target_link_libraries(vaultrun_thirdparty INTERFACE
  PkgConfig::SDL2 PkgConfig::EPOXY PkgConfig::BULLET PkgConfig::ENET PkgConfig::CURL
  glm::glm nlohmann_json::nlohmann_json Threads::Threads)
target_compile_definitions(vaultrun_thirdparty INTERFACE GLM_FORCE_XYZW_ONLY=0 GLM_ENABLE_EXPERIMENTAL)
