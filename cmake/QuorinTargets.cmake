# Every directory lists its sources by glob so that new classes need no edit here.
function(quorin_sources out dir)
  file(GLOB _s CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(${out} ${_s} PARENT_SCOPE)
endfunction()

# Precompiled headers for the large test binaries: GoogleTest and the Qt headers every test
# includes. Small targets build faster without (the header costs more than it saves there).
option(QUORIN_TEST_PCH "Precompiled headers for test binaries with many sources" OFF)
set(QUORIN_TEST_PCH_MIN_SOURCES 8 CACHE STRING "Sources a test binary needs before it gets precompiled headers")
function(quorin_test_pch target sources)
  if(NOT QUORIN_TEST_PCH)
    return()
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources _count)
  if(_count GREATER_EQUAL QUORIN_TEST_PCH_MIN_SOURCES)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> <QString> <QStringList> <QVariant> <QList> <QObject>
                              <QWidget> <functional> <memory> <optional> <vector>)
  endif()
endfunction()

# A GoogleTest binary with our shared test main (offscreen platform, QApplication).
# Tests are scheduled by the resources of test-resources.json in the build folder (the test presets
# name it): two "cpu" slots per core, of which a test takes two. TIMING marks tests that measure
# waits against a real analyzer simulator: they spend nearly all their time waiting, so they take
# one cpu slot (half a core) and the "analyzer" slot. There is one analyzer slot: with three,
# a session test's exact command log lost a reply now and then on a loaded machine.
# They start first: on a fresh checkout ctest has no times of earlier runs to order by, and they
# are the longest chain of the run.
function(quorin_add_test name)
  cmake_parse_arguments(T "TIMING" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE quorin_testmain ${T_LIBS} GTest::gtest)
  quorin_test_pch(${name} "${T_SOURCES}")
  set(_props TIMEOUT 300 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(T_TIMING)
    list(APPEND _props RESOURCE_GROUPS "cpu:1,analyzer:1" COST 10)
  else()
    list(APPEND _props RESOURCE_GROUPS cpu:2)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${_props})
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
       "  \"local\": [ { \"cpu\": [ { \"id\": \"cores\", \"slots\": ${_slots} } ],\n"
       "               \"analyzer\": [ { \"id\": \"simulators\", \"slots\": 1 } ] } ] }\n")
endfunction()

# Turns on moc for a target whose sources come from a glob. A class added to an existing build
# must reach moc too, but moc's step only watches the headers it saw before: when the list of
# sources changes, its stamp is removed so that it runs again.
function(quorin_automoc target)
  get_target_property(_srcs ${target} SOURCES)
  string(REPLACE ";" "\n" _text "${_srcs}")
  set(_list ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  set(_old "")
  if(EXISTS ${_list})
    file(READ ${_list} _old)
  endif()
  if(NOT _old STREQUAL "${_text}\n")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    file(WRITE ${_list} "${_text}\n")
  endif()
  set_target_properties(${target} PROPERTIES AUTOMOC ON)
endfunction()
