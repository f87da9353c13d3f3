# Conventions shared by every folder of the tree.

# The project's warnings, an interface target that every target of the tree links. The
# presets (and so CI) turn them into errors; a plain configure leaves them warnings.
option(QUARVEL_WARNINGS_AS_ERRORS "Treat the project's warnings as errors" OFF)
add_library(quarvel_warnings INTERFACE)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  target_compile_options(quarvel_warnings INTERFACE
    $<$<COMPILE_LANGUAGE:C,CXX>:-Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align
      -Woverloaded-virtual -Wnull-dereference -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough -Wconversion -Wsign-conversion>
    $<$<AND:$<BOOL:${QUARVEL_WARNINGS_AS_ERRORS}>,$<COMPILE_LANGUAGE:C,CXX>>:-Werror>)
endif()

# Include paths. Code names a header by its place in the tree ("folder/File.h"), but the
# tree root is on no include path, since then every target would see every header. Each
# target offers its headers in a folder of its own in the build tree, include/<target>/,
# which mirrors the tree with one forwarding header per offered header: a target finds the
# headers of itself and of what it links, and a header of a library it does not link is
# not found. The forwarding header includes the header by its path in the tree, so
# diagnostics, __FILE__ and debuggers name the tree's file.
#   quarvel_offer_headers(<target> <PUBLIC|PRIVATE|INTERFACE> <header>...)
# Headers are named relative to the calling folder.
function(quarvel_offer_headers target scope)
  set(_root ${PROJECT_BINARY_DIR}/include/${target})
  set(_offered)
  foreach(_header IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH _header BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE _path)
    cmake_path(RELATIVE_PATH _path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE _name)
    list(APPEND _offered ${_root}/${_name})
    file(CONFIGURE OUTPUT ${_root}/${_name} CONTENT "// Generated: ${_name} of the tree.\n#include \"${_path}\"\n")
  endforeach()
  # A header that left the target (or the tree) leaves its folder too.
  file(GLOB_RECURSE _present ${_root}/*)
  foreach(_file IN LISTS _present)
    if(NOT _file IN_LIST _offered)
      file(REMOVE ${_file})
    endif()
  endforeach()
  target_include_directories(${target} ${scope} ${_root})
endfunction()

# The headers of the calling folder and of its subfolders (win32/, posix/ and the like),
# less those of a subfolder that makes targets of its own and those that quarvel_library
# gave to another target of the folder.
#   quarvel_folder_headers(<variable>)
function(quarvel_folder_headers variable)
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  get_property(_claimed DIRECTORY PROPERTY QUARVEL_CLAIMED_FILES)
  set(_own)
  foreach(_header IN LISTS _headers)
    cmake_path(GET _header PARENT_PATH _folder)
    if(_header IN_LIST _claimed OR (_folder AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_folder}/CMakeLists.txt))
      continue()
    endif()
    list(APPEND _own ${_header})
  endforeach()
  set(${variable} ${_own} PARENT_SCOPE)
endfunction()

# A static library of the given sources and headers of the calling folder, for a folder
# whose files make more than one library; quarvel_folder_library, called after it, leaves
# them out.
#   quarvel_library(<name> <source>... HEADERS <header>...)
function(quarvel_library name)
  cmake_parse_arguments(PARSE_ARGV 1 _arg "" "" "HEADERS")
  get_property(_folder_library DIRECTORY PROPERTY QUARVEL_FOLDER_LIBRARY)
  if(_folder_library)
    message(FATAL_ERROR "quarvel_library(${name}): call it before quarvel_folder_library(${_folder_library})")
  endif()
  set_property(DIRECTORY APPEND PROPERTY QUARVEL_CLAIMED_FILES ${_arg_UNPARSED_ARGUMENTS} ${_arg_HEADERS})
  list(TRANSFORM _arg_UNPARSED_ARGUMENTS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE _sources)
  add_library(${name} STATIC ${_sources})
  quarvel_offer_headers(${name} PUBLIC ${_arg_HEADERS})
  target_link_libraries(${name} PRIVATE quarvel_warnings)
endfunction()

# A static library made of every .cpp in the calling folder, plus win32/*.cpp or
# posix/*.cpp by platform, with the folder's headers (quarvel_folder_headers); the files
# that quarvel_library gave to another target of the folder are left out.
#   quarvel_folder_library(<name>)
function(quarvel_folder_library name)
  file(GLOB _sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(WIN32)
    file(GLOB _platform CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/win32/*.cpp)
  else()
    file(GLOB _platform CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/posix/*.cpp)
  endif()
  list(APPEND _sources ${_platform})
  get_property(_claimed DIRECTORY PROPERTY QUARVEL_CLAIMED_FILES)
  list(REMOVE_ITEM _sources ${_claimed})
  list(TRANSFORM _sources PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  set_property(DIRECTORY PROPERTY QUARVEL_FOLDER_LIBRARY ${name})
  add_library(${name} STATIC ${_sources})
  quarvel_folder_headers(_headers)
  quarvel_offer_headers(${name} PUBLIC ${_headers})
  target_link_libraries(${name} PRIVATE quarvel_warnings)
endfunction()

# One GoogleTest executable made of every .cpp in the calling tests folder.
# Extra arguments are the libraries under test; the headers of the tests come with the
# test support (tests/support).
function(quarvel_test_suite name)
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${name} ${_sources})
  target_link_libraries(${name} PRIVATE ${ARGN} quarvel_test_support GTest::gtest_main quarvel_warnings)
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
