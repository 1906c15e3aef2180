// Generates src/text/unicode_tables.cc, the code point classes of escaped text, from the
// Unicode Character Database files UnicodeData.txt (General_Category) and
// DerivedCoreProperties.txt (Grapheme_Extend), on Debian in the package unicode-data.
// Usage:
//   unicode_tables_gen [--data DIR] [OUTPUT]      writes the table (standard output
//                                                  without OUTPUT); DIR defaults to
//                                                  /usr/share/unicode
//   unicode_tables_gen [--data DIR] --check FILE  exits 0 when FILE holds exactly what
//                                                  would be written, 1 when it differs;
//                                                  when the data files are missing it
//                                                  exits 77 (a skip for CTest), or 1
//                                                  under CI (CI=true)
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t code_point_limit = 0x110000;
constexpr int skip_exit_code = 77;

// The classes as src/text/unicode_tables.h numbers them.
enum : uint8_t { printable = 0, escaped = 1, extend = 2 };

[[noreturn]] void fail(const std::string& message) {
  std::fprintf(stderr, "unicode_tables_gen: %s\n", message.c_str());
  std::exit(1);
}

bool read_file(const std::string& path, std::string& text) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) != 0;)
    text.append(chunk, n);
  bool ok = std::ferror(in) == 0;
  std::fclose(in);
  return ok;
}

