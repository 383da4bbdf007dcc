# The machine art of the slots client: `slotmath layout --all --json` dumps
# every listed machine's layout, and the machines mode of artgen draws the
# pictures those layouts name into bin/<pack>/, where the client finds its
# archives. The sanitizer build draws a sample only: a machine of every
# family and pack.
add_library(artgen_machines_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/machinesPlan.cpp
  ${CMAKE_CURRENT_LIST_DIR}/machinesDraw.cpp ${CMAKE_CURRENT_LIST_DIR}/machinesMotif.cpp
  ${CMAKE_CURRENT_LIST_DIR}/machinesRun.cpp
  ${CMAKE_CURRENT_LIST_DIR}/machinesPayTable.cpp ${CMAKE_CURRENT_LIST_DIR}/machinesFloor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/machinesPayPages.cpp)
target_include_directories(artgen_machines_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(artgen_machines_core PUBLIC artgen_machines_json slots_client_core Qorva21 qv_machine_names)

target_link_libraries(artgen PRIVATE artgen_machines_core)

set(QV_MACHINE_ART_SAMPLE 1001,8101,2031,3001,4017,8014,5001,6007,7001,8003)
if(QV_SANITIZE OR QV_FUZZ)
  set(_art_only only=${QV_MACHINE_ART_SAMPLE})
else()
  set(_art_only)
endif()
set(_art_styles ${CMAKE_SOURCE_DIR}/content/slots/art)
set(_art_dump ${CMAKE_BINARY_DIR}/content/slots/art/layouts.json)
set(_art_stamp ${CMAKE_BINARY_DIR}/content/slots/art/machines.stamp)
file(GLOB _art_style_files CONFIGURE_DEPENDS ${_art_styles}/*.art)
add_custom_command(
  OUTPUT ${_art_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/content/slots/art
  COMMAND slotmath layout --all --json > ${_art_dump}
  COMMAND artgen machines ${_art_dump} ${_art_styles} ${CMAKE_BINARY_DIR}/bin ${_art_only}
  COMMAND ${CMAKE_COMMAND} -E touch ${_art_stamp}
  DEPENDS slotmath artgen ${_art_style_files}
  COMMENT "Drawing the machine art")
add_custom_target(slots_machine_art ALL DEPENDS ${_art_stamp})

# Every picture each machine names is in the built art.
add_test(NAME slotsclient_machine_art
  COMMAND artgen machines ${_art_dump} ${_art_styles} ${CMAKE_BINARY_DIR}/bin ${_art_only} check)
set_tests_properties(slotsclient_machine_art PROPERTIES LABELS "slotsclient;machines")

file(GLOB _art_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/machines*_test.cpp)
_qv_test_program(artgen_machines_tests slotsclient "${_art_tests}" "artgen_machines_core")

# Every listed machine's art plan, from the server's own layouts and rules:
# symbols drawn as what they are, names on the machines, no entry numbers.
add_executable(artgen_machine_faces_tests ${CMAKE_CURRENT_LIST_DIR}/tests/faces_test.cpp
               ${CMAKE_CURRENT_LIST_DIR}/tests/payTables_test.cpp ${CMAKE_CURRENT_LIST_DIR}/tests/floor_test.cpp)
target_compile_options(artgen_machine_faces_tests PRIVATE ${QV_TEST_OPT} ${QV_TEST_GNU_OPT})
target_link_libraries(artgen_machine_faces_tests PRIVATE artgen_machines_core slotmath_core qv_testenv qv_testkits
                      GTest::gtest GTest::gtest_main Threads::Threads)
target_compile_definitions(artgen_machine_faces_tests PRIVATE QV_ART_STYLES="${_art_styles}")
qv_discover_suites(artgen_machine_faces_tests LABELS slotsclient machines)
