# A room is one source folder built as one library.
#
# Headers are included by their path from the top of the tree, but the top of the tree is on nobody's
# include path. Each room instead publishes a folder that holds a link to its own sources and nothing
# else, so including a header of a room that was not named as a dependency fails to compile.

function(publish_folder name)
  set(view ${PROJECT_BINARY_DIR}/include/${name})
  cmake_path(RELATIVE_PATH CMAKE_CURRENT_SOURCE_DIR BASE_DIRECTORY ${PROJECT_SOURCE_DIR}
             OUTPUT_VARIABLE folder)
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${view}/${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${view}/${folder} SYMBOLIC)

  target_include_directories(${name} PUBLIC ${view})
endfunction()

# add_room(<name> [SHARED] SOURCES <file>... [EXPOSES <room>...] [USES <room>...])
#   EXPOSES  what this room's headers include
#   USES     what only its sources include
function(add_room name)
  cmake_parse_arguments(ROOM "SHARED" "" "SOURCES;EXPOSES;USES" ${ARGN})
  if(ROOM_SHARED)
    add_library(${name} SHARED ${ROOM_SOURCES})
  else()
    add_library(${name} STATIC ${ROOM_SOURCES})
  endif()
  publish_folder(${name})
  target_link_libraries(${name} PUBLIC ${ROOM_EXPOSES} PRIVATE ${ROOM_USES})
  set_property(GLOBAL APPEND PROPERTY QUORVEL_ROOMS ${name})
endfunction()

# The layers of the product, and what the rooms of each may stand on besides their own layer. The
# three kinds of test never stand on each other, and nothing stands on a layer above it.
set(QUORVEL_LAYERS operator/random operator/sine operator/shock operator/editor operator/menu
                   operator/graphs operator/common engine library calculator platform)
set(QUORVEL_BELOW_platform "")
set(QUORVEL_BELOW_library platform)
set(QUORVEL_BELOW_calculator platform)
set(QUORVEL_BELOW_engine library platform)
set(QUORVEL_BELOW_operator/common library platform)
set(QUORVEL_BELOW_operator/graphs operator/common ${QUORVEL_BELOW_operator/common})
set(QUORVEL_BELOW_operator/menu operator/graphs ${QUORVEL_BELOW_operator/graphs})
set(QUORVEL_BELOW_operator/editor operator/menu ${QUORVEL_BELOW_operator/menu})
foreach(kind random sine shock)
  set(QUORVEL_BELOW_operator/${kind} operator/editor ${QUORVEL_BELOW_operator/editor})
endforeach()

# The layer of a room, or nothing for a room of the tests or the benchmarks.
function(room_layer room out)
  get_target_property(dir ${room} SOURCE_DIR)
  cmake_path(RELATIVE_PATH dir BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE folder)
  foreach(layer ${QUORVEL_LAYERS})
    if(folder STREQUAL layer OR folder MATCHES "^${layer}/")
      set(${out} ${layer} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "" PARENT_SCOPE)
endfunction()

# Fails the configuration where a room of the product names a room it may not stand on.
function(check_room_order)
  get_property(rooms GLOBAL PROPERTY QUORVEL_ROOMS)
  foreach(room ${rooms})
    room_layer(${room} layer)
    if(NOT layer)
      continue()
    endif()
    get_target_property(dependencies ${room} LINK_LIBRARIES)
    foreach(dependency ${dependencies})
      if(NOT dependency IN_LIST rooms)
        continue()
      endif()
      room_layer(${dependency} below)
      if(NOT below STREQUAL layer AND NOT below IN_LIST QUORVEL_BELOW_${layer})
        message(FATAL_ERROR "${room} (${layer}) may not depend on ${dependency} (${below}): "
                            "see docs/architecture.md")
      endif()
    endforeach()
  endforeach()
endfunction()

# add_room_test(<name> LABEL <area> SOURCES <file>... USES <room>... [TIMEOUT <seconds>]
#               [PROPERTIES <property> <value>...])
function(add_room_test name)
  cmake_parse_arguments(TEST "" "LABEL;TIMEOUT" "SOURCES;USES;PROPERTIES" ${ARGN})
  set(areas platform calculator engine common graphs menu random sine shock system)
  if(NOT TEST_LABEL IN_LIST areas)
    message(FATAL_ERROR "${name}: LABEL must be one of ${areas}")
  endif()
  if(NOT TEST_TIMEOUT)
    set(TEST_TIMEOUT 120)
  endif()

  add_executable(${name} ${TEST_SOURCES})
  publish_folder(${name})
  target_link_libraries(${name} PRIVATE test_support ${TEST_USES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES LABELS ${TEST_LABEL} TIMEOUT ${TEST_TIMEOUT} ${TEST_PROPERTIES})
endfunction()
