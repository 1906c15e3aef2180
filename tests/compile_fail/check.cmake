# Compiles one program that must fail to compile with the message its first line names
# ("// expect: TEXT"), or, for "// expect: no error", must compile. The message must be
# in what the compiler prints with its default flags.
# Variables: COMPILER, STANDARD (17, 20), SOURCE, INCLUDE_DIR.
file(STRINGS ${SOURCE} first_line LIMIT_COUNT 1)
string(REGEX REPLACE "^// expect: " "" expected "${first_line}")
execute_process(
  COMMAND ${COMPILER} -std=c++${STANDARD} -fsyntax-only -I${INCLUDE_DIR} ${SOURCE}
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output)
if(expected STREQUAL "no error")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} should compile (${COMPILER}, C++${STANDARD}):\n${errors}")
  endif()
else()
  if(result EQUAL 0)
    message(FATAL_ERROR "${SOURCE} compiled (${COMPILER}, C++${STANDARD}), but it must not")
  endif()
  string(FIND "${errors}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR
      "${SOURCE} failed (${COMPILER}, C++${STANDARD}) without \"${expected}\":\n${errors}")
  endif()
endif()
