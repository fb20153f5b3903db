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

set(content "")
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite line: "Suite." or "Prefix/Suite." or "Suite/0.  # TypeParam = ..."; tests are indented.
  if(line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    string(APPEND content
      "add_test([==[${suite}]==] [==[${NVX_TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==] --gtest_also_run_disabled_tests)\n"
      "set_tests_properties([==[${suite}]==] PROPERTIES WORKING_DIRECTORY [==[${NVX_TEST_WORKING_DIR}]==] TIMEOUT ${NVX_TEST_TIMEOUT})\n")
  endif()
endforeach()
file(WRITE "${NVX_TEST_FILE}" "${content}")
