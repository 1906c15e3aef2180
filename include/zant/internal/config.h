// zant's configuration: the version, the symbol visibility of a shared library, the
// compiler's features the headers use, and the assertion of internal invariants.
#ifndef ZANT_INTERNAL_CONFIG_H_
#define ZANT_INTERNAL_CONFIG_H_

#include <type_traits>

#define ZANT_VERSION_MAJOR 6
#define ZANT_VERSION_MINOR 0
#define ZANT_VERSION_PATCH 0

// Symbol visibility for the shared library (a DLL on Windows).
#if defined(ZANT_SHARED)
#if defined(_WIN32)
#if defined(ZANT_EXPORTS)
#define ZANT_API __declspec(dllexport)
#else
#define ZANT_API __declspec(dllimport)
#endif
#else
#define ZANT_API __attribute__((visibility("default")))
#endif
#else
#define ZANT_API
#endif

// Whether the float writers are linked into a program by the code that makes a
// floating-point argument, rather than by the library's dispatch: a static library
// on an ELF platform, where the dispatch can refer to them weakly. A program that
// formats no floating-point value then carries none of the float code (some 50 KiB).
// The same program may link the shared library instead (on ELF platforms both take
// the same flags): its references then resolve to the library's exported markers.
#if !defined(ZANT_SHARED) && defined(__ELF__) && (defined(__GNUC__) || defined(__clang__))
#define ZANT_FLOATS_LINKED_BY_USE 1
#else
#define ZANT_FLOATS_LINKED_BY_USE 0
#endif

// The same holds for the writers of the 128-bit integers (ZANT_HAS_INT128): a
// program that formats no __int128 carries none of their code.
#define ZANT_INT128_LINKED_BY_USE ZANT_FLOATS_LINKED_BY_USE

// Whether the compiler has the 128-bit integers __int128 and unsigned __int128 (g++
// and clang on 64-bit targets): they are formatted as integers of their own kinds,
// int128_kind and uint128_kind.
#if defined(__SIZEOF_INT128__)
#define ZANT_HAS_INT128 1
#else
#define ZANT_HAS_INT128 0
#endif

#if defined(__GNUC__) || defined(__clang__)
#define ZANT_LIKELY(x) __builtin_expect(!!(x), 1)
#define ZANT_UNLIKELY(x) __builtin_expect(!!(x), 0)
#define ZANT_NOINLINE __attribute__((noinline))
#define ZANT_ALWAYS_INLINE inline __attribute__((always_inline))
#elif defined(_MSC_VER)
#define ZANT_LIKELY(x) (x)
#define ZANT_UNLIKELY(x) (x)
#define ZANT_NOINLINE __declspec(noinline)
#define ZANT_ALWAYS_INLINE __forceinline
#else
#define ZANT_LIKELY(x) (x)
#define ZANT_UNLIKELY(x) (x)
#define ZANT_NOINLINE
#define ZANT_ALWAYS_INLINE inline
#endif

// The language version (MSVC reports its own in _MSVC_LANG).
#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus
#define ZANT_CPLUSPLUS _MSVC_LANG
#else
#define ZANT_CPLUSPLUS __cplusplus
#endif

// Whether the code being run is a constant evaluation: the compile-time checks run the
// format-string parser there, which leaves what only the run time has (memchr) to the
// run time. The compiler's builtin gives it in C++17 too. Without it there are no
// compile-time checks of ZANT_CHECKED strings.
#if defined(__cpp_lib_is_constant_evaluated)
#define ZANT_CONSTANT_EVALUATED() std::is_constant_evaluated()
#define ZANT_HAS_CONSTANT_EVALUATED 1
#elif defined(__clang__)
#if __clang_major__ >= 9
#define ZANT_CONSTANT_EVALUATED() __builtin_is_constant_evaluated()
#define ZANT_HAS_CONSTANT_EVALUATED 1
#endif
#elif (defined(__GNUC__) && __GNUC__ >= 9) || (defined(_MSC_VER) && _MSC_VER >= 1925)
#define ZANT_CONSTANT_EVALUATED() __builtin_is_constant_evaluated()
#define ZANT_HAS_CONSTANT_EVALUATED 1
#endif
#if !defined(ZANT_HAS_CONSTANT_EVALUATED)
#define ZANT_CONSTANT_EVALUATED() false
#define ZANT_HAS_CONSTANT_EVALUATED 0
#endif

// Whether format_string checks every constant format string when it is made (C++20:
// its constructor is consteval). clang 14 has consteval without announcing it.
#if ZANT_CPLUSPLUS >= 202002L && ZANT_HAS_CONSTANT_EVALUATED && \
    (defined(__cpp_consteval) || (defined(__clang__) && __clang_major__ >= 14))
#define ZANT_CONSTEVAL_CHECKS 1
#else
#define ZANT_CONSTEVAL_CHECKS 0
#endif

// Whether the library reads std::locale (the CMake option ZANT_LOCALE, on by default):
// 1, the locale-dependent presentations ('n', 'L') take the punctuation of a
// std::locale (the call's, or the global one), and the overloads that take a
// std::locale exist. 0, the library never names std::locale: those presentations use
// the C locale's punctuation (no digit grouping, '.' as the decimal point, "true" and
// "false"), and the std::locale overloads and the locale queries are absent. A build
// with ZANT_LOCALE off defines ZANT_LOCALE=0 for the programs that use it (the CMake
// target and zant.pc carry it); the link checks that both agree (see below).
#if !defined(ZANT_LOCALE)
#define ZANT_LOCALE 1
#endif

