// Unit tests of the screen: the emulated display's modes, palettes and pixels, line drawing
// as seen through the video-operation log, the screen built-ins, the terminal's control
// sequences and the window's scale.
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "atoms/atoms.h"
#include "memory/control.h"
#include "screen/emulated_display.h"
#include "screen/picture.h"
#include "screen/screen.h"
#include "screen/terminal.h"
#include "screen/video.h"
#include "screen/window.h"
#include "world.h"

namespace {

using lisp::EmulatedDisplay;
using lisp::Rgb;

// Text written to a FILE* in memory.
class MemoryFile {
 public:
  // The stream keeps the addresses of text_ and size_ and updates them later. Members are
  // initialised in declaration order, so file_ must stay declared after both: otherwise their
  // initialisers would overwrite what open_memstream stored.
  MemoryFile() : file_(open_memstream(&text_, &size_)) {}
  ~MemoryFile() {
    // The close must come first, since it may still write to the buffer or move it; only
    // afterwards is text_ final and free to release.
    std::fclose(file_);
    std::free(text_);
  }
  // A copy would close the same stream and free the same buffer a second time, and the stream
  // would still update the members of the first object.
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;

  std::FILE* file() const { return file_; }
  // Everything written since the last call.
  std::string take() {
    // text_ and size_ are brought up to date only by a flush or a close, so without this the
    // latest output could be missing.
    std::fflush(file_);
    std::string all(text_, size_);
    std::string fresh = all.substr(taken_);
    taken_ = all.size();
    return fresh;
  }

 private:
  char* text_ = nullptr;
  std::size_t size_ = 0;
  // The stream is never rewound: take() returns what lies beyond this offset and then moves it to
  // the end.
  std::size_t taken_ = 0;
  std::FILE* file_;
};

// Captures the video-operation log while it lives, and leaves the shared display in mode 2.
class VideoLog {
 public:
  VideoLog() { lisp::set_video_log(memory_.file()); }
  ~VideoLog() {
    // The log is detached first, so the mode set below isn't written to it. memory_ is destroyed
    // only after this body, so the stream is still open until the log has let go of it.
    lisp::set_video_log(nullptr);
    lisp::display_set_mode(2);
  }
  std::string take() { return memory_.take(); }
  // The dots of the log, as "(x,y)" one after the other; other lines are kept as they are.
  std::string dots() {
    std::istringstream lines(take());
    std::string line, out;
    while (std::getline(lines, line)) {
      int x, y;
      unsigned c;
      // The colour is parsed only to recognise a complete dot line and is then dropped. Any other
      // operation ends up in brackets, so an unexpected one makes the comparison with a list of
      // dots fail.
      if (std::sscanf(line.c_str(), "display_write_dot %d %d %u", &x, &y, &c) == 3)
        out += "(" + std::to_string(x) + "," + std::to_string(y) + ")";
      else
        out += "[" + line + "]";
    }
    return out;
  }

