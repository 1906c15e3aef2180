// greeting: a library of the guest project's own, with zant in its interface.
#pragma once

#include <zant/format.h>

#include <string>

namespace greeting {

// "hello, NAME!" repeated `times` times, separated by spaces.
std::string hello(zant::string_view name, int times);

// The greeting framed by `frame`, a format string with one field.
inline std::string framed(zant::format_string<std::string> frame,
                          zant::string_view name) {
  return zant::format(frame, hello(name, 1));
}

}  // namespace greeting
