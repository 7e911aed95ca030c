// Unit tests of the order in which the program's end runs its clean-up hooks: files and the
// console are finished before anything that may wait on the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory/control.h"

namespace lisp {
namespace {

std::vector<std::string> g_calls;

// The hooks as they are, put back when the test ends; in between each one records its name.
class RecordedHooks {
 public:
  RecordedHooks() : saved_(g_exit_hooks) {
    g_calls.clear();
    g_exit_hooks.close_files = [] { g_calls.push_back("close_files"); };
    g_exit_hooks.restore_display = [] { g_calls.push_back("restore_display"); };
    g_exit_hooks.shutdown_display = [] { g_calls.push_back("shutdown_display"); };
    g_exit_hooks.close_console = [] { g_calls.push_back("close_console"); };
  }
  ~RecordedHooks() { g_exit_hooks = saved_; }
  RecordedHooks(const RecordedHooks&) = delete;
  RecordedHooks& operator=(const RecordedHooks&) = delete;

 private:
  ExitHooks saved_;
};

std::ptrdiff_t position(const std::string& hook) {
  auto at = std::find(g_calls.begin(), g_calls.end(), hook);
  return at == g_calls.end() ? -1 : at - g_calls.begin();
}

std::string calls_text() {
  std::string text;
  for (const std::string& call : g_calls) text += call + " ";
  return text;
}

TEST(ExitProgram, FinishesFilesAndConsoleBeforeTheDisplay) {
  struct Case {
    bool restore_display;
    std::vector<std::string> display_hooks;  // in the order they must run
  };
  const Case cases[] = {
      {true, {"restore_display", "shutdown_display"}},  // end of console input
      {false, {"shutdown_display"}},                    // exit and fatal conditions
  };
  for (const Case& c : cases) {
    RecordedHooks hooks;
    int status = -1;
    try {
      exit_program(c.restore_display);
    } catch (const ProgramExit& exit) {
      status = exit.status;
    }
    SCOPED_TRACE(calls_text());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_calls.size(), 2 + c.display_hooks.size());
    for (const char* hook : {"close_files", "close_console"})
      EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), hook), 1) << hook;
    EXPECT_EQ(position("restore_display") >= 0, c.restore_display);
    std::ptrdiff_t previous = -1;
    for (const std::string& display : c.display_hooks) {
      std::ptrdiff_t at = position(display);
      ASSERT_GE(at, 0) << display;
      EXPECT_GT(at, previous) << display;
      EXPECT_GT(at, position("close_files")) << display;
      EXPECT_GT(at, position("close_console")) << display;
      previous = at;
    }
  }
}

}  // namespace
}  // namespace lisp