 private:
  MemoryFile memory_;
};

// ---------------------------------------------------------------------------
// The emulated display.

struct ModeCase {
  int mode;
  bool graphics;
  int width, height, colours, cell_height, cursor_start, cursor_end;
};

const ModeCase kModeCases[] = {
    {0, false, 40, 25, 0, 8, 6, 7},   {1, false, 40, 25, 0, 8, 6, 7},
    {2, false, 80, 25, 0, 8, 6, 7},   {3, false, 80, 25, 0, 8, 6, 7},
    {4, true, 320, 200, 4, 8, 6, 7},  {5, true, 320, 200, 4, 8, 6, 7},
    {6, true, 640, 200, 2, 8, 6, 7},  {7, false, 80, 25, 0, 14, 11, 12},
    {8, true, 160, 200, 16, 8, 6, 7}, {9, true, 320, 200, 16, 8, 6, 7},
};

TEST(ScreenModes, EachModeHasItsGeometryAndMakesTheDisplayBlank) {
  for (const ModeCase& c : kModeCases) {
    EmulatedDisplay d;
    // Every piece of state is first moved away from its default, so the checks below can tell a
    // reset from a value that was never touched. Mode 4 is needed because text modes ignore dots.
    d.set_mode(4);
    d.write_dot(0, 0, 3);
    d.set_cursor_position(5, 6);
    d.set_cursor_type(0, 1);
    d.select_page(3);
    ASSERT_TRUE(d.set_mode(static_cast<std::uint8_t>(c.mode))) << c.mode;
    EXPECT_EQ(d.mode(), c.mode);
    EXPECT_EQ(d.info().graphics, c.graphics) << c.mode;
    EXPECT_EQ(d.info().width, c.width) << c.mode;
    EXPECT_EQ(d.info().height, c.height) << c.mode;
    EXPECT_EQ(d.info().colours, c.colours) << c.mode;
    EXPECT_EQ(d.info().cell_height, c.cell_height) << c.mode;
    EXPECT_EQ(d.cursor_start(), c.cursor_start) << c.mode;
    EXPECT_EQ(d.cursor_end(), c.cursor_end) << c.mode;
    EXPECT_EQ(d.cursor_row(), 0) << c.mode;
    EXPECT_EQ(d.cursor_column(), 0) << c.mode;
    EXPECT_EQ(d.page(), 0) << c.mode;
    EXPECT_EQ(d.pixels()[0].load(), 0) << c.mode;
  }
}

TEST(ScreenModes, TheDisplayStartsInTextModeTwo) {
  EmulatedDisplay d;
  EXPECT_EQ(d.mode(), 2);
  EXPECT_FALSE(d.info().graphics);
  EXPECT_EQ(d.cursor_start(), 6);
  EXPECT_EQ(d.cursor_end(), 7);
}

// A refused mode must leave the picture and the cursor as well as the mode number, so the display
// is given a dot and a cursor position to lose first.
TEST(ScreenModes, AModeTheDisplayLacksChangesNothing) {
  for (int mode : {10, 11, 64, 255}) {
    EmulatedDisplay d;
    d.set_mode(4);
    d.write_dot(3, 4, 2);
    d.set_cursor_position(1, 2);
    EXPECT_FALSE(d.set_mode(static_cast<std::uint8_t>(mode)));
    EXPECT_EQ(d.mode(), 4);
    EXPECT_EQ(d.pixel(3, 4), 2);
    EXPECT_EQ(d.cursor_row(), 1);
    EXPECT_EQ(d.cursor_column(), 2);
  }
  // The lookup takes an int, so it can be asked about -1, which set_mode's 8-bit argument can't
  // express.
  EXPECT_EQ(lisp::video_mode_info(-1), nullptr);
  EXPECT_EQ(lisp::video_mode_info(10), nullptr);
}

TEST(ScreenModes, PalettesAreTheColourAdaptersColours) {
  const Rgb sixteen[16] = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
  };
  struct PaletteCase {
    int mode;
    std::vector<Rgb> colours;
  };
  // Modes 4 and 5 differ in entry 2 alone: light magenta in the first, light red in the second.
  const PaletteCase cases[] = {
      {4, {{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0xFF}}},
      {5, {{0, 0, 0}, {0x55, 0xFF, 0xFF}, {0xFF, 0x55, 0x55}, {0xFF, 0xFF, 0xFF}}},
      {6, {{0, 0, 0}, {0xFF, 0xFF, 0xFF}}},
      {8, std::vector<Rgb>(sixteen, sixteen + 16)},
      {9, std::vector<Rgb>(sixteen, sixteen + 16)},
  };
  for (const PaletteCase& c : cases) {
    const lisp::VideoMode* m = lisp::video_mode_info(c.mode);
    // This must be an ASSERT: the loop below indexes the expected colours by the mode's own count
    // and would run past them if the two sizes differed.
    ASSERT_EQ(m->colours, static_cast<int>(c.colours.size())) << c.mode;
    for (int i = 0; i < m->colours; ++i) EXPECT_EQ(m->palette[i], c.colours[i]) << c.mode << " " << i;
  }
}

struct DotCase {
  int mode;
  int before;  // the pixel's colour first written plainly
  int colour;  // then this one
  int after;
};

// A colour is first cut to the mode's bits: in mode 4, 6 & 3 gives 2. With bit 7 set the cut
// colour is XORed into the pixel instead of replacing it: 0x83 over 1 gives 1 ^ 3 = 2, and 0x80
// over 2 leaves 2.
const DotCase kDotCases[] = {
    {4, 0, 1, 1},       {4, 0, 6, 2},       {4, 3, 0x7F, 3},   {4, 2, 0, 0},
    {4, 1, 0x83, 2},    {4, 3, 0x81, 2},    {4, 2, 0x80, 2},   {4, 3, 0x87, 0},
    {5, 1, 0x82, 3},    {6, 0, 3, 1},       {6, 1, 2, 0},      {6, 1, 0x81, 0},
    {6, 0, 0xFF, 1},    {8, 0, 0x1F, 15},   {8, 5, 0x8F, 10},  {9, 0, 16, 0},
    {9, 12, 0x83, 15},  {9, 7, 0xF7, 0},
};

