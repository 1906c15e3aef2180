// Test support: C runtime locales whose decimal point is not '.', for tests that
// output must not depend on setlocale. On Linux the test makes them itself with
// localedef in a temporary directory and points LOCPATH there: de_DE.UTF-8 (point
// ',') and ps_AF.UTF-8 (point U+066B, two bytes in UTF-8). On Windows the C
// runtime's German_Germany.1252 (point ',').
#ifndef ZANT_TESTS_C_LOCALES_H_
#define ZANT_TESTS_C_LOCALES_H_

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#if !defined(ZANT_TEST_LOCALE_DIR)
#define ZANT_TEST_LOCALE_DIR "/tmp/zant-test-locales"
#endif

namespace test {

// The names setlocale takes for the locales made (or found) by make_c_locales().
inline std::vector<std::string>& c_locale_names() {
  static std::vector<std::string> names;
  return names;
}

// Under CI (CI=true, as .ci/run sets it) a locale that cannot be made is a failure;
// elsewhere, on a machine without the locale sources, the tests that need one skip.
inline bool must_have_c_locales() {
  const char* ci = std::getenv("CI");
  return ci && std::string(ci) == "true";
}

// Makes the locales once per process; returns an empty string, or what went wrong.
inline std::string make_c_locales() {
  static std::string failure = [] {
#if defined(_WIN32)
    const char* wanted[] = {"German_Germany.1252"};
#else
    // Made once into a directory of the build tree and reused by later test
    // processes: each localedef takes about two seconds. Processes that start
    // together each make their own copy and move it into place; the first wins.
    std::string dir = ZANT_TEST_LOCALE_DIR;
    std::string probe = dir + "/ps_AF.UTF-8/LC_NUMERIC";
    if (access(probe.c_str(), R_OK) != 0) {
      std::string scratch = dir + ".XXXXXX";
      if (!mkdtemp(&scratch[0]))
        return std::string("cannot make a directory beside ") + dir;
      const char* sources[][2] = {{"de_DE", "de_DE.UTF-8"}, {"ps_AF", "ps_AF.UTF-8"}};
      for (const auto& s : sources) {
        std::string command = std::string("localedef -i ") + s[0] + " -f UTF-8 " +
                              scratch + "/" + s[1] + " >/dev/null 2>&1";
        // localedef exits 1 for warnings it can ignore; setlocale below decides.
        if (std::system(command.c_str()) == -1)
          return std::string("cannot run localedef");
      }
      // Only a complete set is moved into place; anything else is removed.
      bool complete = access((scratch + "/ps_AF.UTF-8/LC_NUMERIC").c_str(), R_OK) == 0 &&
                      access((scratch + "/de_DE.UTF-8/LC_NUMERIC").c_str(), R_OK) == 0;
      if (!complete || std::rename(scratch.c_str(), dir.c_str()) != 0) {
        if (std::system(("rm -rf '" + scratch + "'").c_str()) != 0) {
        }
      }
    }
    setenv("LOCPATH", dir.c_str(), 1);
    const char* wanted[] = {"de_DE.UTF-8", "ps_AF.UTF-8"};
#endif
    std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* name : wanted) {
      if (!std::setlocale(LC_ALL, name)) {
        std::setlocale(LC_ALL, saved.c_str());
        return std::string("setlocale(LC_ALL, \"") + name +
               "\") failed (on Debian the locale sources are in the package 'locales')";
      }
      c_locale_names().push_back(name);
    }
    std::setlocale(LC_ALL, saved.c_str());
    return std::string();
  }();
  return failure;
}

// Sets the C runtime's locale for its lifetime, then restores "C".
class c_locale_scope {
 public:
  explicit c_locale_scope(const std::string& name) {
    ok_ = std::setlocale(LC_ALL, name.c_str()) != nullptr;
  }
  ~c_locale_scope() { std::setlocale(LC_ALL, "C"); }
  c_locale_scope(const c_locale_scope&) = delete;
  c_locale_scope& operator=(const c_locale_scope&) = delete;
  bool ok() const { return ok_; }

 private:
  bool ok_;
};

}  // namespace test

// Makes the locales or ends the test: a failure under CI, a skip elsewhere.
#define ZANT_NEED_C_LOCALES()                                     \
  do {                                                            \
    std::string zant_failure_ = ::test::make_c_locales();         \
    if (!zant_failure_.empty()) {                                 \
      if (::test::must_have_c_locales()) FAIL() << zant_failure_; \
      GTEST_SKIP() << zant_failure_;                              \
    }                                                             \
  } while (0)

#endif  // ZANT_TESTS_C_LOCALES_H_
