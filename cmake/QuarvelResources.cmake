# Embeds module resources (type, integer id, file) into a target.
#   quarvel_add_resources(<target> <TYPE> <id> <file> [<TYPE> <id> <file> ...])
# Windows: a generated resource script, compiled by windres into the module.
# Elsewhere: a generated table that registers itself with the platform/os seam.

if(WIN32)
  enable_language(RC)
endif()

function(quarvel_add_resources target)
  set(_args ${ARGN})
  list(LENGTH _args _n)
  math(EXPR _rem "${_n} % 3")
  if(NOT _rem EQUAL 0 OR _n EQUAL 0)
    message(FATAL_ERROR "quarvel_add_resources: expected TYPE ID FILE triplets")
  endif()
  set(_files)
  set(_entries)  # one "TYPE|ID|FILE" per resource
  math(EXPR _last "${_n} - 1")
  foreach(i RANGE 0 ${_last} 3)
    math(EXPR j "${i} + 1")
    math(EXPR k "${i} + 2")
    list(GET _args ${i} _type)
    list(GET _args ${j} _id)
    list(GET _args ${k} _file)
    list(APPEND _files ${_file})
    list(APPEND _entries "${_type}|${_id}|${_file}")
  endforeach()

  set(_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  file(MAKE_DIRECTORY ${_dir})
  if(WIN32)
    set(_rc "")
    foreach(entry IN LISTS _entries)
      string(REPLACE "|" ";" _parts "${entry}")
      list(GET _parts 0 _type)
      list(GET _parts 1 _id)
      list(GET _parts 2 _file)
      string(APPEND _rc "${_id} ${_type} \"${_file}\"\n")
    endforeach()
    file(GENERATE OUTPUT ${_dir}/resources.rc CONTENT "${_rc}")
    set_source_files_properties(${_dir}/resources.rc PROPERTIES OBJECT_DEPENDS "${_files}")
    target_sources(${target} PRIVATE ${_dir}/resources.rc)
  else()
    string(REPLACE ";" "@" _entries_arg "${_entries}")
    add_custom_command(
      OUTPUT ${_dir}/resources.cpp
      COMMAND ${CMAKE_COMMAND} -DRESOURCE_ENTRIES=${_entries_arg} -DOUT=${_dir}/resources.cpp
              -P ${PROJECT_SOURCE_DIR}/cmake/GenerateResourceTable.cmake
      DEPENDS ${_files} ${PROJECT_SOURCE_DIR}/cmake/GenerateResourceTable.cmake
      COMMENT "Embedding resources of ${target}"
      VERBATIM)
    target_sources(${target} PRIVATE ${_dir}/resources.cpp)
    target_link_libraries(${target} PRIVATE quarvel_os)
  endif()
endfunction()
