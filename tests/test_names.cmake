# SPDX-License-Identifier: MIT
# cmake -DCTEST=<ctest> -DBUILD=<build folder> -P test_names.cmake: fails, naming them, when a
# test of the build has a name that is not readable ASCII (letters, digits, "_", ".", "/",
# "-"), so that a packager can list, select and skip tests by name, or is a parametrised
# case numbered instead of named (give its suite a name generator).
execute_process(COMMAND ${CTEST} --test-dir ${BUILD} --show-only=json-v1
  OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest cannot list the tests of ${BUILD}")
endif()
string(JSON count LENGTH "${listing}" tests)
if(count EQUAL 0)
  message(FATAL_ERROR "no tests listed in ${BUILD}")
endif()
math(EXPR last "${count} - 1")
set(bad "")
foreach(i RANGE ${last})
  string(JSON name GET "${listing}" tests ${i} name)
  if(NOT name MATCHES "^[A-Za-z0-9_./-]+$" OR name MATCHES "/[0-9]+$")
    string(APPEND bad "\n  ${name}")
  endif()
endforeach()
if(bad)
  message(FATAL_ERROR "test names that are not readable ASCII, or numbered cases:${bad}")
endif()
message(STATUS "${count} test names, all readable ASCII")