// Whether the code being compiled has exceptions: off under -fno-exceptions (g++,
// clang++, mingw-w64) and /EHs- (MSVC). Without them the headers neither throw nor
// catch: what would throw ends the process with a report instead (ZANT_RAISE).
#if defined(__cpp_exceptions) || (defined(_MSC_VER) && defined(_CPPUNWIND))
#define ZANT_HAS_EXCEPTIONS 1
#else
#define ZANT_HAS_EXCEPTIONS 0
#endif

// A try block and its catch-all handler that compile without exceptions too:
//   ZANT_TRY { work(); } ZANT_CATCH_ALL { undo(); ZANT_RETHROW(); }
// Without exceptions nothing can leave the block by throwing, so the handler is
// never run (it is still compiled, as the branch of an if that is never taken).
#if ZANT_HAS_EXCEPTIONS
#define ZANT_TRY try
#define ZANT_CATCH_ALL catch (...)
#define ZANT_RETHROW() throw
#else
#define ZANT_TRY if (true)
#define ZANT_CATCH_ALL else
#define ZANT_RETHROW() static_cast<void>(0)
#endif

namespace zant {
inline namespace v6 {
namespace internal {

// Prints "FILE:LINE: KIND: MESSAGE" to stderr (no line break), the form of an
// assertion report with the exception's type in place of "assertion failed", and
// aborts. What a throw becomes in code built without exceptions.
[[noreturn]] ZANT_API void report_uncaught(const char* file, int line, const char* kind,
                                           const char* message) noexcept;

// A program and the library it links must agree on exceptions: the library raises
// its errors as the code it was built as can (by throwing, or by a report and
// abort), and a program's handlers see only the one kind. Every unit that includes
// zant's headers refers to the function of its own kind, and the library defines the
// one of its build (the CMake option ZANT_EXCEPTIONS), so that a program built the
// other way stops at link time, with the option in the missing function's name. A
// function, not a variable: its address is a link-time constant even through a DLL's
// import library (the stub), so no unit has code to run for it.
#if defined(ZANT_SHARED) && defined(_WIN32) && !defined(ZANT_EXPORTS)
#define ZANT_BUILD_MARKER_API
#else
#define ZANT_BUILD_MARKER_API ZANT_API
#endif
#if ZANT_HAS_EXCEPTIONS
ZANT_BUILD_MARKER_API void
code_with_exceptions_needs_zant_built_with_ZANT_EXCEPTIONS_ON();
#define ZANT_BUILD_MARKER code_with_exceptions_needs_zant_built_with_ZANT_EXCEPTIONS_ON
#else
ZANT_BUILD_MARKER_API void
code_without_exceptions_needs_zant_built_with_ZANT_EXCEPTIONS_OFF();
#define ZANT_BUILD_MARKER \
  code_without_exceptions_needs_zant_built_with_ZANT_EXCEPTIONS_OFF
#endif
#if defined(__GNUC__) || defined(__clang__)
// One object in the whole program (an inline variable), kept though nothing reads it.
[[maybe_unused]] inline void (*const build_marker)()
    __attribute__((used)) = &ZANT_BUILD_MARKER;
#endif
#undef ZANT_BUILD_MARKER

// The same for the locale setting (ZANT_LOCALE): headers that declare the overloads
// taking a std::locale must not meet a library that has none, and headers without them
// must not meet a library whose punctuation comes from std::locale.
#if ZANT_LOCALE
ZANT_BUILD_MARKER_API void code_with_locales_needs_zant_built_with_ZANT_LOCALE_ON();
#define ZANT_LOCALE_MARKER code_with_locales_needs_zant_built_with_ZANT_LOCALE_ON
#else
ZANT_BUILD_MARKER_API void code_without_locales_needs_zant_built_with_ZANT_LOCALE_OFF();
#define ZANT_LOCALE_MARKER code_without_locales_needs_zant_built_with_ZANT_LOCALE_OFF
#endif
#if defined(__GNUC__) || defined(__clang__)
[[maybe_unused]] inline void (*const locale_marker)()
    __attribute__((used)) = &ZANT_LOCALE_MARKER;
#endif
#undef ZANT_LOCALE_MARKER

// Prints "FILE:LINE: assertion failed: MESSAGE" to stderr (no line break) and aborts.
// Called only when an internal invariant is broken; never returns.
[[noreturn]] ZANT_API void report_assertion_failure(const char* file, int line,
                                                    const char* message);

}  // namespace internal
}  // namespace v6
}  // namespace zant

// Checks an internal invariant; a false condition ends the process with a report.
#define ZANT_ASSERT(condition, message) \
  ((condition)                          \
       ? static_cast<void>(0)           \
       : ::zant::internal::report_assertion_failure(__FILE__, __LINE__, (message)))

// Raises an exception of type Type made from the arguments: throws it, or, without
// exceptions, makes it and reports its what() with report_uncaught, naming Type as
// written (ZANT_RAISE(system_error, error, "cannot write to file")).
#if ZANT_HAS_EXCEPTIONS
#define ZANT_RAISE(Type, ...) throw Type(__VA_ARGS__)
#define ZANT_RAISE_BAD_ALLOC() throw ::std::bad_alloc()
#else
#define ZANT_RAISE(Type, ...) \
  ::zant::internal::report_uncaught(__FILE__, __LINE__, #Type, Type(__VA_ARGS__).what())
#define ZANT_RAISE_BAD_ALLOC() \
  ::zant::internal::report_uncaught(__FILE__, __LINE__, "bad_alloc", "out of memory")
#endif

#endif  // ZANT_INTERNAL_CONFIG_H_
