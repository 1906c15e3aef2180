// expect: cannot be formatted here
// A wide list refuses narrow text, as a wide call does (mixing character types).
#include "zant/args.h"
int main() {
  zant::wdynamic_args list;
  list.push_back("narrow");
  return static_cast<int>(list.size());
}
