// Unit tests of the history file: the escaped line form and its decoding (libedit's forms
// included), which files are read at all, the newest lines kept, and adding to a file that
// other sessions have changed meanwhile.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "toplevel/history_file.h"

namespace {

using lisp::add_to_history_file;
using lisp::decode_history_line;
using lisp::encode_history_entry;
using lisp::read_history_file;
using Entries = std::vector<std::string>;

const std::string kHeader = "_HiStOrY_V2_\n";

// A directory of its own for each test, removed with what it holds.
class HistoryDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/lisp86-history-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
  }
  // The quotes keep the shell from splitting the path. If SetUp failed, dir_ is still empty and rm
  // -rf '' removes nothing.
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  static void write(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  static std::string read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::string dir_;
};

struct EncodeCase {
  std::string entry;
  std::string line;
};

TEST(HistoryLine, EncodesEveryByteButPrintableAsciiInOctal) {
  // The blank is byte 32, octal 040, and the backslash byte 92, octal 134. The backslash has to be
  // escaped as well, since a raw one would be taken for the start of an escape when the line is
  // decoded.
  const EncodeCase cases[] = {
      {"(car '(a b))", "(car\\040'(a\\040b))"},
      {"a\\b", "a\\134b"},
      {"tab\there", "tab\\011here"},
      {"two\nlines", "two\\012lines"},
      {"\x7f\x01", "\\177\\001"},
      {"caf\xc3\xa9", "caf\\303\\251"},
      {"|a b|", "|a\\040b|"},
  };
  for (const EncodeCase& c : cases) {
    EXPECT_EQ(encode_history_entry(c.entry), c.line) << c.entry;
    EXPECT_EQ(decode_history_line(c.line), c.entry) << c.line;
  }
}

