// The faults of format strings and specs: one list of names and messages
// (ZANT_FORMAT_FAULTS), the messages as constants and a function per fault, which
// throws format_error at run time and stops a compile-time check.
#ifndef ZANT_INTERNAL_FAULTS_H_
#define ZANT_INTERNAL_FAULTS_H_

#include "zant/internal/config.h"

namespace zant {
inline namespace v6 {

namespace internal {

// Throws format_error with message (one of the texts of ZANT_FORMAT_FAULTS). Defined
// in the library, so that the headers need not see the exception class.
[[noreturn]] ZANT_API void throw_format_error(const char* message);

}  // namespace internal

// Every fault that the library reports as a format_error: the name of its function in
// internal::format_fault and its message. This list is the one place where a message
// is written; code raises a fault by calling its function (format_fault::
// number_is_too_big()), which throws format_error with the message. In a compile-time
// check that call ends the constant evaluation, and the function is what the
// compiler's diagnostic names: g++ in its first line, which under C++20 also gives the
// message, the value of the function's template argument (a fault_text); clang, whose
// first line for a failed constant evaluation says only that, in the note after it.
#define ZANT_FORMAT_FAULTS(X)                                                          \
  X(invalid_format_string, "invalid format string")                                    \
  X(missing_closing_brace, "missing '}' in format string")                             \
  X(unmatched_closing_brace, "unmatched '}' in format string")                         \
  X(invalid_fill_character, "invalid fill character '{'")                              \
  X(number_is_too_big, "number is too big")                                            \
  X(missing_precision_specifier, "missing precision specifier")                        \
  X(unknown_format_specifier, "unknown format specifier")                              \
  X(invalid_type_specifier, "invalid type specifier")                                  \
  X(invalid_format_specifier_for_char, "invalid format specifier for char")            \
  X(integer_out_of_range_for_char, "integer out of range for a character")             \
  X(requires_numeric_argument, "format specifier requires numeric argument")           \
  X(requires_signed_argument, "format specifier requires signed argument")             \
  X(precision_not_allowed, "precision not allowed for this argument type")             \
  X(argument_index_out_of_range, "argument index out of range")                        \
  X(argument_not_found, "argument not found")                                          \
  X(cannot_switch_to_automatic_indexing,                                               \
    "cannot switch from manual to automatic argument indexing")                        \
  X(cannot_switch_to_manual_indexing,                                                  \
    "cannot switch from automatic to manual argument indexing")                        \
  X(width_is_not_integer, "width is not integer")                                      \
  X(precision_is_not_integer, "precision is not integer")                              \
  X(negative_width, "negative width")                                                  \
  X(negative_precision, "negative precision")                                          \
  X(string_pointer_is_null, "string pointer is null")                                  \
  X(invalid_chrono_specifier, "invalid chrono specifier")                              \
  X(missing_chrono_conversion, "missing chrono conversion after '%'")                  \
  X(unknown_chrono_conversion, "unknown chrono conversion")                            \
  X(invalid_chrono_modifier, "invalid chrono modifier")                                \
  X(chrono_conversion_not_applicable, "chrono conversion not applicable to this type") \
  X(chrono_value_out_of_range, "chrono value out of range")                            \
  X(cannot_combine_foreground_colors, "cannot combine two foreground colors")          \
  X(cannot_combine_background_colors, "cannot combine two background colors")          \
  X(invalid_color, "invalid color")                                                    \
  X(cannot_write_through_ostream, "cannot write value through operator<<")             \
  X(invalid_format_specifier_for_type, "invalid format specifier for this type")      \
  X(invalid_dynamic_spec_type, "dynamic spec argument has an invalid type")           \
  X(nested_field_not_preparable, "cannot prepare a nested field of a run-time spec")

// Whether a fault's function carries its message as a template argument: g++ prints
// the value of a class-type template argument (C++20) in the function's name, as text.
// (clang prints it as a list of numbers, and names the function in a note anyway.)
// The two forms are different functions, with symbols of their own: a library built as
// C++17 and a program built as C++20 each call theirs.
#if defined(__GNUC__) && !defined(__clang__) && defined(__cpp_nontype_template_args) && \
    __cpp_nontype_template_args >= 201911L
#define ZANT_FAULT_TEXT_ARGUMENTS 1
#else
#define ZANT_FAULT_TEXT_ARGUMENTS 0
#endif

namespace internal {

// The messages: fault_message::invalid_type_specifier is "invalid type specifier".
namespace fault_message {
#define ZANT_FAULT_MESSAGE(name, text) inline constexpr char name[] = text;
ZANT_FORMAT_FAULTS(ZANT_FAULT_MESSAGE)
#undef ZANT_FAULT_MESSAGE
}  // namespace fault_message

#if ZANT_FAULT_TEXT_ARGUMENTS
// A message as the value of a template argument (every message of ZANT_FORMAT_FAULTS
// fits; a longer one does not compile).
struct fault_text {
  char text[64];
};
#define ZANT_FAULT_FUNCTION(name, text)            \
  template <fault_text message = fault_text{text}> \
  [[noreturn]] void name() {                       \
    throw_format_error(fault_message::name);       \
  }
#else
#define ZANT_FAULT_FUNCTION(name, text) \
  [[noreturn]] inline void name() { throw_format_error(fault_message::name); }
#endif

// The functions of the faults: format_fault::invalid_type_specifier() throws
// format_error("invalid type specifier"). They are not constexpr: a call in a
// constant evaluation is the error of a compile-time check.
namespace format_fault {
ZANT_FORMAT_FAULTS(ZANT_FAULT_FUNCTION)
}  // namespace format_fault

#undef ZANT_FAULT_FUNCTION

}  // namespace internal

}  // namespace v6
}  // namespace zant

#endif  // ZANT_INTERNAL_FAULTS_H_
