# Run by ctest as it starts (through a test program's include file): lists the program's test
# suites and adds one ctest test per suite, "<program>.<Suite>", running that suite's cases in one
# process. Listing at start-up sees cases generated at run time (one per file of a folder) too.
# Expects TW_PROGRAM, TW_NAME, TW_TIMEOUT, TW_DATA and TW_FIXTURES (the suites' fixture
# properties, see tw_add_test).
set(environment "QT_QPA_PLATFORM=offscreen;TARNWICK_TEST_DATA=${TW_DATA}")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{TARNWICK_TEST_DATA} "${TW_DATA}")
set(listing "")
set(result 1)
if(EXISTS "${TW_PROGRAM}")
  execute_process(COMMAND "${TW_PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result
                  TIMEOUT 120)
endif()
if(NOT result EQUAL 0)
  # A program that is missing or cannot list its cases fails as a test of its own, never silently.
  add_test("${TW_NAME}.Listing" "${TW_PROGRAM}" --gtest_list_tests)
  set_tests_properties("${TW_NAME}.Listing" PROPERTIES ENVIRONMENT "${environment}")
  return()
endif()
# Suite lines start at the margin ("Suite." or "Prefix/Suite.  # TypeParam = ..."); cases are indented.
string(REGEX MATCHALL "(^|\n)[^ \n]+\\." suites "${listing}")
foreach(suite IN LISTS suites)
  string(STRIP "${suite}" suite)
  string(REGEX REPLACE "\\.$" "" suite "${suite}")
  add_test("${TW_NAME}.${suite}" "${TW_PROGRAM}" "--gtest_filter=${suite}.*" --gtest_color=no)
  set_tests_properties("${TW_NAME}.${suite}" PROPERTIES TIMEOUT ${TW_TIMEOUT} ENVIRONMENT "${environment}" ${TW_FIXTURES})
endforeach()
