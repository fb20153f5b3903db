# Included by CTest before the tests run (see NvxTestSuites.cmake): lists the suites of
# NVX_TEST_EXECUTABLE and writes NVX_TEST_FILE with one test per suite.
execute_process(
  COMMAND "${NVX_TEST_EXECUTABLE}" --gtest_list_tests
  WORKING_DIRECTORY "${NVX_TEST_WORKING_DIR}"
  TIMEOUT ${NVX_TEST_DISCOVERY_TIMEOUT}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  # The whole executable as one test, rather than no test at all.
  get_filename_component(name "${NVX_TEST_EXECUTABLE}" NAME)
  file(WRITE "${NVX_TEST_FILE}"
    "add_test([==[${name}]==] [==[${NVX_TEST_EXECUTABLE}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${NVX_TEST_WORKING_DIR}]==] TIMEOUT ${NVX_TEST_TIMEOUT})\n")
  message(WARNING "${NVX_TEST_EXECUTABLE} --gtest_list_tests failed (${result}): ${errors}")
  return()
endif()

# The suites that run longest, with their seconds under ThreadSanitizer on a cold CI run (about half
# that in the plain build). CTest starts the costliest tests first; without these, a run with no
# timing data yet (every CI run, from a clean clone) starts the simulator's suites last and ends
# with one of them running alone while the other cores wait.
set(nvx_suite_costs
  SimulatorTest=127 CommitJournalKillTest=98 MallOrderKillTest=54 WalletCommitKillTest=51
  NoCardCommitKillTest=47 PayEndToEndTest=40 UserDefaults=37 LotteryOrderKillTest=30
  Scripts/BundledScriptMarks=17 EachFamily/SimulatorReaderFamilies=16 CSwiperControllerTest=16
  StatisticsRecordTest=15 CommitKillRoundsTest=14 CSwiperController1Test=14)

set(content "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite line: "Suite." or "Prefix/Suite." or "Suite/0.  # TypeParam = ..."; tests are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(cost "")
    foreach(entry IN LISTS nvx_suite_costs)
      if(entry MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL suite)
        set(cost " COST ${CMAKE_MATCH_2}")
      endif()
    endforeach()
    string(APPEND content
      "add_test([==[${suite}]==] [==[${NVX_TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_also_run_disabled_tests)\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${NVX_TEST_WORKING_DIR}]==] TIMEOUT ${NVX_TEST_TIMEOUT}${cost})\n")
  endif()
endforeach()
file(WRITE "${NVX_TEST_FILE}" "${content}")
