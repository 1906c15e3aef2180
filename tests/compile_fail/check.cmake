# Compiles one program that must fail to compile with the message its first line names
# ("// expect: TEXT"), or, for "// expect: no error", must compile. The message must be
# in what the compiler prints with its default flags, in the line that states the fault:
# the first error line, or, when that line says only that a constant evaluation failed
# (clang's "call to consteval function ... is not a constant expression", "constexpr
# variable ... must be initialized by a constant expression", g++'s "non-constant
# condition for static assertion"), the line after it that says why: g++'s next error,
# clang's first note about the constant expression. A message of ZANT_FORMAT_FAULTS
# (include/zant/internal/faults.h) may be there as the name of its function (g++ under C++17,
# clang); where the line gives the function's template argument, a fault_text (g++
# under C++20), the message must be there as text.
# "// expect in source: TEXT" is for a fault that a formatter of the user's throws,
# whose message no compiler puts into that line: TEXT must be in it or in the source
# line that the compiler quotes after it.
# The failure must be the only error of the program, and no line of the diagnostic may
# name kind_slot (the errors that follow an argument type without a formatter).
# Variables: COMPILER, STANDARD (17, 20), SOURCE, INCLUDE_DIR.
file(STRINGS ${SOURCE} first_line LIMIT_COUNT 1)
set(in_source FALSE)
if(first_line MATCHES "^// expect in source: (.*)$")
  set(expected "${CMAKE_MATCH_1}")
  set(in_source TRUE)
else()
  string(REGEX REPLACE "^// expect: " "" expected "${first_line}")
endif()
execute_process(
  COMMAND ${COMPILER} -std=c++${STANDARD} -fsyntax-only -I${INCLUDE_DIR} ${SOURCE}
  RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_VARIABLE output)
set(what "${SOURCE} (${COMPILER}, C++${STANDARD})")
if(expected STREQUAL "no error")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${what} should compile:\n${errors}")
  endif()
  return()
endif()
if(result EQUAL 0)
  message(FATAL_ERROR "${what} compiled, but it must not")
endif()

# The error lines ("file:line:col: error: ..."); the first is the headline.
set(error_line "[^\n]*: (fatal )?error: [^\n]*")
string(REGEX MATCH "${error_line}" headline "${errors}")
if(errors MATCHES "kind_slot")
  message(FATAL_ERROR "${what}: the diagnostic names kind_slot:\n${errors}")
endif()

# The line that states the fault, and what follows it.
string(FIND "${errors}" "${headline}" at)
string(LENGTH "${headline}" length)
math(EXPR after "${at} + ${length}")
string(SUBSTRING "${errors}" ${after} -1 rest)
set(statement "${headline}")
if(headline MATCHES "call to consteval function .* is not a constant expression$" OR
   headline MATCHES "constexpr variable .* must be initialized by a constant expression$" OR
   headline MATCHES "static_assert expression is not an integral constant expression$")
  string(REGEX MATCH "[^\n]*: note: [^\n]*constant expression[^\n]*" statement "${rest}")
elseif(headline MATCHES "non-constant condition for static assertion$")
  string(REGEX MATCH "${error_line}" statement "${rest}")
endif()
if(NOT statement)
  message(FATAL_ERROR "${what}: no line says why the constant evaluation failed:\n${errors}")
endif()
# No error but these (counted with the semicolons of messages taken out, which would
# split the list).
string(REPLACE ";" "," listable "${errors}")
string(REGEX MATCHALL "${error_line}" error_lines "${listable}")
list(LENGTH error_lines error_count)
set(allowed 1)
if(NOT statement STREQUAL headline AND statement MATCHES ": (fatal )?error: ")
  set(allowed 2)
endif()
if(NOT error_count EQUAL allowed)
  message(FATAL_ERROR "${what} gives ${error_count} errors, not ${allowed}:\n${errors}")
endif()
string(FIND "${errors}" "${statement}" at)
string(SUBSTRING "${errors}" ${at} -1 rest)
string(REGEX MATCH "^[^\n]*\n[^\n]*" statement_and_source "${rest}")

# The function of the expected message, when it is one of ZANT_FORMAT_FAULTS.
file(READ ${INCLUDE_DIR}/zant/internal/faults.h fault_list)
string(REGEX MATCHALL "X\\([a-z_]+,[ \\\n]*\"[^\"]*\"\\)" faults "${fault_list}")
set(fault_function "")
foreach(fault ${faults})
  if(fault MATCHES "^X\\(([a-z_]+),[ \\\n]*\"([^\"]*)\"\\)$" AND CMAKE_MATCH_2 STREQUAL expected)
    set(fault_function "${CMAKE_MATCH_1}")
  endif()
endforeach()

if(fault_function AND STANDARD EQUAL 20 AND
   statement MATCHES "call to non-[^ ]*constexpr[^ ]* function" AND
   NOT statement MATCHES "fault_text")
  message(FATAL_ERROR "${what}: g++ under C++20 names ${fault_function} without its "
                      "fault_text:\n${errors}")
endif()
if(in_source)
  string(FIND "${statement_and_source}" "${expected}" found)
elseif(fault_function AND NOT statement MATCHES "fault_text")
  string(REGEX MATCH "[^a-z_]${fault_function}[^a-z_]" found "${statement}")
elseif(fault_function)
  # As the text of a string literal: g++ writes ' as \'.
  string(REPLACE "'" "\\'" literal "${expected}")
  string(FIND "${statement}" "${literal}" found)
else()
  string(FIND "${statement}" "${expected}" found)
endif()
if(found STREQUAL "" OR found EQUAL -1)
  if(fault_function)
    set(expected "${expected}\" (or \"${fault_function}\" where there is no fault_text)")
  else()
    set(expected "${expected}\"")
  endif()
  message(FATAL_ERROR
    "${what}: \"${statement}\" does not give \"${expected}:\n${errors}")
endif()
