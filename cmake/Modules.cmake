# One static library per engine and game folder. Each names the folders it may use; an #include of any
# other folder fails the build (cmake/CheckIncludes.cmake runs before the folder compiles).
#
#   vaultrun_module(<folder> [USES <folder>...] [LIBS <third-party target>...])
#
# <folder> is "engine/physics", "game/racer" and so on; the target is vaultrun_engine_physics. A folder
# may include itself, what it USES, and what those use in turn.
function(vaultrun_module folder)
  cmake_parse_arguments(M "" "" "USES;LIBS" ${ARGN})
  string(REPLACE "/" "_" target "vaultrun_${folder}")
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)

  set(allowed ${folder})
  set(deps "")
  foreach(use ${M_USES})
    get_property(closure GLOBAL PROPERTY vaultrun_closure_${use})
    if(NOT DEFINED closure OR closure STREQUAL "")
      message(FATAL_ERROR "${folder} uses ${use}, which is not declared before it")
    endif()
    list(APPEND allowed ${closure})
    string(REPLACE "/" "_" dep "vaultrun_${use}")
    list(APPEND deps ${dep})
  endforeach()
  list(REMOVE_DUPLICATES allowed)
  set_property(GLOBAL PROPERTY vaultrun_closure_${folder} ${allowed})

  set(list_file ${CMAKE_BINARY_DIR}/layers/${target}.files)
  set(stamp ${CMAKE_BINARY_DIR}/layers/${target}.ok)
  string(REPLACE ";" "\n" file_lines "${srcs};${headers}")
  file(WRITE ${list_file} "${file_lines}\n")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DFOLDER=${folder} "-DALLOWED=${allowed}" -DFILES=${list_file}
            -DSTAMP=${stamp} -P ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    DEPENDS ${srcs} ${headers} ${CMAKE_SOURCE_DIR}/cmake/CheckIncludes.cmake
    COMMENT "Checking the includes of ${folder}" VERBATIM)
  add_custom_target(${target}_layers DEPENDS ${stamp})

  add_library(${target} STATIC ${srcs})
  add_dependencies(${target} ${target}_layers)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${deps} ${M_LIBS} vaultrun::base)
  vaultrun_warnings(${target})
endfunction()