TEST(ScreenDots, ColoursKeepTheModesBitsAndBitSevenXors) {
  for (const DotCase& c : kDotCases) {
    EmulatedDisplay d;
    d.set_mode(static_cast<std::uint8_t>(c.mode));
    d.write_dot(7, 9, static_cast<std::uint8_t>(c.before));
    d.write_dot(7, 9, static_cast<std::uint8_t>(c.colour));
    EXPECT_EQ(d.pixel(7, 9), c.after) << "mode " << c.mode << " " << c.before << " then " << c.colour;
    // The neighbours to the right and below must stay untouched, which would expose a write at the
    // wrong offset.
    EXPECT_EQ(d.pixel(8, 9), 0);
    EXPECT_EQ(d.pixel(7, 10), 0);
  }
}

TEST(ScreenDots, XoringTwiceGivesBackThePicture) {
  EmulatedDisplay d;
  d.set_mode(9);
  d.write_dot(100, 50, 6);
  // 0x8B is colour 11 with bit 7 set. 6 ^ 11 is 13, and XORing 11 again returns 6, so something
  // drawn this way can be removed without saving what lay under it.
  d.write_dot(100, 50, 0x8B);
  EXPECT_EQ(d.pixel(100, 50), 6 ^ 11);
  d.write_dot(100, 50, 0x8B);
  EXPECT_EQ(d.pixel(100, 50), 6);
}

TEST(ScreenDots, DotsOffThePictureAreIgnored) {
  struct Off {
    int mode, x, y;
  };
  const Off cases[] = {{4, -1, 0},  {4, 320, 0},  {4, 0, 200},   {4, 0, -1},
                       {6, 640, 5}, {6, -32767, 5}, {8, 160, 0}, {9, 32767, 32767}};
  for (const Off& c : cases) {
    EmulatedDisplay d;
    d.set_mode(static_cast<std::uint8_t>(c.mode));
    d.write_dot(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y), 3);
    // The whole framebuffer is searched because rows lie one after another: in mode 4 an unchecked
    // dot at (320, 0) would land on index 320, the first pixel of row 1, where a look at the given
    // position would miss it.
    for (int i = 0; i < lisp::kMaxPixels; ++i)
      ASSERT_EQ(d.pixels()[i].load(), 0) << "mode " << c.mode << " (" << c.x << "," << c.y << ")";
  }
}

TEST(ScreenDots, TheCornersOfEachGraphicsModeAreItsOwn) {
  for (int mode : {4, 6, 8, 9}) {
    EmulatedDisplay d;
    d.set_mode(static_cast<std::uint8_t>(mode));
    int w = d.info().width, h = d.info().height;
    d.write_dot(0, 0, 1);
    d.write_dot(static_cast<std::int16_t>(w - 1), static_cast<std::int16_t>(h - 1), 1);
    EXPECT_EQ(d.pixels()[0].load(), 1) << mode;
    // Rows are packed at the mode's own width, not at a fixed one, so the last corner is at w * h
    // - 1: index 63999 in mode 4 and 127999 in mode 6.
    EXPECT_EQ(d.pixels()[w * h - 1].load(), 1) << mode;
    // A mode that fills the whole framebuffer has no pixel after its picture, and reading one
    // would run off the end.
    if (w * h < lisp::kMaxPixels) {
      EXPECT_EQ(d.pixels()[w * h].load(), 0) << mode;
    }
    EXPECT_EQ(d.pixel_rgb(0, 0), d.info().palette[1]) << mode;
  }
}

