# Expat, libpng and zlib: Debian's packages natively, a static cross-built prefix
# (scripts/build-mingw-deps.sh) on the Windows build.

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
if(WIN32)
  find_package(expat CONFIG REQUIRED)   # its target defines XML_STATIC
  if(NOT TARGET EXPAT::EXPAT)
    add_library(EXPAT::EXPAT ALIAS expat::expat)
  endif()
else()
  find_package(EXPAT REQUIRED)
endif()

if(QUARVEL_BUILD_TESTS)
  # GoogleTest from Debian's source package, built with the project's own compiler
  # so the same suites run natively, under sanitizers and under wine.
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/_googletest EXCLUDE_FROM_ALL SYSTEM)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest ALIAS gtest)
    add_library(GTest::gtest_main ALIAS gtest_main)
    add_library(GTest::gmock ALIAS gmock)
  endif()
  include(GoogleTest)
endif()

if(QUARVEL_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
