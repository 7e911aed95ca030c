// Unit tests of in-memory streams and of the reset of all global state between two runs in
// one process, which the fuzz targets depend on.
#include <cstring>
#include <string>
#include <vector>

#include "atoms/atoms.h"
#include "builtins/atomtable.h"
#include "builtins/mathfns.h"
#include "eval/errors.h"
#include "memory/control.h"
#include "reader/lexer.h"
#include "reader/parser.h"
#include "toplevel/repl.h"
#include "toplevel/reset.h"
#include "world.h"

namespace lisp {
namespace {

using test::describe;

// The bytes run through all 256 values, so 0xff must come back as 255 and stay distinct from the
// -1 of the end, and a zero byte must not stop the reading. The second read past the end checks
// that the end persists.
TEST(MemoryStream, ReadsEveryByteThenTheEnd) {
  std::vector<unsigned char> bytes(256);
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<unsigned char>(i);
  int s = open_memory_stream(bytes.data(), bytes.size(), "r");
  ASSERT_GE(s, 3);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(read_char(s), i);
  EXPECT_EQ(read_char(s), -1);
  EXPECT_EQ(read_char(s), -1);
  close_stream(s);
  EXPECT_FALSE(stream_is_open(s));
}

TEST(MemoryStream, OfNoBytesIsAtItsEndAtOnce) {
  // The size given is 0, so a read that ignored it would return this 'x' instead of -1.
  char none[1] = {'x'};
  int s = open_memory_stream(none, 0, "r");
  ASSERT_GE(s, 3);
  EXPECT_EQ(read_char(s), -1);
  close_stream(s);
}

TEST(MemoryStream, WritingFillsTheBytesAndEndsThemWithAZeroByte) {
  char buffer[8];
  // The filler makes the extent of the writing visible: "abc" takes bytes 0 to 2, the zero byte
  // goes to 3, and byte 4 must still be 'x'.
  std::memset(buffer, 'x', sizeof buffer);
  int s = open_memory_stream(buffer, sizeof buffer, "w");
  ASSERT_GE(s, 3);
  std::fputs("abc", stream_file(s));
  // The text goes through stdio buffering, so the array is examined only after the close has
  // flushed it.
  close_stream(s);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(buffer[4], 'x');
}

TEST(MemoryStream, TakesOnlyTheModesRAndW) {
  char buffer[4] = {};
  // "r+" and "rw" begin with an accepted letter, so the mode has to be matched as a whole.
  for (const char* mode : {"a", "r+", "w+", "", "rw"}) {
    SCOPED_TRACE(mode);
    EXPECT_EQ(open_memory_stream(buffer, sizeof buffer, mode), -1);
  }
}

TEST(MemoryStream, SharesTheTableWithFiles) {
  char buffer[4] = {};
  std::vector<int> opened;
  // Opens until the table is full, which is why the file opened next must fail as well.
  for (int s; (s = open_memory_stream(buffer, sizeof buffer, "r")) >= 0;) opened.push_back(s);
  EXPECT_EQ(opened.size(), static_cast<std::size_t>(kStreamTableSize - 3));
  EXPECT_EQ(open_stream("/dev/null", "r"), -1);
  close_stream(opened[5]);
  // Just one slot is free here, so the new stream must get its number; the loop below then closes
  // it along with the others.
  EXPECT_EQ(open_memory_stream(buffer, sizeof buffer, "r"), opened[5]);
  for (int s : opened) close_stream(s);
}

TEST_F(World, TheReaderReadsFromAMemoryStream) {
  // The single ] closes both (d and [c, which gives (c (d)).
  std::string text = "(a . 1) 'b [c (d]";
  int s = open_memory_stream(text.data(), text.size(), "r");
  ASSERT_GE(s, 3);
  // The loop below stops at kEmpty, so the text must not hold a bare () as an expression.
  Value v = kEmpty;
  Root rv(v);
  std::vector<std::string> read;
  while ((v = read_expression(s)) != kEmpty) read.push_back(describe(v));
  close_stream(s);
  EXPECT_EQ(read, (std::vector<std::string>{"(a . #1)", "(quote b)", "(c (d))"}));
}

TEST_F(World, ReaderCountsAreSavedAndRestored) {
  std::string text = "[a (b (c";
  int s = open_memory_stream(text.data(), text.size(), "r");
  // Five tokens are [ a ( b (, which leaves three brackets open and c unread.
  for (int i = 0; i < 5; ++i) next_token(s, token_text);
  close_stream(s);
  ReaderCounts counts = reader_counts();
  EXPECT_EQ(counts.paren_depth, 3);
  EXPECT_EQ(counts.pending_closes, 0);
  reset_reader();
  EXPECT_EQ(reader_counts().paren_depth, 0);
  set_reader_counts({3, 2});
  EXPECT_EQ(reader_counts().paren_depth, 3);
  EXPECT_EQ(reader_counts().pending_closes, 2);
  reset_reader();
}

// What a run leaves behind, in every part of the global state that outlives it.
struct Leftovers {
  int open_stream;
  // Held as a string because the atom goes with the arena at the reset, before the two runs are
  // compared.
  std::string first_gensym;
  double first_random;
};

Leftovers use_the_world() {
  Leftovers left;
  left.open_stream = open_stream("/dev/null", "r");
  // Unless the reset drops this pushback, a later read of kStdout returns 'x' instead of -1.
  unread_char('x', kStdout);
  left.first_gensym = print_name(builtin_gensym(kEmpty));
  left.first_random = float_value(builtin_random(kEmpty));
  builtin_gensym(kEmpty);
  builtin_random(kEmpty);
  std::string open_text = "((";
  // Left open on return, like the /dev/null stream, so that closing both falls to the reset.
  int s = open_memory_stream(open_text.data(), open_text.size(), "r");
  next_token(s, token_text);
  next_token(s, token_text);
  current_token = TokenOpen;
  g_trace_depth = 3;
  command_file = s;
  show_stats = true;
  break_counter = 2;
  return left;
}

TEST_F(World, ResetInterpreterStateLeavesNothingOfARun) {
  Leftovers first = use_the_world();
  reset_interpreter_state();
  EXPECT_EQ(g_arena, nullptr);
  EXPECT_EQ(g_atom_table[hash_name("car")], kEmpty);
  EXPECT_EQ(g_mark_top, 0);
  EXPECT_EQ(hold_count(), 0);
  for (int s = 3; s < kStreamTableSize; ++s) EXPECT_FALSE(stream_is_open(s)) << s;
  EXPECT_EQ(reader_counts().paren_depth, 0);
  EXPECT_EQ(reader_counts().pending_closes, 0);
  EXPECT_EQ(current_token, TokenEnd);
  EXPECT_EQ(g_trace_depth, 0);
  EXPECT_EQ(command_file, -1);
  EXPECT_FALSE(show_stats);
  EXPECT_EQ(break_counter, 0);
  EXPECT_EQ(read_char(kStdout), -1);  // no pushback left: standard output itself has nothing

  // A second run starts exactly as the first did.
  start(15, 25, 10);
  // Equal stream numbers show that the slots were freed; equal names and random numbers show that
  // both sequences restarted.
  Leftovers second = use_the_world();
  EXPECT_EQ(second.open_stream, first.open_stream);
  EXPECT_EQ(second.first_gensym, first.first_gensym);
  EXPECT_EQ(second.first_random, first.first_random);
  // The second run has dirtied the globals again, and TearDown does not restore the trace depth,
  // command_file, show_stats or break_counter, nor close the streams.
  reset_interpreter_state();
}

}  // namespace
}  // namespace lisp