// Dots in the corners and the middle of one mode's picture, then a mode set (to the same mode
// or another, through a text mode or not): the whole framebuffer is clear again.
TEST(ScreenDots, AModeSetClearsWhatWasDrawn) {
  for (int first : {4, 6, 8, 9}) {
    for (int next : {2, 4, 6, 9}) {
      EmulatedDisplay d;
      d.set_mode(static_cast<std::uint8_t>(first));
      const int w = d.info().width, h = d.info().height;
      for (int x : {0, w / 2, w - 1})
        for (int y : {0, h / 2, h - 1})
          d.write_dot(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 1);
      // Shows that the drawing took effect; otherwise the clear framebuffer below would prove
      // nothing.
      ASSERT_EQ(d.pixel(w - 1, h - 1), 1);
      d.set_mode(static_cast<std::uint8_t>(next));
      // The second call sets the mode that is already current, which must leave the framebuffer
      // clear too.
      d.set_mode(static_cast<std::uint8_t>(next));
      // The scan runs to kMaxPixels, not to the new mode's size: after mode 6, mode 4 covers just
      // the first 64000 of 128000 drawn pixels, and leftovers beyond them would show up again in a
      // later mode 6.
      for (int i = 0; i < lisp::kMaxPixels; ++i)
        ASSERT_EQ(d.pixels()[i].load(), 0) << "mode " << first << " then " << next << ", pixel " << i;
    }
  }
}

TEST(ScreenDots, DotsInTextModesAreIgnored) {
  for (int mode : {0, 1, 2, 3, 7}) {
    EmulatedDisplay d;
    d.set_mode(static_cast<std::uint8_t>(mode));
    d.write_dot(0, 0, 1);
    d.write_dot(1, 0, 0x83);
    EXPECT_EQ(d.pixels()[0].load(), 0) << mode;
    EXPECT_EQ(d.pixels()[1].load(), 0) << mode;
    EXPECT_EQ(d.pixel_rgb(0, 0), (Rgb{0, 0, 0})) << mode;
  }
}

TEST(ScreenDots, PageAndCursorAreKeptAsGiven) {
  EmulatedDisplay d;
  d.select_page(7);
  d.set_cursor_position(24, 79);
  d.set_cursor_type(32, 0);
  EXPECT_EQ(d.page(), 7);
  EXPECT_EQ(d.cursor_row(), 24);
  EXPECT_EQ(d.cursor_column(), 79);
  EXPECT_EQ(d.cursor_start(), 32);
  EXPECT_EQ(d.cursor_end(), 0);
}

// ---------------------------------------------------------------------------
// draw_line, through the log of the dots it writes.

struct LineCase {
  int x1, y1, x2, y2;
  const char* dots;
};

// Sloped lines run from the first point to the second, one dot per step along the longer axis,
// with halves rounded up: from (0,0) to (4,2), y goes 0, 0.5, 1, 1.5, 2 and gives 0, 1, 1, 2, 2.
// Horizontal and vertical lines start at the smaller coordinate, whichever end is given first.
// Negative coordinates become 0 before drawing, so (3,0) to (0,-2) is a horizontal line. Ends at
// 32767 leave a 16-bit counter no room to step past the last dot.
const LineCase kLineCases[] = {
    {0, 0, 3, 0, "(0,0)(1,0)(2,0)(3,0)"},
    {3, 0, 0, 0, "(0,0)(1,0)(2,0)(3,0)"},
    {3, 5, 3, 2, "(3,2)(3,3)(3,4)(3,5)"},
    {0, 0, 4, 2, "(0,0)(1,1)(2,1)(3,2)(4,2)"},
    {4, 2, 0, 0, "(4,2)(3,2)(2,1)(1,1)(0,0)"},
    {-5, -5, 2, 2, "(0,0)(1,1)(2,2)"},
    {0, 0, 0, 0, "(0,0)"},
    {5, 1, 0, 3, "(5,1)(4,1)(3,2)(2,2)(1,3)(0,3)"},
    {0, 0, 2, 7, "(0,0)(0,1)(1,2)(1,3)(1,4)(1,5)(2,6)(2,7)"},
    {3, 0, 0, -2, "(0,0)(1,0)(2,0)(3,0)"},
    {-3, 2, -9, -1, "(0,0)(0,1)(0,2)"},
    {2, 3, 5, 0, "(2,3)(3,2)(4,1)(5,0)"},
    {32760, 3, 32767, 3, "(32760,3)(32761,3)(32762,3)(32763,3)(32764,3)(32765,3)(32766,3)(32767,3)"},
    {0, 32767, 0, 32766, "(0,32766)(0,32767)"},
};

TEST(ScreenDrawLine, WritesTheDotsOfEachLineInOrder) {
  for (const LineCase& c : kLineCases) {
    // A new log for each case starts empty. Dots are logged whether or not the display can show
    // them, so coordinates far outside any picture can be checked here.
    VideoLog log;
    lisp::draw_line(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                    static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2), 1);
    EXPECT_EQ(log.dots(), c.dots) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
  }
}

