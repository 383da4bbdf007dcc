# Run after a test program is linked: lists its tests and writes CTEST_FILE,
# the program's tests packed into batches of up to TEST_BATCH tests, one
# CTest a batch run in one process with --gtest_filter=A.*:P/B.T/3:...
# A process costs far more than a small test under the sanitizers (shadow
# memory, the framework library's start-up, the leak check at exit), so
# few processes are wanted; a batch still stays small enough that a heavy
# program spreads over the cores and keeps far inside the timeout.
#
# The units of a batch are whole suites (`Suite.*`, counted as their tests)
# and the cases of parameterised suites (each counted as one): a
# parameterised suite is taken whole (`Prefix/Suite.*`) where it fits, and
# one larger than a batch case by case, so it may span batches. A batch is
# named after its first unit and the count of the others,
# `<program>:<Suite>.*+<k>`; a batch of one unit keeps the unit's name
# (`<program>:<Suite>.*`, `<program>:<Prefix>/<Suite>.<Test>/<case>`). A
# failing test names itself in the batch's output (ctest
# --output-on-failure prints the test framework's summary).
#
# A source that installs a global environment (testkit::addSourceEnvironment:
# a framework application, a temporary home) has batches of its own: two
# such environments clash, and the other sources' tests were written for a
# process without one (no application bound, no event queue). The program,
# run with QV_LIST_SOURCE_ENVIRONMENTS=<file>, appends the path of each
# such source to <file>, and the JSON listing gives each test's source. A
# source whose suites each bring an application up themselves
# (testkit::keepSuitesApart) has a batch a suite, and so has every plain
# suite of a program given TEST_SUITES_APART (few tests of many seconds each:
# the batches would not spread over the cores).
#
# Inputs: TEST_EXECUTABLE, TEST_WORKING_DIR, CTEST_FILE, TEST_LABELS (a
# list), TEST_TIMEOUT (may be empty), TEST_DISCOVERY_TIMEOUT, TEST_BATCH,
# TEST_SUITES_APART (1 or 0).
cmake_minimum_required(VERSION 3.25)

set(_listing "${CTEST_FILE}.list.json")
set(_envs "${CTEST_FILE}.envs")
file(REMOVE "${_listing}" "${_envs}")
set(ENV{QV_LIST_SOURCE_ENVIRONMENTS} "${_envs}")
execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests "--gtest_output=json:${_listing}"
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT ${TEST_DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE _output
  ERROR_VARIABLE _errors
  RESULT_VARIABLE _result)
if(NOT _result EQUAL 0 OR NOT EXISTS "${_listing}")
  message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed (${_result}):\n${_output}${_errors}")
endif()
file(READ "${_listing}" _json)
# "environment <source>" or "suites <source>" a line (testkit/sourceEnvironment.h).
set(_env_sources)
set(_suite_sources)
if(EXISTS "${_envs}")
  file(STRINGS "${_envs}" _apart)
  foreach(_line IN LISTS _apart)
    if(_line MATCHES "^environment (.*)$")
      list(APPEND _env_sources "${CMAKE_MATCH_1}")
    elseif(_line MATCHES "^suites (.*)$")
      list(APPEND _suite_sources "${CMAKE_MATCH_1}")
    endif()
  endforeach()
endif()
file(REMOVE "${_listing}" "${_envs}")
if(NOT TEST_BATCH GREATER 0)
  set(TEST_BATCH 1)
endif()

get_filename_component(_program "${TEST_EXECUTABLE}" NAME)
# The batches: for each, its units' filters (_filters_<b>), its size in
# tests (_size_<b>) and the environment source of its tests (_env_<b>,
# empty for none). A unit joins the first batch with room and the same
# environment source (first fit keeps the batches few where sources with
# environments interleave in the listing); a unit larger than a batch has
# one of its own.
set(_batches 0)
function(_find_batch size env)
  set(_b 0)
  while(_b LESS _batches)
    math(EXPR _after "${_size_${_b}} + ${size}")
    if(NOT _after GREATER TEST_BATCH AND "${_env_${_b}}" STREQUAL "${env}")
      set(_found ${_b} PARENT_SCOPE)
      return()
    endif()
    math(EXPR _b "${_b} + 1")
  endwhile()
  set(_found "" PARENT_SCOPE)
endfunction()

macro(_add_unit filter size env)
  _find_batch(${size} "${env}")
  if(_found STREQUAL "")
    set(_found ${_batches})
    math(EXPR _batches "${_batches} + 1")
    set(_filters_${_found})
    set(_size_${_found} 0)
    set(_env_${_found} "")
  endif()
  list(APPEND _filters_${_found} "${filter}")
  math(EXPR _size_${_found} "${_size_${_found}} + ${size}")
  set(_env_${_found} "${env}")
endmacro()

function(_write_batches)
  set(_script "")
  set(_b 0)
  while(_b LESS _batches)
    list(LENGTH _filters_${_b} _count)
    list(GET _filters_${_b} 0 _name)
    if(_count GREATER 1)
      math(EXPR _more "${_count} - 1")
      string(APPEND _name "+${_more}")
    endif()
    list(JOIN _filters_${_b} ":" _filter)
    string(APPEND _script
      "add_test([==[${_program}:${_name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${_filter}]==])\n"
      "set_tests_properties([==[${_program}:${_name}]==] PROPERTIES"
      " WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] LABELS [==[${TEST_LABELS}]==]")
    if(TEST_TIMEOUT)
      string(APPEND _script " TIMEOUT ${TEST_TIMEOUT}")
    endif()
    string(APPEND _script ")\n")
    math(EXPR _b "${_b} + 1")
  endwhile()
  file(WRITE "${CTEST_FILE}" "${_script}")
endfunction()

string(JSON _suites LENGTH "${_json}" testsuites)
set(_s 0)
while(_s LESS _suites)
  string(JSON _suite_json GET "${_json}" testsuites ${_s})
  math(EXPR _s "${_s} + 1")
  string(JSON _suite GET "${_suite_json}" name)
  if(_suite MATCHES "^DISABLED_|/DISABLED_")
    continue()
  endif()
  # The suite's tests that run, and the environment source among theirs.
  string(JSON _count LENGTH "${_suite_json}" testsuite)
  set(_tests)
  set(_suite_env "")
  set(_t 0)
  while(_t LESS _count)
    string(JSON _test GET "${_suite_json}" testsuite ${_t} name)
    string(JSON _file GET "${_suite_json}" testsuite ${_t} file)
    math(EXPR _t "${_t} + 1")
    if(_test MATCHES "^DISABLED_")
      continue()
    endif()
    list(APPEND _tests "${_test}")
    if(_file IN_LIST _env_sources)
      set(_suite_env "${_file}")
    elseif(_file IN_LIST _suite_sources OR (TEST_SUITES_APART AND NOT _suite MATCHES "/"))
      set(_suite_env "${_file}#${_suite}")
    endif()
  endwhile()
  list(LENGTH _tests _n)
  if(_n EQUAL 0)
    continue()
  endif()
  # A parameterised suite ("Prefix/Suite", or "Suite/0" for a typed one)
  # that fits no batch whole goes case by case.
  set(_found "")
  if(_suite MATCHES "/")
    _find_batch(${_n} "${_suite_env}")
    if(_found STREQUAL "" AND _n GREATER TEST_BATCH)
      foreach(_test IN LISTS _tests)
        _add_unit("${_suite}.${_test}" 1 "${_suite_env}")
      endforeach()
      continue()
    endif()
  endif()
  _add_unit("${_suite}.*" ${_n} "${_suite_env}")
endwhile()
_write_batches()
