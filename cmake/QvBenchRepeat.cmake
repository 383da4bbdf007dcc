# Runs a benchmark program once with two repetitions and a tiny minimum
# time: a program that cannot repeat (its set-up done once a run, not once a
# process), exits non-zero or reports an error fails the test. Its figures
# are not judged. When the program is not built (the `benchmarks` target
# was not), the test is skipped.
#   cmake -DPROGRAM=<path> [-DFILTER=<regex>] -P QvBenchRepeat.cmake
cmake_minimum_required(VERSION 3.25)
get_filename_component(_name "${PROGRAM}" NAME)
if(NOT EXISTS "${PROGRAM}")
  message("${_name} is not built: skipped (cmake --build <build> --target benchmarks)")
  return()
endif()
set(_args --benchmark_repetitions=2 --benchmark_min_time=0.001)   # Google Benchmark 1.7: plain seconds
if(FILTER)
  list(APPEND _args "--benchmark_filter=${FILTER}")
endif()
execute_process(COMMAND "${PROGRAM}" ${_args} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
message("${_out}${_err}")
if(NOT _rc EQUAL 0 OR _out MATCHES "ERROR OCCURRED" OR _err MATCHES "ERROR OCCURRED")
  message(FATAL_ERROR "${_name} did not repeat (exit ${_rc})")
endif()