TEST(ScreenDrawLine, ThePassedColourReachesEveryDot) {
  VideoLog log;
  lisp::draw_line(0, 0, 2, 1, 0x83);
  // 131 is 0x83: the line passes the colour on with its XOR bit, and the mode's mask is not
  // applied in the log.
  EXPECT_EQ(log.take(),
            "display_write_dot 0 0 131\n"
            "display_write_dot 1 1 131\n"
            "display_write_dot 2 1 131\n");
}

// These lines are too long to list dot by dot, so a case gives the number of dots and the two
// ends.
struct LongLineCase {
  int x1, y1, x2, y2;
  long count;
  const char* first;
  const char* last;
};

// The truncated steps can leave the last dot one pixel short of the far end.
const LongLineCase kLongLineCases[] = {
    {7, 0, 0, 300, 301, "(7,0)", "(1,300)"},
    {0, 0, 32767, 1, 32768, "(0,0)", "(32767,0)"},
    {0, 0, 300, 299, 301, "(0,0)", "(300,299)"},
    {0, 32767, 32767, 0, 32768, "(0,32767)", "(32767,0)"},
};

// The count is the longer distance plus one: 300 rows from (7,0) to (0,300) give 301 dots. The
// last of them is at x = 1 there, because the error of the truncated step adds up over the 300
// steps.
TEST(ScreenDrawLine, LongLinesHaveOneDotPerStepAndMayFallShort) {
  for (const LongLineCase& c : kLongLineCases) {
    VideoLog log;
    lisp::draw_line(static_cast<std::int16_t>(c.x1), static_cast<std::int16_t>(c.y1),
                    static_cast<std::int16_t>(c.x2), static_cast<std::int16_t>(c.y2), 1);
    std::string dots = log.dots();
    long count = 0;
    for (char ch : dots) count += ch == '(';
    EXPECT_EQ(count, c.count) << c.x1 << " " << c.y1 << " " << c.x2 << " " << c.y2;
    EXPECT_EQ(dots.substr(0, dots.find(')') + 1), c.first);
    EXPECT_EQ(dots.substr(dots.rfind('(')), c.last);
  }
}

TEST(ScreenDrawLine, DrawsIntoTheFramebufferInGraphicsModes) {
  // Nothing is read from this log; its destructor returns the shared display to mode 2 for the
  // tests that follow.
  VideoLog log;
  lisp::display_set_mode(4);
  lisp::draw_line(0, 0, 4, 2, 2);
  const EmulatedDisplay& d = lisp::emulated_display();
  // Rows of pixel colours: dot (0,0) is in the first, (1,1) and (2,1) in the second, (3,2) and
  // (4,2) in the third.
  const char* expected[3] = {"20000", "02200", "00022"};
  for (int y = 0; y < 3; ++y) {
    std::string row;
    for (int x = 0; x < 5; ++x) row += static_cast<char>('0' + d.pixel(x, y));
    EXPECT_EQ(row, expected[y]) << y;
  }
}

// ---------------------------------------------------------------------------
// The built-ins and restore_text_mode.

class ScreenBuiltins : public World {
 protected:
  void TearDown() override {
    // The current mode is a global that outlives the world, so it is put back by hand;
    // restore_text_mode's first check relies on starting in mode 2.
    lisp::current_video_mode = 2;
    // The kept values must be released while the world still exists, so this comes before the base
    // TearDown.
    keep_.reset();
    World::TearDown();
  }
  // An argument list of numbers, kept alive until the test ends.
  lisp::Value numbers(std::initializer_list<double> xs) {
    if (!keep_) keep_.emplace();
    lisp::Value list = lisp::kEmpty;
    // The list is built from its last element, since cons adds in front: {1, 7} first gives (7),
    // then (1 7). Each new cell is kept at once because the next allocation may collect.
    for (auto it = std::rbegin(xs); it != std::rend(xs); ++it)
      list = keep_->add(lisp::test::cons(keep_->num(*it), list));
    return list;
  }

 private:
  std::optional<lisp::test::Keep> keep_;  // made once the world is up
};

