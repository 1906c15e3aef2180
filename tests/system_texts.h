// The texts a platform gives for error codes, as tests expect the library to quote them.
#ifndef ZANT_TESTS_SYSTEM_TEXTS_H_
#define ZANT_TESTS_SYSTEM_TEXTS_H_

#include <cstring>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace system_texts {

// The C runtime's own text for an errno value.
inline std::string errno_text_of(int code) { return std::strerror(code); }

// The text for a Windows code, or "" when there is none. On Windows it comes from the
// system's message tables, without the line break (and blanks) that ends a message
// there; elsewhere the library carries texts for the few codes it reports itself (87,
// 122, 1113) and none for any other.
inline std::string windows_text_of(int code) {
#ifdef _WIN32
  wchar_t text[2048];
  DWORD n =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                     text, 2048, nullptr);
  if (n == 0) return std::string();
  char utf8[8192];
  int m = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(n), utf8, sizeof(utf8),
                              nullptr, nullptr);
  std::string s(utf8, static_cast<size_t>(m));
  return s.erase(s.find_last_not_of(" \t\r\n") + 1);
#else
  switch (code) {
    case 87:
      return "invalid parameter";
    case 122:
      return "buffer too small";
    case 1113:
      return "no mapping for the Unicode character in the target code page";
  }
  return std::string();
#endif
}

// A Windows code that no system has a message for.
constexpr int unknown_windows_code = 0x2badc0de;

}  // namespace system_texts

#endif  // ZANT_TESTS_SYSTEM_TEXTS_H_
