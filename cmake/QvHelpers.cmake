# qv_add_tests([NAME <program>] LABEL <label> DIR <folder> LIBS <libs...>)
# Turns <folder>/*_test.cpp into test programs registered with CTest test by
# test under the area's label; each test runs in a process of its own.
# Without NAME every source is a program of its own: the way for a folder
# whose sources install global test environments (a framework application,
# a file home), which a shared program would set up for every test.
# With NAME the folder's sources form one program, compiled a few sources to
# a unit: most of a small test source's compile time goes on the test
# framework's headers and the templates every source expands again, and
# each program costs a link and a listing of its tests. Such a folder's
# sources keep their code apart: each wraps what follows its includes in a
# namespace named after the file (<file>_unit), and undefines its macros at
# the end. SEPARATE_UNITS keeps one program but compiles each source alone,
# for a folder whose headers clash when one unit takes them all.
function(qv_add_tests)
  cmake_parse_arguments(A "SEPARATE_UNITS" "NAME;LABEL;DIR" "LIBS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${A_DIR}/*_test.cpp)
  if(A_NAME)
    _qv_test_program(${A_NAME} ${A_LABEL} "${_tests}" "${A_LIBS}")
    if(NOT A_SEPARATE_UNITS)
      set_target_properties(${A_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
    return()
  endif()
  foreach(_src IN LISTS _tests)
    get_filename_component(_name ${_src} NAME_WE)
    _qv_test_program(${A_LABEL}_${_name} ${A_LABEL} "${_src}" "${A_LIBS}")
  endforeach()
endfunction()

function(_qv_test_program target label sources libs)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${QV_TEST_OPT} ${QV_TEST_GNU_OPT})
  target_precompile_headers(${target} REUSE_FROM qv_test_pch)
  target_link_libraries(${target} PRIVATE ${libs} qv_testenv qv_testkits GTest::gtest GTest::gmock GTest::gtest_main
                                          Threads::Threads)
  gtest_discover_tests(${target}
    NO_PRETTY_VALUES
    PROPERTIES LABELS ${label}
    DISCOVERY_TIMEOUT 60)
endfunction()

# qv_add_benchmarks(DIR <folder> LIBS <libs...>)
# Every <folder>/*_bench.cpp becomes a benchmark program, built by the
# `benchmarks` target only; the tests never run them.
function(qv_add_benchmarks)
  if(NOT QV_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(A "" "DIR" "LIBS" ${ARGN})
  file(GLOB _benches CONFIGURE_DEPENDS ${A_DIR}/*_bench.cpp)
  foreach(_src IN LISTS _benches)
    get_filename_component(_name ${_src} NAME_WE)
    add_executable(${_name} EXCLUDE_FROM_ALL ${_src})
    target_link_libraries(${_name} PRIVATE ${A_LIBS} qv_testkits benchmark::benchmark benchmark::benchmark_main)
    add_dependencies(benchmarks ${_name})
  endforeach()
endfunction()

# qv_add_fuzzer(NAME <name> SOURCES <srcs...> LIBS <libs...> [SEEDS <folder>])
# A libFuzzer target, built only with -DQV_FUZZ=ON under clang (inside the
# sanitizer build); its program lands in <build>/fuzz/<name>. Its committed
# seed corpus is <folder>, by default <name>_corpus beside the target's first
# source; scripts/fuzz finds it through <build>/fuzz/<name>.seeds.
function(qv_add_fuzzer)
  cmake_parse_arguments(A "" "NAME;SEEDS" "SOURCES;LIBS" ${ARGN})
  list(GET A_SOURCES 0 _first)
  get_filename_component(_first ${_first} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(_dir ${_first} DIRECTORY)
  if(NOT A_SEEDS)
    set(A_SEEDS ${_dir}/${A_NAME}_corpus)
  endif()
  # The seed writer <name>_seeds.cpp beside the target, when there is one, is
  # built in every build (so that it keeps compiling) and run by fuzz_seeds.
  if(EXISTS ${_dir}/${A_NAME}_seeds.cpp)
    add_executable(${A_NAME}_seeds ${_dir}/${A_NAME}_seeds.cpp)
    target_include_directories(${A_NAME}_seeds PRIVATE ${CMAKE_SOURCE_DIR}/cmake/include)
    target_link_libraries(${A_NAME}_seeds PRIVATE ${A_LIBS})
    add_custom_target(${A_NAME}_seeds_write
      COMMAND ${CMAKE_COMMAND} -E make_directory ${A_SEEDS}
      COMMAND ${A_NAME}_seeds ${A_SEEDS}
      VERBATIM)
    add_dependencies(fuzz_seeds ${A_NAME}_seeds_write)
  endif()
  if(NOT QV_FUZZ)
    return()
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_compile_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${A_NAME} PRIVATE ${A_LIBS})
  set_target_properties(${A_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
  file(WRITE ${CMAKE_BINARY_DIR}/fuzz/${A_NAME}.seeds "${A_SEEDS}\n")
  add_dependencies(fuzzers ${A_NAME})
endfunction()