TEST_F(ScreenBuiltins, ScrmdeRemembersTheModeAndSetsIt) {
  VideoLog log;
  // The argument is truncated, not rounded, so 6.7 selects mode 6.
  EXPECT_EQ(lisp::builtin_scrmde(numbers({6.7})), lisp::g_t);
  EXPECT_EQ(lisp::current_video_mode, 6);
  EXPECT_EQ(lisp::emulated_display().mode(), 6);
  EXPECT_EQ(log.take(), "display_set_mode 6\n");
}

TEST_F(ScreenBuiltins, ScrmdeRefusesModesOutsideZeroToNine) {
  // Mode 4 is set before the log is attached, so the log must stay empty and both mode records
  // must still say 4 after every refusal.
  lisp::builtin_scrmde(numbers({4}));
  VideoLog log;
  // The range has to be checked on the whole number: cut down to a byte, -32768 would become 0, a
  // mode that exists.
  for (double mode : {10.0, -1.0, 32767.0, -32768.0, 1e9, 266.0}) {
    EXPECT_THROW(lisp::builtin_scrmde(numbers({mode})), lisp::TopLevelTransfer) << mode;
    EXPECT_EQ(lisp::current_video_mode, 4) << mode;
    EXPECT_EQ(lisp::emulated_display().mode(), 4) << mode;
  }
  EXPECT_EQ(log.take(), "");
}

TEST_F(ScreenBuiltins, EachBuiltInCallsItsOperation) {
  VideoLog log;
  // Byte arguments keep their low 8 bits: 258 gives 2, -1 gives 255, 300 gives 44 and 385 gives
  // 129. Coordinates saturate at 16 bits instead, so 70000 becomes 32767, and -3.5 is truncated to
  // -3.
  EXPECT_EQ(lisp::builtin_scrsap(numbers({258})), lisp::g_t);
  EXPECT_EQ(lisp::builtin_scrsct(numbers({-1, 7})), lisp::g_t);
  EXPECT_EQ(lisp::builtin_scrscp(numbers({5, 3, 300})), lisp::g_t);
  EXPECT_EQ(lisp::builtin_scrwdot(numbers({-3.5, 70000, 385})), lisp::g_t);
  EXPECT_EQ(lisp::builtin_scrline(numbers({1, 1, 1, 2, 2})), lisp::g_t);
  EXPECT_EQ(log.take(),
            "display_select_page 2\n"
            "display_set_cursor_type 255 7\n"
            "display_set_cursor_position 3 44\n"
            "display_write_dot -3 32767 129\n"
            "display_write_dot 1 1 2\n"
            "display_write_dot 1 2 2\n");
  // The page is still the 2 set by scrsap: the first argument of scrscp, 5, neither selects a page
  // nor appears in the log.
  EXPECT_EQ(lisp::emulated_display().page(), 2);
  EXPECT_EQ(lisp::emulated_display().cursor_row(), 3);
  EXPECT_EQ(lisp::emulated_display().cursor_column(), 44);
}

// Each list is one argument short or empty. The empty log shows that arguments are fetched before
// the display is touched, so a failing call leaves no half-done work.
TEST_F(ScreenBuiltins, TooFewArgumentsFailWithoutAnyOperation) {
  VideoLog log;
  EXPECT_THROW(lisp::builtin_scrsap(lisp::kEmpty), lisp::TopLevelTransfer);
  EXPECT_THROW(lisp::builtin_scrsct(numbers({1})), lisp::TopLevelTransfer);
  EXPECT_THROW(lisp::builtin_scrscp(numbers({0, 1})), lisp::TopLevelTransfer);
  EXPECT_THROW(lisp::builtin_scrwdot(numbers({0, 1})), lisp::TopLevelTransfer);
  EXPECT_THROW(lisp::builtin_scrline(numbers({0, 1, 2, 3})), lisp::TopLevelTransfer);
  EXPECT_THROW(lisp::builtin_scrmde(lisp::kEmpty), lisp::TopLevelTransfer);
  EXPECT_EQ(log.take(), "");
}

