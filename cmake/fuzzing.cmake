# GALLERY_FUZZ: builds the libFuzzer targets in fuzz/ (clang only). Combine
# with GALLERY_SANITIZE=address,undefined so that a read past the input or an
# undefined operation stops the fuzzer with a report.
option(GALLERY_FUZZ "Build the libFuzzer targets in fuzz/ (needs clang)" OFF)

if(GALLERY_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "GALLERY_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
