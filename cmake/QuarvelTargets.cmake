# Conventions shared by every folder of the tree.

# The project's warnings, an interface target that every target of the tree links. The
# presets (and so CI) turn them into errors; a plain configure leaves them warnings.
option(QUARVEL_WARNINGS_AS_ERRORS "Treat the project's warnings as errors" OFF)
add_library(quarvel_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(quarvel_warnings INTERFACE
    $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
      -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough>
    $<$<AND:$<BOOL:${QUARVEL_WARNINGS_AS_ERRORS}>,$<COMPILE_LANGUAGE:C,CXX>>:-Werror>)
endif()

# A static library of the given sources of the calling folder, with the tree root on the
# include path: for the folders whose sources make more than one target.
#   quarvel_library(<name> <source>...)
function(quarvel_library name)
  list(TRANSFORM ARGN PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE _sources)
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE quarvel_warnings)
endfunction()

# A static library made of every .cpp in the calling folder, plus win32/*.cpp or
# posix/*.cpp by platform, less the files named after EXCLUDE (those another target of
# the folder builds). The tree root is on the include path.
#   quarvel_folder_library(<name> [EXCLUDE <source>...])
function(quarvel_folder_library name)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "EXCLUDE")
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    file(GLOB _platform CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/win32/*.cpp)
  else()
    file(GLOB _platform CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/posix/*.cpp)
  endif()
  list(APPEND _sources ${_platform})
  foreach(_excluded IN LISTS _arg_EXCLUDE)
    list(REMOVE_ITEM _sources ${CMAKE_CURRENT_SOURCE_DIR}/${_excluded})
  endforeach()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE quarvel_warnings)
endfunction()

# One GoogleTest executable made of every .cpp in the calling tests folder.
# Extra arguments are the libraries under test.
function(quarvel_test_suite name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARGN} quarvel_test_support GTest::gtest_main quarvel_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  # QUARVEL_TEST_FIXTURES: what every test needs set up first (the Windows tests' wine session).
  set(_properties TIMEOUT 600)
  if(QUARVEL_TEST_FIXTURES)
    list(APPEND _properties FIXTURES_REQUIRED ${QUARVEL_TEST_FIXTURES})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 300
    PROPERTIES ${_properties})
endfunction()
