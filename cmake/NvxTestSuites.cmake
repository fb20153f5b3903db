# One CTest test per GoogleTest suite of a test executable, listed when the tests run (not when
# they build), like gtest_discover_tests' PRE_TEST mode.
#
# Why suites and not single tests: each test process pays for loading some fifty shared libraries
# and for the client's start (OpenSSL, the string table, the stand-ins) before its first line runs;
# per test that came to most of the suite's time. The fixtures give every test its own folder,
# singletons and clock, so the tests of a suite share a process without sharing state.
# One test alone: run the executable with --gtest_filter=Suite.Name.

set(NVX_TEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/NvxAddTestSuites.cmake")
# Tests that start a program other than a test program (the simulator, a Python driver of it) start
# it through this script, which gives it the test programs' temporary folders: in memory.
set(NVX_WITH_MEMORY_TMPDIR "${CMAKE_CURRENT_LIST_DIR}/with-memory-tmpdir")

function(nvx_discover_test_suites TARGET)
  cmake_parse_arguments(D "" "TIMEOUT;DISCOVERY_TIMEOUT" "" ${ARGN})
  if(NOT D_TIMEOUT)
    set(D_TIMEOUT 600)
  endif()
  if(NOT D_DISCOVERY_TIMEOUT)
    set(D_DISCOVERY_TIMEOUT 60)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${TARGET}")
  set(tests_file "${base}_suites.cmake")
  set(include_file "${base}_suites_include.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"if(EXISTS [==[$<TARGET_FILE:${TARGET}>]==])
  if(NOT EXISTS [==[${tests_file}]==] OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[$<TARGET_FILE:${TARGET}>]==] OR
     NOT [==[${tests_file}]==] IS_NEWER_THAN [==[${NVX_TEST_SUITES_SCRIPT}]==])
    set(NVX_TEST_EXECUTABLE [==[$<TARGET_FILE:${TARGET}>]==])
    set(NVX_TEST_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
    set(NVX_TEST_TIMEOUT ${D_TIMEOUT})
    set(NVX_TEST_DISCOVERY_TIMEOUT ${D_DISCOVERY_TIMEOUT})
    set(NVX_TEST_FILE [==[${tests_file}]==])
    include([==[${NVX_TEST_SUITES_SCRIPT}]==])
  endif()
  include([==[${tests_file}]==])
else()
  add_test(${TARGET}_NOT_BUILT ${TARGET}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
