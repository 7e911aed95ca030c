// The console's prompt hand-over to a line editor: what console_prompt prints at once and what
// it leaves for the editor's next line, seen through a stand-in console source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "reader/streams.h"

namespace {

std::deque<std::string> g_typed_lines;
std::vector<std::string> g_prompts_taken;  // each as the prompt, then "|shown" when it was

// Stands in for the line editor: notes the prompt it would show, then hands over one line.
long editor_stand_in(char* buffer, long size) {
  bool shown = false;
  std::string prompt = lisp::take_console_prompt(shown);
  g_prompts_taken.push_back(prompt + (shown ? "|shown" : ""));
  if (g_typed_lines.empty()) return 0;
  std::string line = g_typed_lines.front();
  g_typed_lines.pop_front();
  long n = std::min(size, static_cast<long>(line.size()));
  std::memcpy(buffer, line.data(), static_cast<std::size_t>(n));
  return n;
}

// Collects what is written to standard output while it lives.
class StdoutCapture {
 public:
  StdoutCapture() {
    std::fflush(stdout);
    saved_ = dup(STDOUT_FILENO);
    file_ = std::tmpfile();
    dup2(fileno(file_), STDOUT_FILENO);
  }
  ~StdoutCapture() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
    std::fclose(file_);
  }
  std::string text() {
    std::fflush(stdout);
    std::string out;
    std::rewind(file_);
    for (int c; (c = std::fgetc(file_)) != EOF;) out += static_cast<char>(c);
    return out;
  }

 private:
  int saved_ = -1;
  std::FILE* file_ = nullptr;
};

struct ConsolePrompt : ::testing::Test {
  void SetUp() override {
    g_typed_lines.clear();
    g_prompts_taken.clear();
    lisp::set_console_source(editor_stand_in);
    lisp::reset_console_input();
  }
  void TearDown() override {
    lisp::set_console_editor_prompts(false);
    lisp::set_console_source(nullptr);
    lisp::reset_console_input();
  }
  static std::string read_console_line() {
    std::string line;
    for (int c = lisp::read_char(lisp::kStdin); c >= 0; c = lisp::read_char(lisp::kStdin)) {
      line += static_cast<char>(c);
      if (c == '\n') break;
    }
    return line;
  }
};

TEST_F(ConsolePrompt, WithoutEditorIsPrintedAtOnceAndNothingIsKept) {
  StdoutCapture out;
  lisp::console_prompt("-->");
  EXPECT_EQ(out.text(), "-->");
  g_typed_lines = {"(a)\n"};
  EXPECT_EQ(read_console_line(), "(a)\n");
  EXPECT_EQ(g_prompts_taken, std::vector<std::string>{""});
}

TEST_F(ConsolePrompt, EditorShowsThePromptWithTheNextLineOnlyAndNothingIsPrinted) {
  lisp::set_console_editor_prompts(true);
  StdoutCapture out;
  lisp::console_prompt("er>");
  g_typed_lines = {"(car\n", "x)\n"};
  EXPECT_EQ(read_console_line(), "(car\n");
  EXPECT_EQ(read_console_line(), "x)\n");
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(g_prompts_taken, (std::vector<std::string>{"er>", ""}));
}

TEST_F(ConsolePrompt, WhileTheLineHoldsCharactersThePromptIsPrintedAndMarkedShown) {
  lisp::set_console_editor_prompts(true);
  StdoutCapture out;
  lisp::console_prompt("-->");
  g_typed_lines = {"1 2\n", "3\n"};
  EXPECT_EQ(lisp::read_char(lisp::kStdin), '1');
  lisp::console_prompt("-->");  // " 2\n" is still unread: printed now, not again by the editor
  EXPECT_EQ(out.text(), "-->");
  EXPECT_EQ(read_console_line(), " 2\n");
  EXPECT_EQ(read_console_line(), "3\n");
  EXPECT_EQ(g_prompts_taken, (std::vector<std::string>{"-->", "-->|shown"}));
}

TEST_F(ConsolePrompt, ALaterPromptReplacesOneNotYetShown) {
  lisp::set_console_editor_prompts(true);
  lisp::console_prompt("-->");
  lisp::console_prompt("er>");
  g_typed_lines = {"t\n"};
  EXPECT_EQ(read_console_line(), "t\n");
  EXPECT_EQ(g_prompts_taken, std::vector<std::string>{"er>"});
}

}  // namespace
