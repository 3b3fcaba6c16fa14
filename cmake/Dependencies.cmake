# Every third-party library comes from the system (scripts/install-deps); nothing is vendored. Each
# gets a target of its own, so a folder links only the libraries it uses.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)
pkg_check_modules(HIREDIS REQUIRED IMPORTED_TARGET hiredis)
find_package(glm REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)

# What every folder of ours uses: maths, JSON, threads, our include root.
add_library(vaultrun_base INTERFACE)
add_library(vaultrun::base ALIAS vaultrun_base)
target_link_libraries(vaultrun_base INTERFACE glm::glm nlohmann_json::nlohmann_json Threads::Threads)
target_compile_definitions(vaultrun_base INTERFACE GLM_FORCE_XYZW_ONLY=0 GLM_ENABLE_EXPERIMENTAL)

# Third-party headers are SYSTEM so their warnings never fail our build.
add_library(vaultrun_bullet INTERFACE)
target_include_directories(vaultrun_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(vaultrun_bullet INTERFACE PkgConfig::BULLET)
add_library(vaultrun_stb INTERFACE)
find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
target_include_directories(vaultrun_stb SYSTEM INTERFACE ${STB_INCLUDE_DIR})
