# Address and undefined-behaviour sanitizers for the whole tree (VAULTRUN_SANITIZE).
if(VAULTRUN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  add_library(vaultrun_leak_suppressions OBJECT ${CMAKE_CURRENT_LIST_DIR}/sanitizer/LeakSuppressions.cpp)
endif()

# Every executable calls this: in a sanitizer build it carries the leak checker's suppressions, so a
# test that starts the game as a child process sees the same verdict as one run by hand.
function(vaultrun_executable target)
  if(VAULTRUN_SANITIZE)
    target_link_libraries(${target} PRIVATE vaultrun_leak_suppressions)
  endif()
endfunction()
