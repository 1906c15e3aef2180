// greeting: the library's compiled part, which formats through zant.
#include "greeting.h"

namespace greeting {

std::string hello(zant::string_view name, int times) {
  zant::memory_buffer out;
  for (int i = 0; i < times; ++i)
    zant::format_to(out, "{}hello, {}!", i ? " " : "", name);
  return zant::to_string(out);
}

}  // namespace greeting
