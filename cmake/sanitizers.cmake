# GALLERY_SANITIZE: the sanitizers every target of the project is built with,
# as one -fsanitize= list: "address,undefined" or "thread"; empty for none.
# Included from the top-level CMakeLists.txt before any target is defined, so
# the flags reach the libraries, programs, tests, emulator and benchmarks alike.
# A sanitizer report ends the process with a failure (no recovery), so a test
# whose program hits one fails instead of printing and passing.
set(GALLERY_SANITIZE "" CACHE STRING
  "Sanitizers for every target: address,undefined | thread | empty for none")

if(GALLERY_SANITIZE)
  string(REPLACE "," ";" gallery_sanitizers "${GALLERY_SANITIZE}")
  foreach(kind IN LISTS gallery_sanitizers)
    if(NOT kind MATCHES "^(address|undefined|leak|thread)$")
      message(FATAL_ERROR "GALLERY_SANITIZE: unknown sanitizer '${kind}'")
    endif()
  endforeach()
  if("thread" IN_LIST gallery_sanitizers AND
     ("address" IN_LIST gallery_sanitizers OR "leak" IN_LIST gallery_sanitizers))
    message(FATAL_ERROR "GALLERY_SANITIZE: thread cannot be combined with address or leak")
  endif()

  # Frame pointers keep the reports' stacks complete at any optimisation level.
  add_compile_options(-fsanitize=${GALLERY_SANITIZE} -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${GALLERY_SANITIZE})
  if("undefined" IN_LIST gallery_sanitizers)
    add_compile_options(-fno-sanitize-recover=undefined)
  endif()
  # GCC's manual warns that sanitizer instrumentation makes
  # -Wmaybe-uninitialized report false positives (it does, inside
  # libstdc++'s <regex> and std::function); the uninstrumented builds keep
  # that warning, here it would only stop -Werror.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
  message(STATUS "Sanitizers: ${GALLERY_SANITIZE}")
endif()
