// Unit tests of the parser: the structures read from text, what each read leaves for the next,
// the three syntax errors, and the conversion of number tokens.
#include <string>
#include <vector>

#include "memory/control.h"
#include "reader/parser.h"
#include "world.h"

namespace lisp {
namespace {

using test::describe;
using test::InputStream;

struct Outcome {
  Value value = kEmpty;
  bool transferred = false;  // a syntax error returned to the top level
  std::string output;
};

Outcome read_next(int stream) {
  Outcome o;
  testing::internal::CaptureStdout();
  try {
    o.value = read_expression(stream);
  } catch (const TopLevelTransfer&) {
    o.transferred = true;
  }
  o.output = testing::internal::GetCapturedStdout();
  return o;
}

// The structure of the first expression in text.
std::string read_described(const std::string& text) {
  reset_reader();
  InputStream in(text);
  Outcome o = read_next(in.id());
  if (o.transferred) return std::string("error: ") + o.output;
  return describe(o.value);
}

TEST_F(World, ReadStructures) {
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {"(a b c)", "(a b c)"},
      {"(a b . c)", "(a b . c)"},
      {"(a . 5)", "(a . #5)"},
      {"(a (b (c)) d)", "(a (b (c)) d)"},
      {"((a) (b))", "((a) (b))"},
      {"(() a)", "(() a)"},
      {"'x", "(quote x)"},
      {"' x", "(quote x)"},
      {"''x", "(quote (quote x))"},
      {"(a 'b c)", "(a (quote b) c)"},
      {"'(a b)", "(quote (a b))"},
      {"(a '(b) c)", "(a (quote (b)) c)"},
      {"')", "(quote ())"},
      {"'.", "(quote ())"},
      {"'", "(quote ())"},
      {"[a (b (c]", "(a (b (c)))"},
      {"(a [b (c] d)", "(a (b (c)) d)"},
      {"{a {b} c}", "(a (b) c)"},
      {"-5", "#-5"},
      {"+5", "#5"},
      {"5.", "#5"},
      {".25", "#0.25"},
      {"(1 -2 .5 +7.)", "(#1 #-2 #0.5 #7)"},
      {"|5|", "5"},  // a bar name is an atom, whatever it looks like
      {"(x . |a b|)", "(x . a b)"},
      {"nil", "nil"},
      {"()", "()"},
  };
  for (const auto& c : cases) EXPECT_EQ(read_described(c.input), c.expected) << c.input;
}

TEST_F(World, EmptyListAndNilAreDifferentValues) {
  reset_reader();
  InputStream in("() nil");
  EXPECT_EQ(read_next(in.id()).value, kEmpty);
  EXPECT_EQ(current_token, TokenClose);
  EXPECT_EQ(read_next(in.id()).value, g_nil);
}

TEST_F(World, NumbersReadAsFloatCellsAndNamesAsInternedAtoms) {
  reset_reader();
  InputStream in("2.5 car |5| car");
  Value number = read_next(in.id()).value;
  ASSERT_TRUE(is_float(number));
  EXPECT_EQ(float_value(number), 2.5f);
  EXPECT_EQ(read_next(in.id()).value, lookup_atom("car"));
  Value bar = read_next(in.id()).value;
  EXPECT_TRUE(is_atom(bar));
  EXPECT_EQ(read_next(in.id()).value, lookup_atom("car"));
  EXPECT_EQ(bar, lookup_atom("5"));
}

TEST_F(World, EachReadTakesOneExpression) {
  reset_reader();
  InputStream in("a (b) 'c 7\n[d (e]");
  const char* expected[] = {"a", "(b)", "(quote c)", "#7", "(d (e))"};
  for (const char* e : expected) EXPECT_EQ(describe(read_next(in.id()).value), e);
  for (int i = 0; i < 2; ++i) {
    Outcome end = read_next(in.id());
    EXPECT_FALSE(end.transferred);
    EXPECT_EQ(end.value, kEmpty);
    EXPECT_EQ(current_token, TokenEnd);
  }
}

TEST_F(World, QuoteBeforeACloseUsesTheCloseUp) {
  reset_reader();
  InputStream in("') x");
  EXPECT_EQ(describe(read_next(in.id()).value), "(quote ())");
  EXPECT_EQ(describe(read_next(in.id()).value), "x");
}

TEST_F(World, SyntaxErrors) {
  const struct {
    const char* input;
    const char* message;
  } cases[] = {
      {"(. a)", "dotted pair notation"},
      {"(a . (b))", "dotted pair notation"},
      {"(a . 'b)", "dotted pair notation"},
      {"(a .)", "dotted pair notation"},
      {"(a . . b)", "dotted pair notation"},
      {"(a b", "bad list nesting!"},
      {"((a)", "bad list nesting!"},
      {"'(a", "bad list nesting!"},
      {"(')", "bad list nesting!"},  // the quote takes the close as its datum's end
      {")", "list did not start with '('"},
      {".", "list did not start with '('"},
      {"}", "list did not start with '('"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    reset_reader();
    InputStream in(c.input);
    Value held = kEmpty;
    Root guard(held);
    const int height = g_mark_top;
    Outcome o = read_next(in.id());
    EXPECT_TRUE(o.transferred);
    EXPECT_EQ(o.output, std::string("Syntax Error - ") + c.message + "\n");
    // The parser's guards, unwound after the report, leave the stack as the read found it.
    EXPECT_EQ(g_mark_top, height);
    EXPECT_EQ(g_mark_stack[height - 1], &held);
  }
}

TEST_F(World, TokensAfterASyntaxErrorStayForTheNextRead) {
  reset_reader();
  InputStream in(") x (. a) (y)");
  EXPECT_TRUE(read_next(in.id()).transferred);
  EXPECT_EQ(describe(read_next(in.id()).value), "x");
  EXPECT_TRUE(read_next(in.id()).transferred);  // stops after the a
  Outcome close = read_next(in.id());             // the ) of (. a)
  EXPECT_TRUE(close.transferred);
  EXPECT_EQ(close.output, "Syntax Error - list did not start with '('\n");
  EXPECT_EQ(describe(read_next(in.id()).value), "(y)");
}

TEST_F(World, DottedTailTakesTheNextTokenAsItsClose) {
  reset_reader();
  InputStream in("(a . b c) d");
  Outcome pair = read_next(in.id());
  EXPECT_FALSE(pair.transferred);
  EXPECT_EQ(describe(pair.value), "(a . b)");
  Outcome rest = read_next(in.id());  // the real close is left over
  EXPECT_TRUE(rest.transferred);
  EXPECT_EQ(rest.output, "Syntax Error - list did not start with '('\n");
  EXPECT_EQ(describe(read_next(in.id()).value), "d");
}

TEST_F(World, PartlyReadStructureSurvivesCollections) {
  // Fresh atoms and numbers everywhere: in the stress mode every allocation collects, so any
  // cell or atom the parser forgot to register would be reclaimed before the read completes.
  EXPECT_EQ(read_described("(alpha (beta 1.5 'gamma) [delta (epsilon] ''eta . zeta)"),
            "(alpha (beta #1.5 (quote gamma)) (delta (epsilon)) (quote (quote eta)) . zeta)");
  std::string text = "(";
  std::string expected = "(";
  for (int i = 0; i < 1500; ++i) {
    std::string name(1, 'e');
    name += std::to_string(i);
    text += name + (i % 5 == 0 ? " 'q " : " ");
    expected += name + (i % 5 == 0 ? " (quote q) " : " ");
  }
  text += ")";
  expected.back() = ')';
  EXPECT_EQ(read_described(text), expected);
}

TEST(ParseNumber, Values) {
  const struct {
    const char* text;
    double expected;
  } cases[] = {
      {"-5", -5.0},
      {"+5", 5.0},
      {"5.", 5.0},
      {".25", 0.25},
      {"0", 0.0},
      {"12.5", 12.5},
      {"-.5", -0.5},
      {"-+5", 5.0},  // a plus after the minus sets the sign back
      {"32768", 32768.0},
      // Each step is stored in single precision; the final sum is formed in double.
      {"0.1", static_cast<double>(0.1f)},
      {"1.05", 1.0 + static_cast<double>(0.05f)},
      {"16777217", 16777216.0},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_number(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace lisp
