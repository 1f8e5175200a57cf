# Installs the build tree at BUILD_DIR into a fresh staging directory
# STAGING_DIR (DESTDIR), with the prefix /usr of a distribution package.
#   cmake -DBUILD_DIR=... -DSTAGING_DIR=... -P install_into_staging.cmake
file(REMOVE_RECURSE ${STAGING_DIR})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGING_DIR}
          ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install into ${STAGING_DIR} failed: ${result}")
endif()
