# orvindel_add_gtest(TARGET [SHARDS N] [TEST_PREFIX PREFIX] [PROPERTIES NAME VALUE...])
#
# Registers a GoogleTest program as N ctest tests, PREFIX TARGET.1 .. PREFIX TARGET.N, each of which
# runs one of GoogleTest's own shards of it in one process: a process for each case spent most of
# the tests' processor time on starting up, under wine most of all.
#
# A TIMEOUT among the properties is meant for one case; a shard gets that and a minute more, room
# for one case that hangs beside the others of its shard finishing in their usual time.
function(orvindel_add_gtest target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "SHARDS;TEST_PREFIX" "PROPERTIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "orvindel_add_gtest(${target}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_SHARDS)
    set(arg_SHARDS 1)
  endif()
  set(properties)
  set(rest ${arg_PROPERTIES})
  while(rest)
    list(POP_FRONT rest name value)
    if(name STREQUAL "TIMEOUT")
      math(EXPR value "${value} + 60")
    endif()
    if(name STREQUAL "ENVIRONMENT")
      list(APPEND environment ${value})
    else()
      list(APPEND properties ${name} ${value})
    endif()
  endwhile()
  math(EXPR last "${arg_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(name ${arg_TEST_PREFIX}${target}.${number})
    add_test(NAME ${name} COMMAND ${target} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    # GoogleTest runs an empty shard, or a program whose cases were all filtered away, as a
    # success: that must not pass for a shard that ran its cases.
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${arg_SHARDS};GTEST_SHARD_INDEX=${index};${environment}"
      FAIL_REGULAR_EXPRESSION "Running 0 tests from"
      ${properties})
  endforeach()
endfunction()
