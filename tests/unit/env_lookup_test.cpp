// The environment lookup over made-up environments: exact names only, the empty string that
// ends the block, the 255-character cut of a value and the scan's limit of byte 20000.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toplevel/startup.h"

extern char** environ;

namespace lisp {
namespace {

struct EnvCase {
  const char* what;
  std::vector<std::string> environment;
  const char* name;
  const char* expected;  // nullptr: not found
};

// Looks name up with environ holding exactly the given strings.
const char* lookup_in(std::vector<std::string>& strings, const char* name) {
  std::vector<char*> block;
  for (std::string& s : strings) block.push_back(s.data());
  block.push_back(nullptr);
  char** saved = environ;
  environ = block.data();
  const char* value = env_lookup(name);
  environ = saved;
  return value;
}

TEST(EnvLookup, FindsExactlyTheNameGiven) {
  const std::string long_value(300, 'x');
  const std::string cut_value(255, 'x');
  const EnvCase cases[] = {
      {"second string", {"A=1", "B=2"}, "B", "2"},
      {"first string", {"A=1", "B=2"}, "A", "1"},
      {"absent", {"A=1", "B=2"}, "C", nullptr},
      {"longer name in the block", {"AB=1"}, "A", nullptr},
      {"shorter name in the block", {"A=1"}, "AB", nullptr},
      {"case matters", {"lisp%heap=20"}, "LISP%HEAP", nullptr},
      {"a string without =", {"A", "A=5"}, "A", "5"},
      {"empty value", {"A=", "A=5"}, "A", ""},
      {"the first = ends the name", {"A=B=C"}, "A", "B=C"},
      {"a name holding =", {"A=B=C"}, "A=B", "C"},
      {"an empty string ends the block", {"A=1", "", "B=2"}, "B", nullptr},
      {"an empty first string is passed over", {"", "B=2"}, "B", "2"},
      {"no strings at all", {}, "A", nullptr},
      {"a value is cut to 255 characters", {"A=" + long_value}, "A", cut_value.c_str()},
      {"a string starting at byte 19999 is read", {std::string(19998, 'q'), "B=2"}, "B", "2"},
      {"one starting at byte 20000 is not", {std::string(19999, 'q'), "B=2"}, "B", nullptr},
  };
  for (const EnvCase& c : cases) {
    std::vector<std::string> strings = c.environment;
    const char* value = lookup_in(strings, c.name);
    if (c.expected == nullptr) {
      EXPECT_EQ(value, nullptr) << c.what;
    } else {
      ASSERT_NE(value, nullptr) << c.what;
      EXPECT_STREQ(value, c.expected) << c.what;
    }
  }
}

}  // namespace
}  // namespace lisp
