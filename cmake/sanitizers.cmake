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

  # Leak checks: every program keeps Mesa's DRI driver loaded to its end, so
  # that what the driver leaves is named and suppressed like any other
  # library's (sanitizers/keep_gl_driver_loaded.cpp says why).
  if("address" IN_LIST gallery_sanitizers OR "leak" IN_LIST gallery_sanitizers)
    find_library(GALLERY_GL_DRIVER NAMES swrast_dri.so PATH_SUFFIXES dri
      DOC "Mesa's software DRI driver, which leak-checked programs keep loaded")
    if(NOT GALLERY_GL_DRIVER)
      message(FATAL_ERROR "GALLERY_SANITIZE: Mesa's swrast_dri.so not found "
        "(Debian: libgl1-mesa-dri; or set GALLERY_GL_DRIVER to its path): the leak "
        "check needs it to name what Mesa leaves")
    endif()
    add_library(keep_gl_driver_loaded OBJECT
      ${CMAKE_CURRENT_LIST_DIR}/../sanitizers/keep_gl_driver_loaded.cpp)
    target_compile_definitions(keep_gl_driver_loaded PRIVATE
      GALLERY_GL_DRIVER="${GALLERY_GL_DRIVER}")
    target_link_libraries(keep_gl_driver_loaded PUBLIC ${CMAKE_DL_LIBS})
    link_libraries("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:keep_gl_driver_loaded>")
    message(STATUS "Sanitizers: programs keep ${GALLERY_GL_DRIVER} loaded")
  endif()
endif()
