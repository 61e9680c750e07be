# Sanitized code runs several times slower than the normal build: there
# every test gets this many times the time limit it names.
set(ZUV_TEST_TIMEOUT_FACTOR 1 CACHE STRING "Multiplier of every test's time limit")

# zuv_set_test_timeout(TEST SECONDS): the test's time limit, scaled.
function(zuv_set_test_timeout test seconds)
  math(EXPR limit "${seconds} * ${ZUV_TEST_TIMEOUT_FACTOR}")
  set_tests_properties(${test} PROPERTIES TIMEOUT ${limit})
endfunction()

# zuv_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [XVFB] [ENV VAR=value ...])
#
# Builds one Qt Test executable and registers it with CTest. Every test runs
# through tests/run-isolated.sh, which gives it a HOME and XDG folders of its
# own (the program writes settings, profiles and point lists there) and a
# fresh simulated bench directory in ZUV_SIMULATOR. Tests that need real
# window activation or geometry pass XVFB and run on a virtual X display of
# their own, so they run side by side; the rest run on the offscreen platform.
function(zuv_add_test)
  cmake_parse_arguments(T "XVFB" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt5::Test ${T_LIBS})
  # Tests load libDvVISA32.so by name from the folder they live in, as the
  # program does.
  set_target_properties(${T_NAME} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${ZUV_BIN_DIR}
      BUILD_RPATH "$ORIGIN"
      LINK_FLAGS "-Wl,--disable-new-dtags")
  set(mode offscreen)
  if(T_XVFB)
    set(mode xvfb)
  endif()
  add_test(NAME ${T_NAME}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/run-isolated.sh ${mode} $<TARGET_FILE:${T_NAME}>)
  set_tests_properties(${T_NAME} PROPERTIES
      ENVIRONMENT "ZUV_BIN_DIR=${ZUV_BIN_DIR};${T_ENV}")
  zuv_set_test_timeout(${T_NAME} 300)
endfunction()

# zuv_add_bench_test(NAME name SOURCES a.cpp ... [LIBS lib ...] [XVFB] [ENV VAR=value ...])
#
# An end-to-end test of the real main window on the simulated bench: linked
# with the program's libraries and the bench, and built after our VISA
# library, which it loads from beside itself. Nothing is added when the
# program or the bench is not part of the build.
function(zuv_add_bench_test)
  cmake_parse_arguments(T "XVFB" "NAME" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT TARGET zuv_mainwindow OR NOT TARGET zuv_bench)
    return()
  endif()
  set(display)
  if(T_XVFB)
    set(display XVFB)
  endif()
  zuv_add_test(NAME ${T_NAME} ${display} SOURCES ${T_SOURCES}
               LIBS zuv_mainwindow zuv_bench ${T_LIBS} ENV ${T_ENV})
  # The bench tests are the suite's longest. A parallel run that has no
  # timings of an earlier one (CI's, from scratch) starts them first, so that
  # none of them is left running alone at the end.
  set_tests_properties(${T_NAME} PROPERTIES COST 10)
  if(TARGET DvVISA32)
    add_dependencies(${T_NAME} DvVISA32)
  endif()
endfunction()

# The shared bench fixtures of tests/support, for a test's SOURCES: their
# classes are QObjects defined in headers, which AUTOMOC reads only when a
# target lists them.
set(ZUV_BENCH_CASE_FIXTURE ${CMAKE_SOURCE_DIR}/tests/support/BenchCaseFixture.h)
set(ZUV_CONNECTED_BENCH_FIXTURE ${ZUV_BENCH_CASE_FIXTURE} ${CMAKE_SOURCE_DIR}/tests/support/ConnectedBenchFixture.h)
