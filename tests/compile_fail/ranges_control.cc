// expect: no error
// The valid counterpart of the ranges_* programs: ranges, maps, tuples and join with
// specs that the checks accept.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "checked.h"
#include "zant/ranges.h"

int main() {
  std::vector<int> numbers{10, 255};
  std::map<std::string, int> map{{"a", 1}};
  std::vector<char> chars{'a'};
  std::string s =
      zant::format(CHECKED("{::02x} {:n} {:>{}} {:m} {:?s} {:+}"), numbers, numbers,
                   std::make_tuple(1, "x"), 12, map, chars, zant::join(numbers, " "));
  return static_cast<int>(s.size());
}