TEST_F(ScreenBuiltins, RestoreTextModeSetsModeTwoOnlyAfterAnotherMode) {
  VideoLog log;
  lisp::restore_text_mode();
  EXPECT_EQ(log.take(), "");
  // The list mixes text and graphics modes, because what counts is whether the mode differs from
  // 2, not whether it shows graphics.
  for (double mode : {0.0, 3.0, 4.0, 7.0, 9.0}) {
    lisp::builtin_scrmde(numbers({mode}));
    // Discards the line logged by scrmde itself, so that the next take() holds only what
    // restore_text_mode does.
    log.take();
    lisp::restore_text_mode();
    EXPECT_EQ(log.take(), "display_set_mode 2\n") << mode;
    EXPECT_EQ(lisp::emulated_display().mode(), 2);
  }
  lisp::builtin_scrmde(numbers({2}));
  log.take();
  lisp::restore_text_mode();
  EXPECT_EQ(log.take(), "");
}

// ---------------------------------------------------------------------------
// The terminal.

struct ShapeCase {
  int start, end, cell;
  lisp::CursorShape shape;
};

const ShapeCase kShapeCases[] = {
    {6, 7, 8, lisp::CursorUnderline},   {0, 7, 8, lisp::CursorBlock},
    {4, 7, 8, lisp::CursorBlock},       {5, 7, 8, lisp::CursorUnderline},
    {7, 7, 8, lisp::CursorUnderline},   {0x20, 7, 8, lisp::CursorHidden},
    {0x27, 7, 8, lisp::CursorHidden},   {0x3F, 0, 8, lisp::CursorHidden},
    {0x46, 7, 8, lisp::CursorUnderline}, {0x60, 7, 8, lisp::CursorBlock},
    {7, 1, 8, lisp::CursorUnderline},   {6, 1, 8, lisp::CursorBlock},
    {6, 0xE7, 8, lisp::CursorUnderline}, {11, 12, 14, lisp::CursorUnderline},
    {0, 13, 14, lisp::CursorBlock},     {7, 13, 14, lisp::CursorBlock},
    {8, 13, 14, lisp::CursorUnderline},
};

TEST(ScreenTerminal, CursorLinesGiveTheCursorsShape) {
  for (const ShapeCase& c : kShapeCases)
    EXPECT_EQ(lisp::cursor_shape(static_cast<std::uint8_t>(c.start), static_cast<std::uint8_t>(c.end), c.cell),
              c.shape)
        << c.start << " " << c.end << " " << c.cell;
}

TEST(ScreenTerminal, OperationsBecomeControlSequences) {
  MemoryFile out;
  lisp::TerminalScreen t(out.file());
  t.text_mode_set();
  EXPECT_EQ(out.take(), "\x1b[?1049h\x1b[H\x1b[2J");
  t.cursor_position(0, 0);
  // The terminal counts rows and columns from 1, the display from 0, so one is added to each.
  // Positions aren't limited to the screen: 255 becomes 256.
  EXPECT_EQ(out.take(), "\x1b[1;1H");
  t.cursor_position(24, 79);
  EXPECT_EQ(out.take(), "\x1b[25;80H");
  t.cursor_position(255, 255);
  EXPECT_EQ(out.take(), "\x1b[256;256H");
  t.cursor_type(0, 7, 8);
  // Showing the cursor and choosing its shape are separate sequences, and a visible shape sends
  // both, since the cursor may have been hidden before. Shape 1 is a blinking block and 3 a
  // blinking underline.
  EXPECT_EQ(out.take(), "\x1b[?25h\x1b[1 q");
  t.cursor_type(6, 7, 8);
  EXPECT_EQ(out.take(), "\x1b[?25h\x1b[3 q");
  t.cursor_type(0x20, 0, 8);
  EXPECT_EQ(out.take(), "\x1b[?25l");
}

TEST(ScreenTerminal, RestoreUndoesOnlyWhatWasChanged) {
  struct RestoreCase {
    std::vector<std::pair<int, int>> types;
    const char* restored;
  };
  // Visibility and shape are restored separately. Hiding alone needs just the show sequence, and a
  // shape alone just the reset to the default shape. In the last case the second call has already
  // shown the cursor again, so only its shape is left to undo.
  const RestoreCase cases[] = {
      {{}, ""},
      {{{0x20, 0}}, "\x1b[?25h"},
      {{{0, 7}}, "\x1b[0 q"},
      {{{0, 7}, {0x20, 0}}, "\x1b[?25h\x1b[0 q"},
      {{{0x20, 0}, {6, 7}}, "\x1b[0 q"},
  };
  for (const RestoreCase& c : cases) {
    MemoryFile out;
    lisp::TerminalScreen t(out.file());
    for (auto [start, end] : c.types)
      t.cursor_type(static_cast<std::uint8_t>(start), static_cast<std::uint8_t>(end), 8);
    out.take();
    t.restore();
    EXPECT_EQ(out.take(), c.restored) << c.types.size();
    // A second restore must write nothing: the first one also forgets the changes it has undone.
    t.restore();
    EXPECT_EQ(out.take(), "");
  }
}