TEST(HistoryLine, DecodesTheEditorLibrarysForms) {
  // These lines are only decoded, as several spellings can give one entry. \M- sets the top bit: a
  // is 0x61, so \M-a is 0xe1. \$ stands for nothing, a lone backslash at the end stands for
  // itself, and an octal escape takes at most three digits, so \0017 is byte 1 and then the
  // character 7.
  const EncodeCase cases[] = {
      {"a b", "a\\040b"},       {"a\\b", "a\\\\b"},   {"\x01", "\\^A"},
      {"\x7f", "\\^?"},         {"\xe1", "\\M-a"},    {"\x81", "\\M^A"},
      {"a b\t", "a\\sb\\t"},    {"\x1b", "\\E"},      {"ab", "a\\$b"},
      {"x\\", "x\\"},           {"\x01" "7", "\\0017"}, {"plain", "plain"},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(decode_history_line(c.line), c.entry) << c.line;
}

TEST(HistoryLine, ALineHoldingAZeroByteIsNoEntry) {
  // The first string is given its length of 5, because a plain literal would end at the zero byte.
  // The others spell that byte in three octal digits, in one, and as a control character.
  for (std::string line : {std::string("ab\0cd", 5), std::string("ab\\000cd"),
                           std::string("\\0"), std::string("\\^@")})
    EXPECT_EQ(decode_history_line(line), std::nullopt) << line;
}

TEST_F(HistoryDir, AMissingFileHoldsNoEntries) {
  std::optional<Entries> entries = read_history_file(path("none"), 1000);
  ASSERT_TRUE(entries.has_value());
  EXPECT_TRUE(entries->empty());
}

TEST_F(HistoryDir, OnlyARegularFileIsRead) {
  ASSERT_EQ(mkfifo(path("fifo").c_str(), 0600), 0);
  // Neither call may wait: a FIFO without a writer would block the read for good.
  EXPECT_EQ(read_history_file(path("fifo"), 1000), std::nullopt);
  EXPECT_EQ(read_history_file("/dev/zero", 1000), std::nullopt);
  EXPECT_EQ(read_history_file(dir_, 1000), std::nullopt);
  EXPECT_FALSE(add_to_history_file(path("fifo"), {"(a)"}, 1000));
  EXPECT_FALSE(add_to_history_file("/dev/null", {"(a)"}, 1000));
}

TEST_F(HistoryDir, ReadsTheNewestEntriesAndSkipsBrokenLines) {
  // The empty line and the one with an encoded zero byte are dropped without ending the read, and
  // five counts although no newline follows it.
  write(path("h"), kHeader + "one\n\ntwo\nzero\\000byte\nthree\\040four\nfive");
  EXPECT_EQ(read_history_file(path("h"), 1000), (Entries{"one", "two", "three four", "five"}));
  EXPECT_EQ(read_history_file(path("h"), 2), (Entries{"three four", "five"}));
  // Without the header it is no history file: neither read nor replaced. An empty one is.
  write(path("other"), "one\ntwo\n");
  EXPECT_EQ(read_history_file(path("other"), 1000), std::nullopt);
  EXPECT_FALSE(add_to_history_file(path("other"), {"three"}, 1000));
  EXPECT_EQ(read(path("other")), "one\ntwo\n");
  write(path("empty"), "");
  EXPECT_EQ(read_history_file(path("empty"), 1000), Entries{});
  EXPECT_TRUE(add_to_history_file(path("empty"), {"three"}, 1000));
  EXPECT_EQ(read(path("empty")), kHeader + "three\n");
}

TEST_F(HistoryDir, ALongFileIsReadFromItsEnd) {
  std::string text = kHeader;
  std::string filler(1000, 'x');
  while (text.size() <= lisp::kHistoryReadLimit) text += filler + "\n";
  text += "newest\n";
  write(path("h"), text);
  std::optional<Entries> entries = read_history_file(path("h"), 1000000);
  ASSERT_TRUE(entries.has_value());
  ASSERT_FALSE(entries->empty());
  EXPECT_EQ(entries->back(), "newest");
  std::size_t bytes = 0;
  for (const std::string& e : *entries) {
    // A read that starts in the middle of a line must drop that piece: a shorter run of x would
    // show that it was kept as an entry.
    ASSERT_TRUE(e == filler || e == "newest") << e;
    bytes += e.size() + 1;
  }
  EXPECT_LE(bytes, lisp::kHistoryReadLimit);
  // Only the line cut at the start may be missing; 2000 bytes of slack cover the 1001 bytes that a
  // filler line takes with its newline.
  EXPECT_GT(bytes, lisp::kHistoryReadLimit - 2 * filler.size());
}

TEST_F(HistoryDir, AddsToWhatTheFileHoldsNow) {
  std::string file = path("h");
  ASSERT_TRUE(add_to_history_file(file, {"(a 1)", "(b 2)"}, 1000));
  EXPECT_EQ(read(file), kHeader + "(a\\0401)\n(b\\0402)\n");
  // Another session wrote meanwhile: its lines stay, these come after them.
  ASSERT_TRUE(add_to_history_file(file, {"(c)"}, 1000));
  // (c) repeats the file's last entry, the third string holds a zero byte and the fourth is empty,
  // so (d) is the one line added.
  ASSERT_TRUE(add_to_history_file(file, {"(c)", "(d)", std::string("z\0z", 3), ""}, 1000));
  EXPECT_EQ(read_history_file(file, 1000), (Entries{"(a 1)", "(b 2)", "(c)", "(d)"}));
  // The limit counts old and new entries together: four held plus one added makes five, so the two
  // oldest go.
  ASSERT_TRUE(add_to_history_file(file, {"(e)"}, 3));
  EXPECT_EQ(read_history_file(file, 1000), (Entries{"(c)", "(d)", "(e)"}));
  // Only the file itself is left in the directory: no new file stays behind.
  EXPECT_EQ(std::system(("test \"$(ls -A '" + dir_ + "')\" = h").c_str()), 0);
}

TEST_F(HistoryDir, ASymbolicLinkStaysALink) {
  std::string target = path("target"), link = path("link");
  write(target, kHeader + "old\n");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  ASSERT_TRUE(add_to_history_file(link, {"new"}, 1000));
  struct stat st;
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read(target), kHeader + "old\nnew\n");
}

TEST_F(HistoryDir, AFileThatCannotBeReplacedIsLeftAsItWas) {
  std::string sub = path("sub"), file = sub + "/h";
  ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
  write(file, kHeader + "old\n");
  ASSERT_EQ(chmod(sub.c_str(), 0500), 0);  // no new file can be made beside it
  bool added = add_to_history_file(file, {"new"}, 1000);
  // The mode is put back before the skip, which leaves the test at once, because TearDown cannot
  // delete h from a directory without write permission.
  chmod(sub.c_str(), 0700);
  if (geteuid() == 0) GTEST_SKIP() << "the super-user writes into any directory";
  EXPECT_FALSE(added);
  EXPECT_EQ(read(file), kHeader + "old\n");
}

}  // namespace
