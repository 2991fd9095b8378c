# A GoogleTest binary with our shared test main (offscreen platform, QApplication), registered
# with ctest as SHARDS processes (default 1) that each run their share of the program's tests
# (GoogleTest's own sharding: every SHARDS-th test). Starting a test process costs 0.1 to 0.25 s
# of processor time, 0.5 to 1 s under the sanitizers: a process per test cost more than most
# tests. A shard is named PROGRAM.IofN and labelled PROGRAM, and writes the results of each of its
# tests to test-results/PROGRAM.IofN.xml in the build folder; its output names a failed test.
# New tests in a program and new programs need no other registration. Give a program more shards
# when its tests together run longer than a few seconds.
#
# Tests are scheduled by the resources of test-resources.json in the build folder (the test
# presets name it): two "cpu" slots per core, of which a shard takes two. TIMING marks programs
# whose tests wait on the analyzer simulator more than they compute: their shards take one slot
# (half a core) and start first, as the longest ones.
#
# -DQUORIN_TEST_PER_CASE=ON registers every test case on its own instead (one process per test,
# ctest -R SUITE.NAME works), as a developer may want while working on one test.
option(QUORIN_TEST_PER_CASE "Register each test case with ctest as a process of its own instead of shards" OFF)

function(quorin_add_test name)
  cmake_parse_arguments(T "TIMING" "SHARDS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE quorin_testmain ${T_LIBS} GTest::gtest)
  if(T_TIMING)
    set(_resources cpu:1)
    set(_cost 10)
  else()
    set(_resources cpu:2)
    set(_cost 1)
  endif()
  # A shard runs a few seconds; the limit only ends a hung one. The sanitizers compute several
  # times slower.
  if(QUORIN_SANITIZE)
    set(_timeout 900)
  else()
    set(_timeout 300)
  endif()
  if(QUORIN_TEST_PER_CASE)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${_timeout} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
                         RESOURCE_GROUPS ${_resources} COST ${_cost} LABELS ${name})
    return()
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  foreach(_i RANGE 1 ${T_SHARDS})
    math(EXPR _index "${_i} - 1")
    set(_test ${name}.${_i}of${T_SHARDS})
    add_test(NAME ${_test} COMMAND ${name} --gtest_output=xml:${CMAKE_BINARY_DIR}/test-results/${_test}.xml)
    set_tests_properties(${_test} PROPERTIES TIMEOUT ${_timeout} LABELS ${name} RESOURCE_GROUPS ${_resources} COST ${_cost}
                         ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${_index}")
  endforeach()
endfunction()

# The resources the tests are scheduled by (see quorin_add_test).
function(quorin_write_test_resources)
  # The cores this process may use, as the test command counts them for ctest -j.
  execute_process(COMMAND nproc OUTPUT_VARIABLE _cores OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0 OR NOT _cores MATCHES "^[0-9]+$")
    cmake_host_system_information(RESULT _cores QUERY NUMBER_OF_LOGICAL_CORES)
  endif()
  math(EXPR _slots "2 * ${_cores}")
  file(WRITE ${CMAKE_BINARY_DIR}/test-resources.json
       "{ \"version\": { \"major\": 1, \"minor\": 0 },\n"
       "  \"local\": [ { \"cpu\": [ { \"id\": \"cores\", \"slots\": ${_slots} } ] } ] }\n")
endfunction()

# A program that links the plug-in's code (its layers and its entry object) in place of loading its
# library: tests/common/LinkedPlugIn.cpp hands the class registry the linked entry points for the
# library's file, which the program then never loads beside its own copy, and beside which the
# plug-in finds its catalogue (both are built first).
function(quorin_link_plugin target)
  target_link_libraries(${target} PRIVATE QuorinORV480entry)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common/LinkedPlugIn.cpp)
  target_compile_definitions(${target} PRIVATE QUORIN_PLUGIN_LIB="$<TARGET_FILE:QuorinORV480>")
  add_dependencies(${target} QuorinORV480 QuorinORV480Catalogue)
endfunction()
