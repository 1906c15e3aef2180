// expect: cannot format an argument of this type
// A dynamic_arg_list takes what make_format_args takes: a type without a formatter is
// refused with the same message, as the only error.
#include "zant/args.h"
struct point {
  int x, y;
};
int main() {
  zant::dynamic_args list;
  list.push_back(point{1, 2});
  return static_cast<int>(list.size());
}
