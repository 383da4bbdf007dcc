# Run after a test program is linked: lists its tests and writes CTEST_FILE,
# one CTest a test suite (`<program>:<Suite>.*`, run with
# --gtest_filter=<Suite>.*; two programs may have suites of one name)
# carrying the program's label and timeout. A process costs far more than a
# small test under the sanitizers (shadow memory, the framework library's
# start-up, the leak check at exit), and a suite's tests share one source
# and its environment. A failing test still names itself in the suite's
# output (ctest --output-on-failure). A parameterised suite keeps a CTest a
# case (`<program>:<Prefix>/<Suite>.<Test>/<case>`): its cases are mostly
# whole machines, each long enough to be worth a process and spread over
# the cores.
#
# Inputs: TEST_EXECUTABLE, TEST_WORKING_DIR, CTEST_FILE, TEST_LABELS (a
# list), TEST_TIMEOUT (may be empty), TEST_DISCOVERY_TIMEOUT.
cmake_minimum_required(VERSION 3.25)

execute_process(
  COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${TEST_WORKING_DIR}"
  TIMEOUT ${TEST_DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE _output
  ERROR_VARIABLE _errors
  RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "listing the tests of ${TEST_EXECUTABLE} failed (${_result}):\n${_output}${_errors}")
endif()

get_filename_component(_program "${TEST_EXECUTABLE}" NAME)
set(_script "")
function(_add_ctest name filter)
  set(_line "add_test([==[${_program}:${name}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n")
  string(APPEND _line "set_tests_properties([==[${_program}:${name}]==] PROPERTIES"
                      " WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] LABELS [==[${TEST_LABELS}]==]")
  if(TEST_TIMEOUT)
    string(APPEND _line " TIMEOUT ${TEST_TIMEOUT}")
  endif()
  set(_script "${_script}${_line})\n" PARENT_SCOPE)
endfunction()

# Closes the suite read so far: one CTest, or one a case.
macro(_flush_suite)
  if(_suite AND _tests)
    if(_suite MATCHES "/")
      foreach(_test IN LISTS _tests)
        _add_ctest("${_suite}.${_test}" "${_suite}.${_test}")
      endforeach()
    else()
      _add_ctest("${_suite}.*" "${_suite}.*")
    endif()
  endif()
  set(_tests)
endmacro()

string(REPLACE ";" "\\;" _output "${_output}")
string(REPLACE "\n" ";" _lines "${_output}")
set(_suite)
set(_tests)
foreach(_line IN LISTS _lines)
  if(_line STREQUAL "")
    continue()
  endif()
  # "  Test" or "  Test/0  # GetParam() = ..."; a disabled test never runs.
  if(_line MATCHES "^[ \t]+([^ \t#]+)")
    set(_test "${CMAKE_MATCH_1}")
    if(NOT _test MATCHES "^DISABLED_")
      list(APPEND _tests "${_test}")
    endif()
    continue()
  endif()
  _flush_suite()
  # "Suite." or "Prefix/Suite/0.  # TypeParam = ..."
  string(REGEX REPLACE "\\.[ \t]*(#.*)?$" "" _suite "${_line}")
  if(_suite MATCHES "^DISABLED_|/DISABLED_")
    set(_suite)
  endif()
endforeach()
_flush_suite()
file(WRITE "${CTEST_FILE}" "${_script}")