TEST(ScreenTerminal, ATextModeSetBringsBackTheTerminalsCursor) {
  MemoryFile out;
  lisp::TerminalScreen t(out.file());
  // Hidden, then a block, then hidden again: this leaves both a changed shape and an invisible
  // cursor for the mode set to undo.
  t.cursor_type(0x20, 0, 8);
  t.cursor_type(0, 7, 8);
  t.cursor_type(0x20, 0, 8);
  out.take();
  t.text_mode_set();
  EXPECT_EQ(out.take(), "\x1b[?1049h\x1b[H\x1b[2J\x1b[?25h\x1b[0 q");
  t.restore();
  // The mode set has already put the cursor right, so leaving the alternate screen is all that
  // remains.
  EXPECT_EQ(out.take(), "\x1b[?1049l");
}

TEST(ScreenTerminal, TheAlternateScreenIsTakenOnceAndGivenBackOnce) {
  MemoryFile out;
  lisp::TerminalScreen t(out.file());
  t.cursor_position(1, 1);
  t.restore();
  EXPECT_EQ(out.take(), "\x1b[2;2H");  // no mode set: the user's screen was never left
  t.text_mode_set();
  t.text_mode_set();
  // The second mode set clears the screen again but doesn't ask for the alternate screen, which is
  // already in use.
  EXPECT_EQ(out.take(), "\x1b[?1049h\x1b[H\x1b[2J\x1b[H\x1b[2J");
  t.cursor_type(0x20, 0, 8);
  out.take();
  t.restore();
  // The cursor is put right before the alternate screen is left.
  EXPECT_EQ(out.take(), "\x1b[?25h\x1b[?1049l");
  t.restore();
  EXPECT_EQ(out.take(), "");
}

// ---------------------------------------------------------------------------
// The window's size and the picture's failures.

struct ScaleCase {
  int width, height, desktop_width, desktop_height, x, y;
};

// The scaled picture, width times x by height times y, is 640x400, 1280x800 or 1920x1200 in all
// rows, so modes of different widths fill the same window. Some room is left around it: 1280x800
// is used on a 1440x900 desktop but not on 1400x900. The scale doesn't drop below the smallest
// size, even on a 600-pixel-wide desktop that can't hold 640.
const ScaleCase kScaleCases[] = {
    {320, 200, 1024, 768, 2, 2},   {640, 200, 1024, 768, 1, 2},   {160, 200, 1024, 768, 4, 2},
    {320, 200, 1920, 1080, 4, 4},  {640, 200, 1920, 1080, 2, 4},  {160, 200, 1920, 1200, 8, 4},
    {320, 200, 3840, 2160, 6, 6},  {320, 200, 800, 600, 2, 2},    {320, 200, 600, 400, 2, 2},
    {320, 200, 1440, 900, 4, 4},   {320, 200, 1400, 900, 2, 2},
};

TEST(ScreenWindow, ModesAreScaledToWholeMultiplesOfFourByThree) {
  for (const ScaleCase& c : kScaleCases) {
    lisp::WindowScale s = lisp::window_scale(c.width, c.height, c.desktop_width, c.desktop_height);
    EXPECT_EQ(s.x, c.x) << c.width << " on " << c.desktop_width << "x" << c.desktop_height;
    EXPECT_EQ(s.y, c.y) << c.width << " on " << c.desktop_width << "x" << c.desktop_height;
  }
}

TEST(ScreenPicture, NoPictureOfATextModeOrIntoAMissingDirectory) {
  EmulatedDisplay d;
  lisp::test::TempFile file;
  // A new display is in text mode 2, which has no pixels to save, so this fails although the path
  // can be written.
  EXPECT_FALSE(lisp::write_picture(file.path(), d));
  d.set_mode(4);
  EXPECT_FALSE(lisp::write_picture("/nonexistent-lisp86-dir/picture.png", d));
  // With a graphics mode and a usable path, success depends only on whether pictures are supported
  // at all, so the test holds either way.
  EXPECT_EQ(lisp::write_picture(file.path(), d), lisp::picture_support());
}

}  // namespace