// The lines of text, without their line ends.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> split(const std::string& s, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t end = s.find(separator, start);
    parts.push_back(s.substr(start, end == std::string::npos ? end : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string trimmed(const std::string& s) {
  size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  size_t last = s.find_last_not_of(" \t");
  return s.substr(first, last - first + 1);
}

// A code point in the files' notation: 4 to 6 upper-case hexadecimal digits.
uint32_t code_point_of(const std::string& s, const std::string& where) {
  if (s.size() < 4 || s.size() > 6 || s.find_first_not_of("0123456789ABCDEF") != s.npos)
    fail(where + ": not a code point: \"" + s + "\"");
  uint32_t cp = static_cast<uint32_t>(std::strtoul(s.c_str(), nullptr, 16));
  if (cp >= code_point_limit) fail(where + ": code point out of range: " + s);
  return cp;
}

// Whether each code point is to be escaped for its General_Category: Separator (Z) or
// Other (C), which takes in the code points UnicodeData.txt does not list
// (unassigned, Cn). U+0020 SPACE is the exception.
std::vector<bool> escaped_code_points(const std::string& text, const std::string& path) {
  std::vector<bool> escape(code_point_limit, true);  // unlisted: Cn
  int line_number = 0;
  bool in_range = false;
  uint32_t range_first = 0;
  std::string range_category;
  for (const std::string& line : lines_of(text)) {
    ++line_number;
    if (line.empty()) continue;
    std::string where = path + ":" + std::to_string(line_number);
    std::vector<std::string> fields = split(line, ';');
    if (fields.size() != 15) fail(where + ": expected 15 fields");
    uint32_t cp = code_point_of(fields[0], where);
    const std::string& name = fields[1];
    const std::string& category = fields[2];
    if (category.size() != 2) fail(where + ": not a General_Category: " + category);
    bool separator_or_other = category[0] == 'Z' || category[0] == 'C';
    // Large blocks are given as two lines, "<Name, First>" and "<Name, Last>".
    bool first = name.size() > 8 && name.compare(name.size() - 8, 8, ", First>") == 0;
    bool last = name.size() > 7 && name.compare(name.size() - 7, 7, ", Last>") == 0;
    if (in_range != last) fail(where + ": a range's First and Last lines do not pair");
    if (first) {
      in_range = true;
      range_first = cp;
      range_category = category;
      continue;
    }
    uint32_t from = cp;
    if (last) {
      if (category != range_category || cp < range_first)
        fail(where + ": the range's Last line does not match its First line");
      from = range_first;
      in_range = false;
    }
    for (uint32_t c = from; c <= cp; ++c) escape[c] = separator_or_other;
  }
  if (in_range) fail(path + ": a range's First line has no Last line");
  // A file that parsed but is not the one we expect would give a wrong table silently.
  if (escape['A'] || !escape[0] || escape[0x4E00] || !escape[0x2028])
    fail(path + ": unexpected General_Category values (is this UnicodeData.txt?)");
  escape[0x20] = false;
  return escape;
}

// Whether each code point has Grapheme_Extend=Yes.
std::vector<bool> grapheme_extend_code_points(const std::string& text,
                                              const std::string& path) {
  std::vector<bool> extend(code_point_limit, false);
  int line_number = 0;
  size_t count = 0;
  for (std::string line : lines_of(text)) {
    ++line_number;
    line = line.substr(0, line.find('#'));
    if (trimmed(line).empty()) continue;
    std::string where = path + ":" + std::to_string(line_number);
    std::vector<std::string> fields = split(line, ';');
    if (fields.size() < 2) fail(where + ": expected \"code points ; property\"");
    if (trimmed(fields[1]) != "Grapheme_Extend") continue;
    std::string range = trimmed(fields[0]);
    size_t dots = range.find("..");
    uint32_t first = code_point_of(range.substr(0, dots), where);
    uint32_t last =
        dots == std::string::npos ? first : code_point_of(range.substr(dots + 2), where);
    if (last < first) fail(where + ": empty range");
    for (uint32_t c = first; c <= last; ++c) extend[c] = true, ++count;
  }
  if (count == 0 || !extend[0x0301] || extend['e'])
    fail(path +
         ": unexpected Grapheme_Extend values (is this DerivedCoreProperties.txt?)");
  return extend;
}

// The Unicode version, from the first line "# DerivedCoreProperties-X.Y.Z.txt".
std::string version_of(const std::string& text, const std::string& path) {
  const std::string prefix = "# DerivedCoreProperties-";
  std::string first = lines_of(text).empty() ? std::string() : lines_of(text)[0];
  size_t end = first.rfind(".txt");
  if (first.compare(0, prefix.size(), prefix) != 0 || end == std::string::npos ||
      end <= prefix.size())
    fail(path + ": the first line does not name the Unicode version");
  std::string version = first.substr(prefix.size(), end - prefix.size());
  if (version.find_first_not_of("0123456789.") != std::string::npos)
    fail(path + ": not a version: " + version);
  return version;
}

std::string generate(const std::vector<bool>& escape, const std::vector<bool>& ge,
                     const std::string& version) {
  // The class of each code point; an extender that is also escaped (U+200C, the tag
  // characters) is escaped whatever precedes it, so escaped wins.
  std::vector<uint32_t> entries;  // (first << 2) | class
  uint8_t previous = 0xFF;
  size_t counts[3] = {0, 0, 0};
  for (uint32_t cp = 0; cp < code_point_limit; ++cp) {
    uint8_t c = escape[cp] ? escaped : ge[cp] ? extend : printable;
    ++counts[c];
    if (c != previous) entries.push_back(cp << 2 | c);
    previous = c;
  }
  entries.push_back(code_point_limit << 2 | escaped);  // the sentinel

  char line[160];
  std::string text =
      "// The classes of all code points for escaped text, as sorted intervals (see\n"
      "// src/text/unicode_tables.h).\n"
      "// generated by tools/unicode_tables_gen from Unicode " +
      version + "; do not edit.\n";
  std::snprintf(
      line, sizeof line,
      "// %zu intervals; code points: %zu printable, %zu escaped, %zu extend.\n",
      entries.size() - 1, counts[printable], counts[escaped], counts[extend]);
  text += line;
  text +=
      "#include \"src/text/unicode_tables.h\"\n\n"
      "namespace zant {\ninline namespace v6 {\nnamespace internal {\n\n"
      "const char unicode_tables_version[] = \"" +
      version +
      "\";\n\n"
      "// Entry i is (first << 2) | class: the class of the code points from first up "
      "to\n"
      "// the first of entry i + 1. Each line starts with a comment giving the first\n"
      "// code point of its first entry.\n"
      "// clang-format off\n"
      "const uint32_t code_point_classes[] = {\n";
  constexpr size_t per_line = 6;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i % per_line == 0) {
      std::snprintf(line, sizeof line, "    /* %06" PRIX32 " */", entries[i] >> 2);
      text += line;
    }
    std::snprintf(line, sizeof line, " 0x%07" PRIx32 ",", entries[i]);
    text += line;
    if (i % per_line == per_line - 1 || i + 1 == entries.size()) text += "\n";
  }
  text +=
      "};\n"
      "// clang-format on\n\n"
      "const size_t code_point_class_count =\n"
      "    sizeof code_point_classes / sizeof code_point_classes[0];\n\n"
      "}  // namespace internal\n}  // namespace v6\n}  // namespace zant\n";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data_dir = "/usr/share/unicode";
  std::string check_file, output_file;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--data" && i + 1 < argc) {
      data_dir = argv[++i];
    } else if (arg == "--check" && i + 1 < argc) {
      check = true;
      check_file = argv[++i];
    } else if (arg.compare(0, 2, "--") != 0 && output_file.empty()) {
      output_file = arg;
    } else {
      std::fprintf(stderr,
                   "usage: unicode_tables_gen [--data DIR] [OUTPUT | --check FILE]\n");
      return 2;
    }
  }

  const std::string unicode_data = data_dir + "/UnicodeData.txt";
  const std::string core_properties = data_dir + "/DerivedCoreProperties.txt";
  std::string unicode_data_text, core_properties_text;
  const std::string* missing = nullptr;
  if (!read_file(unicode_data, unicode_data_text))
    missing = &unicode_data;
  else if (!read_file(core_properties, core_properties_text))
    missing = &core_properties;
  if (missing != nullptr) {
    std::string message = "cannot read " + *missing +
                          " (on Debian the Unicode data files are in the package "
                          "unicode-data)";
    // A check on a machine without the files says so and skips; under CI, where
    // .ci/run installs them, their absence is a failure like any other.
    const char* ci = std::getenv("CI");
    if (check && !(ci != nullptr && std::string(ci) == "true")) {
      std::fprintf(stderr, "unicode_tables_gen: skipped: %s\n", message.c_str());
      return skip_exit_code;
    }
    fail(message);
  }

  std::string text =
      generate(escaped_code_points(unicode_data_text, unicode_data),
               grapheme_extend_code_points(core_properties_text, core_properties),
               version_of(core_properties_text, core_properties));

  if (check) {
    std::string existing;
    if (!read_file(check_file, existing)) fail("cannot read " + check_file);
    if (existing != text) {
      std::fprintf(stderr,
                   "unicode_tables_gen: %s differs from the table generated from %s; "
                   "regenerate it with unicode_tables_gen --data %s %s\n",
                   check_file.c_str(), data_dir.c_str(), data_dir.c_str(),
                   check_file.c_str());
      return 1;
    }
    return 0;
  }
  FILE* out = output_file.empty() ? stdout : std::fopen(output_file.c_str(), "wb");
  if (out == nullptr || std::fwrite(text.data(), 1, text.size(), out) != text.size() ||
      (out != stdout && std::fclose(out) != 0))
    fail("cannot write the table");
  return 0;
}
