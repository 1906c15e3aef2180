# How many tests CTest runs at once in a lane: as many as the machine has cores.
#
# A test preset cannot name the core count (its "jobs" is a fixed number, and "jobs": 0
# means one test at a time and overrides CTEST_PARALLEL_LEVEL), so the count is found
# here, when the build is configured, and handed to CTest as a resource: every test
# takes one slot of the resource "cpus" (RESOURCE_GROUPS), the file written below
# holds ZANT_TEST_JOBS slots, and the presets name that file and set "jobs" high
# enough never to be the limit. `ctest -j N` still lowers it; a ctest run without the
# file ignores the slots.
set(ZANT_TEST_JOBS "" CACHE STRING
  "Tests run at once by the test presets (empty: CTEST_PARALLEL_LEVEL at configure time, else the machine's cores)")
if(ZANT_TEST_JOBS MATCHES "^[1-9][0-9]*$")
  set(zant_test_jobs ${ZANT_TEST_JOBS})
elseif("$ENV{CTEST_PARALLEL_LEVEL}" MATCHES "^[1-9][0-9]*$")
  set(zant_test_jobs $ENV{CTEST_PARALLEL_LEVEL})
else()
  cmake_host_system_information(RESULT zant_test_jobs QUERY NUMBER_OF_LOGICAL_CORES)
  if(NOT zant_test_jobs GREATER 0)
    set(zant_test_jobs 1)
  endif()
endif()
file(WRITE ${PROJECT_BINARY_DIR}/ctest-resources.json
  "{\"version\": {\"major\": 1, \"minor\": 0},\n"
  " \"local\": [{\"cpus\": [{\"id\": \"0\", \"slots\": ${zant_test_jobs}}]}]}\n")

# The test properties by which a test takes its slot.
set(ZANT_TEST_ONE_CORE RESOURCE_GROUPS cpus:1)

# Gives every test of the calling directory its slot. Each directory that adds tests
# defers a call to its own end (cmake_language(DEFER CALL zant_tests_take_one_core)),
# since a test without a slot would not be held back; the tests that
# gtest_discover_tests finds when CTest runs take theirs through its PROPERTIES.
function(zant_tests_take_one_core)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_tests_properties(${tests} PROPERTIES ${ZANT_TEST_ONE_CORE})
  endif()
endfunction()
