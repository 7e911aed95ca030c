// Unit tests of the printer: list layout with its blanks, dotted and quoted forms, names that
// need bars, numbers, ports and the stop value, each printed into a file and read back.
#include <optional>
#include <string>

#include "reader/printer.h"
#include "world.h"

namespace lisp {
namespace {

using test::Keep;
using test::TempFile;

// What print_value writes for value, read back from a file.
std::string printed(Value value, bool escape = true, Value stop = kEmpty) {
  TempFile file;
  int s = open_stream(file.path(), "w");
  EXPECT_GE(s, 0);
  // EXPECT_GE doesn't stop the function, and ASSERT_GE can't be used in one that returns a value,
  // so this return keeps a failed open from reaching print_value.
  if (s < 0) return "<no stream>";
  print_value(s, value, escape, stop);
  // Closing comes before reading back, so that text still buffered in the stream is in the file.
  close_stream(s);
  return file.contents();
}

// Builds the values to print, keeping each alive until the test ends.
struct PrinterTest : World {
  void SetUp() override {
    World::SetUp();
    // Keep is made after the world is up and dropped in TearDown before the world goes down, so
    // kept values never outlive the memory they refer to.
    keep.emplace();
  }
  void TearDown() override {
    keep.reset();
    World::TearDown();
  }
  Value sym(const char* name) { return keep->sym(name); }
  Value num(double x) { return keep->num(x); }
  // With the default tail the result is a proper list; any other tail ends it with a dotted pair,
  // so list({a}, b) is (a . b).
  Value list(std::initializer_list<Value> items, Value tail = kEmpty) { return keep->list(items, tail); }
  Value quoted(Value v) { return list({sym("quote"), v}); }
  Value port(const char* file_name) {
    Value name = file_name != nullptr ? sym(file_name) : kEmpty;
    // The name is made and kept before the port cell is allocated, and the port is kept before its
    // field is set, so neither is left unregistered while the other is being made.
    Value p = keep->add(alloc_cell(TagPort));
    port_at(p)->file_name = name;
    return p;
  }

