# qv_add_tests([NAME <program>] LABEL <label> DIR <folder> LIBS <libs...>
#              [SEPARATE_UNITS] [APART <file>...])
# Turns <folder>/*_test.cpp into a test program registered with CTest under
# the area's label, its suites packed into batches of up to QV_TEST_BATCH
# tests, a batch a process (a process costs more than most small tests,
# under the sanitizers above all). TEST_BY_TEST registers and runs each
# test alone instead, for a program whose tests share process-wide state (a
# client's globals, a module loaded once, a window) and count on starting
# afresh.
# Most of a small test source's compile time goes on the test framework's
# header and the templates every source expands again, and each program
# costs a link and a listing of its tests: so a folder's sources form one
# program, compiled up to QV_TEST_UNIT_SIZE sources to a unit. Each source keeps its code
# apart: it wraps what follows its includes in a namespace named after the
# file (<file>_unit), and undefines its macros at the end. SEPARATE_UNITS
# compiles each source alone, for a folder whose headers clash when one unit
# takes them all.
# With NAME the program is <program>. Without NAME it is
# <label>_<folder>_tests, and every source also gets a target <label>_<file>
# that is never built: the folder's CMake lines give a source's own
# definitions, libraries and dependencies to it, and they pass to the
# program. Such a folder's sources install their global test environments
# (a framework application, a file home) with testkit::addSourceEnvironment,
# which sets one up only for its own source's tests; such a source's tests
# have batches of their own. A source named in
# APART is a program of its own, <label>_<file>: one that changes the whole
# process (the sanitizer's options, say). PROGRAM_PER_SOURCE makes every
# source a program of its own, for sources that define the same names from
# one header under different settings (each codec instance its own table).
# The programs whose tests count on a process of their own, as if each gave
# TEST_BY_TEST: the lobby client's whole-program and over-TCP tests (each
# brings a framework application up, one a process), the server modules' (a
# module loaded once a process) and the window's (SDL's one video state).
# Sources a test unit takes: each unit expands the test framework's
# templates and emits their code once more, so fewer, larger units cost less.
set(QV_TEST_UNIT_SIZE 16 CACHE STRING "Most test sources compiled to one unit")
# Most tests a CTest runs in one process. A batch of the heaviest tests (the
# machines' whole-machine cases) stays under a minute in the sanitizer
# build, and the heavy programs still make several batches for the cores.
# 0 runs every test in a process of its own, as TEST_BY_TEST does: the way
# to measure what the batches save.
set(QV_TEST_BATCH 32 CACHE STRING "Most tests a CTest runs in one process (0: a process a test)")
set(QV_TEST_BY_TEST_PROGRAMS client_process_tests lobby_dialogs_golden slots_module_tests lobby_module_tests gfx_display_tests)
function(qv_add_tests)
  cmake_parse_arguments(A "SEPARATE_UNITS;PROGRAM_PER_SOURCE;TEST_BY_TEST" "NAME;LABEL;DIR" "LIBS;APART" ${ARGN})
  set(QV_TEST_BY_TEST ${A_TEST_BY_TEST})
  file(GLOB _tests CONFIGURE_DEPENDS ${A_DIR}/*_test.cpp)
  if(A_NAME)
    _qv_test_program(${A_NAME} ${A_LABEL} "${_tests}" "${A_LIBS}")
    if(A_SEPARATE_UNITS)
      set_target_properties(${A_NAME} PROPERTIES UNITY_BUILD OFF)
    else()
      set_target_properties(${A_NAME} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_TEST_UNIT_SIZE})
    endif()
    return()
  endif()
  # The folder's own name, or its parent's for a folder called tests.
  get_filename_component(_folder ${A_DIR} NAME)
  if(_folder STREQUAL "tests")
    get_filename_component(_folder ${A_DIR} DIRECTORY)
    get_filename_component(_folder ${_folder} NAME)
  endif()
  string(TOLOWER ${A_LABEL}_${_folder}_tests _program)
  set(_together)
  set(_holders)
  foreach(_src IN LISTS _tests)
    get_filename_component(_name ${_src} NAME_WE)
    if(A_PROGRAM_PER_SOURCE OR _name IN_LIST A_APART)
      _qv_test_program(${A_LABEL}_${_name} ${A_LABEL} "${_src}" "${A_LIBS}")
      target_compile_definitions(${A_LABEL}_${_name} PRIVATE QV_TEST_PROGRAM="${A_LABEL}_${_name}")
      continue()
    endif()
    add_library(${A_LABEL}_${_name} OBJECT EXCLUDE_FROM_ALL ${_src})
    target_link_libraries(${A_LABEL}_${_name} PRIVATE ${A_LIBS} qv_testkits GTest::gtest)
    list(APPEND _together ${_src})
    list(APPEND _holders ${A_LABEL}_${_name})
  endforeach()
  if(NOT _together)
    return()
  endif()
  _qv_test_program(${_program} ${A_LABEL} "${_together}" "${A_LIBS}")
  # For the tests of what the framework takes from the program's own name.
  target_compile_definitions(${_program} PRIVATE QV_TEST_PROGRAM="${_program}")
  if(A_SEPARATE_UNITS)
    set_target_properties(${_program} PROPERTIES UNITY_BUILD OFF)
  else()
    set_target_properties(${_program} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QV_TEST_UNIT_SIZE})
  endif()
  # Once the folder's CMake lines have run (the names are expanded now: a
  # deferred call expands its arguments when it runs).
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _qv_test_settings_to_program ${_program} ${_holders})")
endfunction()

# Gives a program what its sources' holder targets were given.
function(_qv_test_settings_to_program program)
  foreach(_holder IN LISTS ARGN)
    get_target_property(_sources ${_holder} SOURCES)
    list(POP_FRONT _sources)
    if(_sources)
      set_source_files_properties(${_sources} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      target_sources(${program} PRIVATE ${_sources})
    endif()
    foreach(_prop LINK_LIBRARIES COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
      get_target_property(_values ${_holder} ${_prop})
      if(NOT _values)
        continue()
      endif()
      if(_prop STREQUAL "LINK_LIBRARIES")
        target_link_libraries(${program} PRIVATE ${_values})
      elseif(_prop STREQUAL "COMPILE_DEFINITIONS")
        target_compile_definitions(${program} PRIVATE ${_values})
      elseif(_prop STREQUAL "COMPILE_OPTIONS")
        target_compile_options(${program} PRIVATE ${_values})
      else()
        target_include_directories(${program} PRIVATE ${_values})
      endif()
    endforeach()
    get_target_property(_deps ${_holder} MANUALLY_ADDED_DEPENDENCIES)
    if(_deps)
      add_dependencies(${program} ${_deps})
    endif()
  endforeach()
endfunction()

function(_qv_test_program target label sources libs)
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${QV_TEST_OPT} ${QV_TEST_GNU_OPT})
  if(QV_STD_PCH)
    target_precompile_headers(${target} REUSE_FROM qv_test_pch)
  endif()
  target_link_libraries(${target} PRIVATE ${libs} qv_testenv qv_testkits GTest::gtest GTest::gmock GTest::gtest_main
                                          Threads::Threads)
  if(QV_TEST_BY_TEST OR target IN_LIST QV_TEST_BY_TEST_PROGRAMS OR NOT QV_TEST_BATCH GREATER 0)
    gtest_discover_tests(${target} NO_PRETTY_VALUES PROPERTIES LABELS ${label} DISCOVERY_TIMEOUT 60)
  else()
    qv_discover_suites(${target} LABELS ${label})
  endif()
endfunction()

# qv_discover_suites(<program> LABELS <label>... [TIMEOUT <seconds>])
# Registers one CTest a batch of the program's suites (`<program>:<Suite>.*+<k>`),
# found by listing the program's tests once it is linked
# (cmake/QvTestSuites.cmake). A program whose plain suites are few tests of
# many seconds each (whole-machine simulations) sets the target property
# QV_TEST_SUITES_APART: each such suite keeps a process of its own, so that
# they spread over the cores, and only its parameterised cases are batched.
function(qv_discover_suites target)
  cmake_parse_arguments(A "" "TIMEOUT" "LABELS" ${ARGN})
  set(_base "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites")
  # A program of long simulations sets QV_TEST_BATCH (fewer tests a batch,
  # so that each batch's work stays well inside its time) and
  # QV_TEST_TIMEOUT (at least three times a batch's time on two quiet
  # cores; docs/testing.md lists them).
  set(_timeout "$<IF:$<BOOL:${A_TIMEOUT}>,${A_TIMEOUT},$<TARGET_PROPERTY:${target},QV_TEST_TIMEOUT>>")
  set(_batch "$<IF:$<BOOL:$<TARGET_PROPERTY:${target},QV_TEST_BATCH>>,$<TARGET_PROPERTY:${target},QV_TEST_BATCH>,${QV_TEST_BATCH}>")
  add_custom_command(
    TARGET ${target} POST_BUILD
    BYPRODUCTS "${_base}_tests.cmake"
    COMMAND "${CMAKE_COMMAND}"
            -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
            -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}"
            -D "TEST_LABELS=${A_LABELS}"
            -D "TEST_TIMEOUT=${_timeout}"
            -D "TEST_DISCOVERY_TIMEOUT=60"
            -D "TEST_BATCH=${_batch}"
            -D "TEST_SUITES_APART=$<BOOL:$<TARGET_PROPERTY:${target},QV_TEST_SUITES_APART>>"
            -D "CTEST_FILE=${_base}_tests.cmake"
            -P "${PROJECT_SOURCE_DIR}/cmake/QvTestSuites.cmake"
    VERBATIM)
  file(WRITE "${_base}_include.cmake"
    "if(EXISTS \"${_base}_tests.cmake\")\n"
    "  include(\"${_base}_tests.cmake\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
  # A change of the listing script lists the tests again.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/QvTestSuites.cmake")
endfunction()

# qv_add_benchmarks(DIR <folder> LIBS <libs...>)
# Every <folder>/*_bench.cpp becomes a benchmark program, built by the
# `benchmarks` target only. Their figures are never a test's verdict; the
# CTests `bench_repeat:<name>` (qv_add_benchmark_repeat_test) only run each
# with two repetitions of a tiny minimum time, so that every one of them
# keeps running and repeating.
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
    set_property(GLOBAL APPEND PROPERTY QV_BENCH_PROGRAMS "$<TARGET_FILE:${_name}>")
    set_property(GLOBAL APPEND PROPERTY QV_BENCH_NAMES ${_name})
  endforeach()
endfunction()

# A CTest a benchmark program, `bench_repeat:<name>`, that runs it once with
# two repetitions and a tiny minimum time (cmake/QvBenchRepeat.cmake);
# skipped while the `benchmarks` target is not built. Called once, after
# every folder. The lobby's crowd runs its crowd of a thousand only: each
# crowd chats for 20 s of the wall clock, whatever the minimum time.
function(qv_add_benchmark_repeat_test)
  get_property(_programs GLOBAL PROPERTY QV_BENCH_PROGRAMS)
  get_property(_names GLOBAL PROPERTY QV_BENCH_NAMES)
  if(NOT QV_BENCHMARKS OR NOT _programs)
    return()
  endif()
  foreach(_program _name IN ZIP_LISTS _programs _names)
    set(_filter "")
    if(_name STREQUAL "lobbyload_bench")
      set(_filter "BM_LobbyCrowd/1000/")
    endif()
    add_test(NAME bench_repeat:${_name}
      COMMAND ${CMAKE_COMMAND} "-DPROGRAM=${_program}" "-DFILTER=${_filter}"
              -P ${PROJECT_SOURCE_DIR}/cmake/QvBenchRepeat.cmake)
    # Most take seconds; the lobby's crowd about a minute on two busy cores.
    set_tests_properties(bench_repeat:${_name} PROPERTIES LABELS bench TIMEOUT 300
                         SKIP_REGULAR_EXPRESSION "is not built: skipped")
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
  # built by the normal build (so that it keeps compiling) and run by
  # fuzz_seeds; the sanitizer build makes it only for fuzz_seeds.
  if(EXISTS ${_dir}/${A_NAME}_seeds.cpp)
    set(_all)
    if(QV_SANITIZE OR QV_FUZZ)
      set(_all EXCLUDE_FROM_ALL)
    endif()
    add_executable(${A_NAME}_seeds ${_all} ${_dir}/${A_NAME}_seeds.cpp)
    # A seed writer runs only when the seeds are written again: compiled as
    # the test sources are, it costs half as much.
    target_compile_options(${A_NAME}_seeds PRIVATE ${QV_TEST_OPT})
    target_include_directories(${A_NAME}_seeds PRIVATE ${CMAKE_SOURCE_DIR}/cmake/include)
    target_link_libraries(${A_NAME}_seeds PRIVATE ${A_LIBS})
    # It may use a tool to write them (cmake/QvLayers.cmake).
    set_property(TARGET ${A_NAME}_seeds PROPERTY QV_TEST_SUPPORT TRUE)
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

# qv_apply_unity(), called once after every folder is added: each library and
# program of the tree with several sources is compiled a group of sources to
# a unit (the test programs draw up their own units, see qv_add_tests).
# Most of a library source's compile time goes on the headers it shares with
# its neighbours (the standard library above all), parsed again for every
# source; a unit parses them once. A unit takes sources of one folder only
# (those were written to live side by side: the machine families' headers,
# say, may not meet in one unit), and its sources must not define the same
# file-local name (the machines' tables are all kRows, kTable...), so the
# groups are drawn up from each source's own top-level names: a source
# joins the first group of its folder that has room and none of its names. A source that
# leaves a macro defined or opens a namespace to the whole file (which would
# reach its neighbours' names too) is compiled alone. A target that sets UNITY_BUILD
# itself keeps its choice (OFF for a library whose sources cannot share a
# unit); a source that clashes with its neighbours in a way the names miss
# is kept out with SKIP_UNITY_BUILD_INCLUSION.
set(QV_UNITY_GROUP_SIZE 16 CACHE STRING "Most sources a library compiles to one unit")
function(qv_apply_unity)
  _qv_collect_targets(${CMAKE_SOURCE_DIR} _all)
  foreach(_t IN LISTS _all)
    get_target_property(_type ${_t} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(_unity ${_t} UNITY_BUILD)
    if(NOT _unity STREQUAL "_unity-NOTFOUND")
      continue()
    endif()
    _qv_unity_groups(${_t})
  endforeach()
endfunction()

# The names a source defines at the top of a file or of a namespace (what
# starts in the first column), in _names; _alone when it leaves a macro
# defined.
function(_qv_unity_names src)
  file(STRINGS ${src} _lines REGEX "^([A-Za-z_]|#define|#undef)")
  set(_names)
  set(_macros)
  set(_alone FALSE)
  foreach(_l IN LISTS _lines)
    if(_l MATCHES "^using namespace")
      set(_alone TRUE)
    elseif(_l MATCHES "^#define +([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND _macros ${CMAKE_MATCH_1})
    elseif(_l MATCHES "^#undef +([A-Za-z_][A-Za-z0-9_]*)")
      list(REMOVE_ITEM _macros ${CMAKE_MATCH_1})
    elseif(_l MATCHES "^(namespace|template|extern|return|typedef|using namespace)[^A-Za-z0-9_]")
      continue()
    elseif(_l MATCHES "^(enum class|enum struct|enum|struct|class|union|using) +([A-Za-z_][A-Za-z0-9_]*)")
      list(APPEND _names ${CMAKE_MATCH_2})
    else()
      # The last name before the first of ( = [ { : the declared one.
      string(REGEX MATCH "^[^=([{]*" _head "${_l}")
      if(_head MATCHES "([A-Za-z_][A-Za-z0-9_:~]*) *$")
        list(APPEND _names ${CMAKE_MATCH_1})
      endif()
      # Further declarators of the line: "a = 1, b = 2".
      string(REGEX MATCHALL ", *[A-Za-z_][A-Za-z0-9_]* *[=[{]" _more "${_l}")
      foreach(_m IN LISTS _more)
        string(REGEX REPLACE "^, *([A-Za-z_][A-Za-z0-9_]*).*" "\\1" _m "${_m}")
        list(APPEND _names ${_m})
      endforeach()
    endif()
  endforeach()
  if(_macros)
    set(_alone TRUE)
  endif()
  set(_names ${_names} PARENT_SCOPE)
  set(_alone ${_alone} PARENT_SCOPE)
endfunction()

function(_qv_unity_groups target)
  get_target_property(_sources ${target} SOURCES)
  get_target_property(_dir ${target} SOURCE_DIR)
  set(_groups 0)
  set(_members 0)
  foreach(_src IN LISTS _sources)
    if(NOT _src MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    get_filename_component(_path ${_src} ABSOLUTE BASE_DIR ${_dir})
    # Generated sources (under the build folder) are mostly tables, compiled
    # alone: also once they exist, or a second configure would regroup the
    # units and rebuild them.
    string(FIND "${_path}" "${CMAKE_BINARY_DIR}/" _in_build)
    if(NOT EXISTS ${_path} OR _in_build EQUAL 0)
      continue()
    endif()
    _qv_unity_names(${_path})
    if(_alone)
      continue()
    endif()
    get_filename_component(_folder ${_path} DIRECTORY)
    set(_g 0)
    set(_placed FALSE)
    while(_g LESS _groups)
      if(_size_${_g} LESS QV_UNITY_GROUP_SIZE AND _folder STREQUAL _folder_${_g})
        set(_free TRUE)
        foreach(_n IN LISTS _names)
          if(_n IN_LIST _names_${_g})
            set(_free FALSE)
            break()
          endif()
        endforeach()
        if(_free)
          set(_placed TRUE)
          break()
        endif()
      endif()
      math(EXPR _g "${_g} + 1")
    endwhile()
    if(NOT _placed)
      set(_g ${_groups})
      math(EXPR _groups "${_groups} + 1")
      set(_size_${_g} 0)
      set(_names_${_g})
      set(_folder_${_g} ${_folder})
    endif()
    math(EXPR _size_${_g} "${_size_${_g}} + 1")
    list(APPEND _names_${_g} ${_names})
    list(APPEND _files_${_g} ${_path})
  endforeach()
  set(_g 0)
  set(_shared FALSE)
  while(_g LESS _groups)
    set_source_files_properties(${_files_${_g}} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${target}_${_g})
    if(_size_${_g} GREATER 1)
      set(_shared TRUE)
    endif()
    math(EXPR _g "${_g} + 1")
  endwhile()
  if(_shared)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()
endfunction()

# qv_apply_pch(), called once after qv_apply_unity(): the libraries, modules
# and programs of the tree (tools, servers, fuzz targets, benchmarks) reuse a
# precompiled header of the standard headers their sources include most
# (counted over the sources; only the standard library, so that no area sees
# another's names). Parsing those headers was most of a small unit's compile
# time, and clang loads from a precompiled header only what a unit uses.
# g++ reads the whole header, which here costs as much as parsing it, and
# behind it reports its known false bounds findings in the libraries' string
# code: in the normal build it saved nothing, so it is on with clang only.
# The same holds for the test programs' header (qv_test_pch): measured with
# g++, a test unit compiled as fast without it, so the option rules both.
# A precompiled header is usable only by compiles with the same code
# generation settings, so each kind of target has a holder of its own, built
# once a build: a library's code (-fPIC), a module's (hidden visibility as
# well), a program's (-fPIE), and one for each set of code generation options
# (-O, -f, -g, -m, -std) that at least QV_STD_PCH_MIN_SHARERS targets give
# themselves (the fuzz targets' -fsanitize=fuzzer).
# The holders get the build's flags as every target does; a compiler that
# cannot reuse a header stops with an error (clang always, g++ through
# -Winvalid-pch and -Werror), never a silent slow path.
# Left out, each with the header it has or none:
#  - targets that have a precompiled header of their own (the test
#    programs reuse qv_test_pch), those that link the test framework (the
#    test sources' holders, whose sources those programs compile) and those
#    compiled as the test sources are (the seed writers, ${QV_TEST_OPT});
#  - targets whose own code generation options fewer targets share (a
#    holder costs more than one target saves), or are generator expressions;
#  - targets that define reserved names (_NAME, which the standard headers
#    may test) or have sources in a language other than C++;
#  - sources with options of their own (the blitters' -O3), alone.
set(_qv_std_pch_default OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(_qv_std_pch_default ON)
endif()
option(QV_STD_PCH "Targets reuse precompiled headers: libraries, modules and programs the standard headers', test programs the test framework's"
       ${_qv_std_pch_default})
set(QV_STD_PCH_MIN_SHARERS 4 CACHE STRING "Fewest targets that get a precompiled header for their own options")
set(QV_STD_PCH_HEADERS <algorithm> <array> <atomic> <cctype> <cerrno> <chrono> <climits> <cmath> <cstddef>
    <cstdint> <cstdio> <cstdlib> <cstring> <ctime> <deque> <filesystem> <fstream> <functional> <iterator> <list>
    <map> <memory> <new> <optional> <set> <sstream> <stdexcept> <string> <string_view> <unordered_map> <utility>
    <vector>)
function(qv_apply_pch)
  if(NOT QV_STD_PCH)
    return()
  endif()
  _qv_collect_targets(${CMAKE_SOURCE_DIR} _all)
  set(_holders)
  foreach(_t IN LISTS _all)
    _qv_pch_kind(${_t} _kind _own)
    if(NOT _kind)
      continue()
    endif()
    set(_holder qv_std_pch_${_kind})
    if(_own)
      string(MD5 _hash "${_own}")
      string(SUBSTRING ${_hash} 0 8 _hash)
      string(APPEND _holder _${_hash})
    endif()
    if(NOT _holder IN_LIST _holders)
      list(APPEND _holders ${_holder})
      set(_own_${_holder} ${_own})
      set(_like_${_holder} ${_t})
    endif()
    list(APPEND _sharers_${_holder} ${_t})
  endforeach()
  foreach(_holder IN LISTS _holders)
    list(LENGTH _sharers_${_holder} _n)
    if(_own_${_holder} AND _n LESS QV_STD_PCH_MIN_SHARERS)
      continue()
    endif()
    _qv_pch_holder(${_holder} ${_like_${_holder}} "${_own_${_holder}}")
    # Built by default only when one of its sharers is.
    set_target_properties(${_holder} PROPERTIES EXCLUDE_FROM_ALL ON)
    foreach(_t IN LISTS _sharers_${_holder})
      get_target_property(_aside ${_t} EXCLUDE_FROM_ALL)
      if(NOT _aside)
        set_target_properties(${_holder} PROPERTIES EXCLUDE_FROM_ALL OFF)
      endif()
      target_precompile_headers(${_t} REUSE_FROM ${_holder})
      get_target_property(_sources ${_t} SOURCES)
      foreach(_src IN LISTS _sources)
        get_source_file_property(_options ${_src} TARGET_DIRECTORY ${_t} COMPILE_OPTIONS)
        if(_options)
          set_source_files_properties(${_src} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()

# The kind of holder a target needs, in <kind> (program, library,
# library_hidden_inlines...; empty when the target is left out), and the code
# generation options it gives itself, in <own>.
function(_qv_pch_kind target kind own)
  set(${kind} "" PARENT_SCOPE)
  set(${own} "" PARENT_SCOPE)
  get_target_property(_type ${target} TYPE)
  if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  foreach(_prop PRECOMPILE_HEADERS PRECOMPILE_HEADERS_REUSE_FROM)
    get_target_property(_has ${target} ${_prop})
    if(_has)
      return()
    endif()
  endforeach()
  # A test source's holder (qv_add_tests) passes its sources to a test program.
  get_target_property(_libs ${target} LINK_LIBRARIES)
  if(_libs AND "GTest::gtest" IN_LIST _libs)
    return()
  endif()
  _qv_pch_own_options(${target} _codegen _usable)
  if(NOT _usable)
    return()
  endif()
  get_target_property(_sources ${target} SOURCES)
  set(_cxx FALSE)
  foreach(_src IN LISTS _sources)
    if(_src MATCHES "\\.(c|m|mm|s|S|asm)$")
      return()
    elseif(_src MATCHES "\\.(cpp|cc|cxx)$")
      set(_cxx TRUE)
    endif()
  endforeach()
  if(NOT _cxx)
    return()
  endif()
  if(_type STREQUAL "EXECUTABLE")
    set(_name program)
  else()
    set(_name library)
    get_target_property(_visibility ${target} CXX_VISIBILITY_PRESET)
    if(_visibility)
      string(APPEND _name _${_visibility})
    endif()
    get_target_property(_inlines ${target} VISIBILITY_INLINES_HIDDEN)
    if(_inlines)
      string(APPEND _name _inlines)
    endif()
  endif()
  set(${kind} ${_name} PARENT_SCOPE)
  set(${own} "${_codegen}" PARENT_SCOPE)
endfunction()

# The code generation options <target> gives itself, in <codegen>; <usable>
# is FALSE when its options or definitions rule a shared header out.
function(_qv_pch_own_options target codegen usable)
  set(${usable} FALSE PARENT_SCOPE)
  # What the whole build is given (the sanitizers, say) the holders have too.
  get_target_property(_options ${target} COMPILE_OPTIONS)
  if(NOT _options)
    set(_options)
  endif()
  get_directory_property(_everywhere DIRECTORY ${PROJECT_SOURCE_DIR} COMPILE_OPTIONS)
  if(_options AND _everywhere)
    list(REMOVE_ITEM _options ${_everywhere})
  endif()
  set(_codegen)
  foreach(_o IN LISTS _options)
    if(_o MATCHES "\\$<")
      return()
    elseif(_o MATCHES "^-([Ofgm]|std)")
      list(APPEND _codegen ${_o})
    endif()
  endforeach()
  # Compiled as the test sources are: a seed writer, test code that names
  # things as the C library does (an enumerator clock, say).
  if(_codegen AND "${_codegen}" STREQUAL "${QV_TEST_OPT}")
    return()
  endif()
  get_target_property(_defs ${target} COMPILE_DEFINITIONS)
  if(NOT _defs)
    set(_defs)
  endif()
  foreach(_d IN LISTS _defs)
    if(_d MATCHES "^_")
      return()
    endif()
  endforeach()
  set(${codegen} "${_codegen}" PARENT_SCOPE)
  set(${usable} TRUE PARENT_SCOPE)
endfunction()

# Makes the holder <name>, compiled as <like> is, with the options <own>.
function(_qv_pch_holder name like own)
  get_target_property(_type ${like} TYPE)
  if(_type STREQUAL "EXECUTABLE")
    add_executable(${name} ${PROJECT_SOURCE_DIR}/cmake/pch/stdPch.cpp)
  else()
    add_library(${name} OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch/stdPch.cpp)
    foreach(_prop CXX_VISIBILITY_PRESET VISIBILITY_INLINES_HIDDEN)
      get_target_property(_value ${like} ${_prop})
      if(_value)
        set_target_properties(${name} PROPERTIES ${_prop} ${_value})
      endif()
    endforeach()
  endif()
  target_compile_options(${name} PRIVATE ${own})
  # Without the headers' times in it, a header built again in a fresh build
  # folder is the same file, and the compiler cache serves its users.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${name} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  endif()
  target_link_libraries(${name} PRIVATE qv_warnings)
  target_precompile_headers(${name} PRIVATE ${QV_STD_PCH_HEADERS})
endfunction()
