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