  // Optional because GoogleTest constructs the fixture before it calls SetUp, when there is no
  // world yet for a Keep to work in.
  std::optional<Keep> keep;
};

// A blank separates an atom or number from what precedes it, but none is written before a list or
// (). So (a (b c) () d) prints as (a(b c)() d). The dot has a blank on both sides, even after a
// list.
TEST_F(PrinterTest, ListLayout) {
  const struct {
    const char* what;
    Value value;
    const char* expected;
  } cases[] = {
      {"empty list", kEmpty, "()"},
      {"the atom nil", g_nil, "nil"},
      {"flat list", list({sym("a"), sym("b"), sym("c")}), "(a b c)"},
      {"no blank before a list or ()",
       list({sym("a"), list({sym("b"), sym("c")}), kEmpty, sym("d")}), "(a(b c)() d)"},
      {"lists side by side", list({list({sym("a")}), list({sym("b")})}), "((a)(b))"},
      {"list first", list({list({sym("a")}), sym("b")}), "((a) b)"},
      {"empty list first", list({kEmpty, sym("b")}), "(() b)"},
      {"only empty lists", list({kEmpty, kEmpty}), "(()())"},
      {"dotted pair", list({sym("a")}, sym("b")), "(a . b)"},
      {"dotted number", list({sym("a"), sym("b")}, num(3)), "(a b . 3)"},
      {"empty list before the dot", list({kEmpty}, sym("a")), "(() . a)"},
      {"list before the dot", list({list({sym("x")})}, sym("y")), "((x) . y)"},
      {"numbers among atoms", list({sym("a"), num(2.5), num(-3)}), "(a 2.500000 -3)"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.value), c.expected) << c.what;
}

// The quote form brings its own leading blank, which shows even at the start of the output or
// right after an open parenthesis: ( 'a b). It needs a list cell after the atom quote, so (quote)
// and (quote . x) print as ordinary structures.
TEST_F(PrinterTest, QuoteForms) {
  const struct {
    const char* what;
    Value value;
    const char* expected;
  } cases[] = {
      {"quote alone", quoted(sym("x")), " 'x"},
      {"quote inside a list", list({sym("a"), quoted(sym("b"))}), "(a 'b)"},
      {"quote first in a list", list({quoted(sym("a")), sym("b")}), "( 'a b)"},
      {"quote of a list", quoted(list({sym("a"), sym("b")})), " '(a b)"},
      {"quote of quote", quoted(quoted(sym("x"))), " ' 'x"},
      {"quote of ()", quoted(kEmpty), " '()"},
      {"only the second element is written", list({sym("quote"), sym("x"), sym("y")}), " 'x"},
      {"quote with an atom cdr is not a quote form", list({sym("quote")}, sym("x")),
       "(quote . x)"},
      {"quote alone in a list", list({sym("quote")}), "(quote)"},
      {"quoted name with bars", quoted(sym("a b")), " '|a b|"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.value), c.expected) << c.what;
}

// Whether a name gets bars depends on its characters: a blank, parenthesis, semicolon, quote or
// bar anywhere, or a digit or period in front. A leading sign brings none, and the empty name
// prints as nothing.
TEST_F(PrinterTest, NamesAndTheEscapeFlag) {
  const struct {
    const char* name;
    const char* escaped;
    const char* plain;
  } cases[] = {
      {"a b", "|a b|", "a b"}, {"1x", "|1x|", "1x"},   {".x", "|.x|", ".x"},
      {"+", "+", "+"},         {"a-b", "a-b", "a-b"},  {"-5", "-5", "-5"},
      {"", "", ""},            {"a|b", "|a|b|", "a|b"}, {"(", "|(|", "("},
      {"x;y", "|x;y|", "x;y"}, {"don't", "|don't|", "don't"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Value atom = sym(c.name);
    EXPECT_EQ(printed(atom, true), c.escaped);
    EXPECT_EQ(printed(atom, false), c.plain);
  }
  // The escape flag must also reach the names inside a list, not just an atom printed by itself.
  EXPECT_EQ(printed(list({sym("a b"), sym("c")}), true), "(|a b| c)");
  EXPECT_EQ(printed(list({sym("a b"), sym("c")}), false), "(a b c)");
}

// The values pass through a single-precision cell before printing. 1e10 comes out exact because it
// is 9765625 times 2^10, and 9765625 fits in 24 bits.
TEST_F(PrinterTest, Numbers) {
  const struct {
    double value;
    const char* expected;
  } cases[] = {
      {7, "7"},           {-3, "-3"},          {0, "0"},
      {2.5, "2.500000"},  {0.1, "0.100000"},   {32767, "32767"},
      {-32767, "-32767"}, {32768, "32768.000000"}, {-32768, "-32768.000000"},
      {40000, "40000.000000"}, {-0.5, "-0.500000"}, {1e10, "10000000000.000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(num(c.value)), c.expected) << c.value;
}

// Within a list a port is laid out like an atom, with a blank before it. A port whose file name is
// the empty list prints as nothing.
TEST_F(PrinterTest, Ports) {
  EXPECT_EQ(printed(port("foo.l")), "%foo.l%");
  EXPECT_EQ(printed(port("a b")), "%a b%");  // the file name is never put between bars
  EXPECT_EQ(printed(port(nullptr)), "");
  EXPECT_EQ(printed(list({sym("p"), port("x.l")})), "(p %x.l%)");
}

// The stop value is replaced by a marker that carries its own blank: outer prints as (f(g x) z)
// without a stop and as (f <**> z) with inner as the stop. Passing kEmpty means there is no stop
// value.
TEST_F(PrinterTest, StopValue) {
  Value inner = list({sym("g"), sym("x")});
  Value outer = list({sym("f"), inner, sym("z")});
  const struct {
    const char* what;
    Value value;
    Value stop;
    const char* expected;
  } cases[] = {
      {"the value itself", inner, inner, " <**>"},
      {"an element", outer, inner, "(f <**> z)"},
      {"deeper inside", list({sym("h"), outer}), inner, "(h(f <**> z))"},
      {"inside a quote form", quoted(inner), inner, " ' <**>"},
      {"the stop value elsewhere", list({sym("q")}), inner, "(q)"},
      {"no stop value", outer, kEmpty, "(f(g x) z)"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(c.value, true, c.stop), c.expected) << c.what;
}

// print_value writes () for the empty list, but print_atom writes nothing. It adds no separators
// either, so the three calls leave just |a b|4.
TEST_F(PrinterTest, PrintAtomWritesNothingForTheEmptyList) {
  TempFile file;
  int s = open_stream(file.path(), "w");
  ASSERT_GE(s, 0);
  print_atom(s, kEmpty, true);
  print_atom(s, sym("a b"), true);
  print_atom(s, num(4), true);
  close_stream(s);
  EXPECT_EQ(file.contents(), "|a b|4");
}

}  // namespace
}  // namespace lisp
