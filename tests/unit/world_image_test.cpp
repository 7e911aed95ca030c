// Whole sessions run with a kept world image (as the fuzz targets run them) against the same
// sessions in a world built afresh: the console output, memory figures and collection counts
// included, must be the same byte for byte, and the reset after each must leave the image whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "memory/control.h"
#include "memory/memory.h"
#include "reader/streams.h"
#include "toplevel/reset.h"
#include "toplevel/startup.h"

namespace lisp {
namespace {

const char* g_typed = nullptr;

// The console: the rest of the session's text, a line at a time.
long typed_line(char* buffer, long size) {
  long n = 0;
  while (g_typed[n] != '\0' && n < size)
    if (g_typed[n++] == '\n') break;
  std::memcpy(buffer, g_typed, static_cast<std::size_t>(n));
  g_typed += n;
  return n;
}

struct Session {
  const char* name;
  const char* typed;
};

// Small memory (3 blocks: one heap block, one alpha block of 740 records, one cons block of 1628
// cells), so that collections, compaction and exhaustion come soon. Each session changes what
// the world image holds: the bindings of t and nil, built-in atoms, the heap, the display.
const Session kSessions[] = {
    {"ChangesTheFixedAtomsAndBuiltins",
     "(setq t 5)\n(putprop 'car 'v 'p)\n(defun cons (x) x)\n(cons 'a)\n(setplist 'nil '(a b))\n"
     "(oblist)\n(memstat)\n"},
    // Long names of 110 bytes or so fill the one heap block many times over.
    {"CollectsAndCompactsTheHeap",
     "(setq s (explode 'abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz))\n"
     "(setq n 0)\n"
     "(prog () a (setq n (+ n 1)) (implode (append s (explode (gensym)))) (cond ((< n 250) (go a))))\n"
     "(gc)\n(memstat)\n(hashtabstat)\n(gensym)\n"},
    {"EndsWithCellsExhausted", "(setq l nil)\n(prog () a (setq l (cons 1 l)) (go a))\n(car l)\n"},
    {"EndsWithAtomsExhausted",
     "(setq l nil)\n(prog () a (setq l (cons (gensym) l)) (go a))\n(car l)\n"},
    {"ErrorsAndTheErrorLevel",
     "(defun f (n) (cond ((= n 0) (car n)) (t (f (- n 1)))))\n(f 20)\nn\n(setq m 'x)\n"
     "(memstat)\n"},
    {"DrawsAndEndsInAGraphicsMode", "(#scrmde# 4)\n(#scrwdot# 3 4 1)\n(#scrmde# 6)\n(exit)\n"},
    {"EmptyInput", ""},
};

// The last statistics line of a session's output.
std::string last_statistics(const std::string& out) {
  std::size_t at = out.rfind("--- gc=");
  return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
}

struct WorldImage : ::testing::Test {
  void SetUp() override {
    for (const char* name : {"LISP_EDIT", "LISP_WINDOW"}) setenv(name, "0", 1);
    setenv("LISP_BLOCKS", "3", 1);
    for (const char* name : {"LISP%EDIT", "LISP%WINDOW", "LISP%BLOCKS", "LISP_SCREEN", "LISP%SCREEN",
                             "LISP_VIDEOLOG", "LISP%VIDEOLOG", "LISP_LIB", "LISP%LIB", "LISP_HEAP",
                             "LISP%HEAP", "LISP_ALPH", "LISP%ALPH"})
      unsetenv(name);
    reset_interpreter_state();
  }
  void TearDown() override {
    reset_interpreter_state();
    drop_memory_image();
    set_console_source(nullptr);
    for (const char* name : {"LISP_EDIT", "LISP_WINDOW", "LISP_BLOCKS"}) unsetenv(name);
  }

  // One whole session with "+s", so that the statistics line shows the memory figures and the
  // count of collections after every expression; then the reset a fuzz target does.
  static std::string run_session(const char* typed) {
    g_typed = typed;
    set_console_source(typed_line);
    char program[] = "lisp86";
    char stats[] = "+s";
    char* argv[] = {program, stats, nullptr};
    testing::internal::CaptureStdout();
    try {
      run_lisp(2, argv);
    } catch (const ProgramExit&) {
    }
    std::string out = testing::internal::GetCapturedStdout();
    reset_interpreter_state();
    return out;
  }
};

TEST_F(WorldImage, SessionsFromTheImageMatchFreshOnes) {
  std::vector<std::string> fresh;
  for (const Session& s : kSessions) fresh.push_back(run_session(s.typed));
  // The sessions reach what they are named after.
  EXPECT_EQ(fresh[0].find("--- error"), std::string::npos) << fresh[0];
  EXPECT_NE(last_statistics(fresh[1]).rfind("--- gc=0 times", 0), 0u) << fresh[1];
  EXPECT_NE(fresh[2].find("LISP - cons cell memory exhausted.\n"), std::string::npos);
  EXPECT_NE(fresh[3].find("LISP - alpha memory exhausted.\n"), std::string::npos);
  EXPECT_NE(fresh[4].find("--- error evaluating built in function [car] ---\ner>"), std::string::npos);
  EXPECT_EQ(fresh[5].find("--- error"), std::string::npos) << fresh[5];

  keep_world_image();
  // The first run builds the world that is kept; every later one starts from the image, in an
  // order where each follows sessions that changed other parts of it.
  for (int round = 0; round < 2; ++round) {
    for (std::size_t i = 0; i < std::size(kSessions); ++i) {
      std::size_t k = round == 1 ? std::size(kSessions) - 1 - i : i;
      EXPECT_EQ(run_session(kSessions[k].typed), fresh[k]) << kSessions[k].name << ", round " << round;
      EXPECT_TRUE(memory_image_intact()) << kSessions[k].name << ", round " << round;
    }
  }
}

TEST_F(WorldImage, AnotherSizeIsBuiltAfreshAndTheImageStays) {
  keep_world_image();
  std::string first = run_session(kSessions[0].typed);
  setenv("LISP_BLOCKS", "4", 1);
  std::string other = run_session(kSessions[0].typed);
  EXPECT_NE(other.find("Lisp up with 65120 bytes free"), std::string::npos) << other;
  EXPECT_TRUE(memory_image_intact());
  setenv("LISP_BLOCKS", "3", 1);
  EXPECT_EQ(run_session(kSessions[0].typed), first);
  EXPECT_NE(first.find("Lisp up with 48840 bytes free"), std::string::npos) << first;
}

TEST(WorldImageAbsent, NothingIsRestoredWithoutAnImage) {
  EXPECT_FALSE(memory_image_intact());
  EXPECT_FALSE(restore_memory_image(15, 25, 10));
}

}  // namespace
}  // namespace lisp
