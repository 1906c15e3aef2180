// expect: no matching function for call to
// The error-returning form takes a format string of the buffer's code unit: a wide
// string into a narrow buffer has no overload.
#include <zant/format.h>
int main() {
  zant::memory_buffer buf;
  auto store = zant::make_wformat_args(1);
  zant::wformat_args args(store);
  return zant::try_vformat_to(buf, zant::wstring_view(L"{}"), args) ? 0 : 1;
}
