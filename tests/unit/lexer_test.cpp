// Unit tests of the lexer: the class and transition tables, the tokens cut from files, long
// tokens, the pushback slot of a stream, and the plain-name test the printer relies on.
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "world.h"

namespace lisp {
namespace {

using test::InputStream;

// ---------------------------------------------------------------------------------------------
// Tables.

TEST(CharClassTable, EntriesHoldTheClassInTheHighByte) {
  // The table is indexed by code + 1, so that read_char's end value, -1, lands on entry 0.
  EXPECT_EQ(char_class_table[0], ClassEnd << 8);  // end of file comes first
  // Comma, escape and delete count as blanks, braces act as parentheses, and carriage return is a
  // newline, so \r\n is two newlines, which changes nothing between tokens. The double quote and
  // the backslash are ordinary name characters.
  const struct {
    int code;
    CharClass expected;
  } cases[] = {
      {0, ClassBlank},         {9, ClassBlank},        {10, ClassNewline},  {11, ClassBlank},
      {12, ClassBlank},        {13, ClassNewline},     {27, ClassBlank},    {' ', ClassBlank},
      {',', ClassBlank},       {127, ClassBlank},      {'"', ClassConstituent},
      {'!', ClassConstituent}, {'\\', ClassConstituent}, {'`', ClassConstituent},
      {'~', ClassConstituent}, {'#', ClassConstituent}, {'A', ClassConstituent},
      {'z', ClassConstituent}, {'@', ClassConstituent}, {'(', ClassOpen},   {'{', ClassOpen},
      {')', ClassClose},       {'}', ClassClose},      {'|', ClassBar},     {']', ClassSuperClose},
      {'[', ClassSuperOpen},   {'.', ClassDot},        {'0', ClassDigit},   {'9', ClassDigit},
      {'+', ClassSign},        {'-', ClassSign},       {';', ClassComment}, {'\'', ClassQuote},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(char_class_table[c.code + 1], c.expected << 8);
    EXPECT_EQ(char_class(c.code), c.expected);
  }
  // The low byte stays zero in all 128 entries, and char_class must agree with a plain shift of
  // the entry by 8.
  for (int code = 0; code < 128; ++code) {
    EXPECT_EQ(char_class_table[code + 1] & 0xFF, 0) << code;
    EXPECT_EQ(char_class(code), char_class_table[code + 1] >> 8) << code;
  }
}

TEST(CharClassTable, BytesBeyondTheTableAreConstituentsAndByte255IsEndOfFile) {
  for (int code = 128; code <= 254; ++code) EXPECT_EQ(char_class(code), ClassConstituent) << code;
  // 255 is what -1 becomes in an unsigned byte, so a pushed-back end of file and a real byte 255
  // cannot be told apart.
  EXPECT_EQ(char_class(255), ClassEnd);
}

// Expected entries, encoded here: bit 15 go to a state, bits 9-14 the target, bit 8 leave.
constexpr std::uint16_t go(int state) { return static_cast<std::uint16_t>(0x8000 | state << 9); }
// Leaving means that the character is not used up by the step: it is scanned again, from the new
// state or by the next token. End of file in a comment gives go_leaving(0), 0x8100, and the start
// state then sees the end once more and yields TokenEnd.
constexpr std::uint16_t go_leaving(int state) { return static_cast<std::uint16_t>(go(state) | 0x100); }
// Bit 15 stays clear, which tells a finished token from a move to a state. Kind 13 gives 13 << 9,
// 0x1A00.
constexpr std::uint16_t finish(int kind) { return static_cast<std::uint16_t>(kind << 9); }
constexpr std::uint16_t finish_leaving(int kind) { return static_cast<std::uint16_t>(finish(kind) | 0x100); }

// Literal numbers pin the encoding itself and the values of the enumerators, which the helpers
// above would simply follow if they changed. In the notes s is a move to a state, t a finished
// token, and a star means the character is left.
TEST(TransitionTable, EncodingOfSampleEntries) {
  EXPECT_EQ(transition_table[ClassOpen][StateStart], 0x0200);         // t1
  EXPECT_EQ(transition_table[ClassEnd][StateStart], 0x0100);          // t0*
  EXPECT_EQ(transition_table[ClassDigit][StateStart], 0x8600);        // s3
  EXPECT_EQ(transition_table[ClassEnd][StateComment], 0x8100);        // s0*
  EXPECT_EQ(transition_table[ClassBar][StateBars], 0x0600);           // t3
  EXPECT_EQ(transition_table[ClassSuperOpen][StateStart], 0x1A00);    // t13
  EXPECT_EQ(transition_table[ClassConstituent][StateSign], 0x0D00);   // t6*
}

// Three entries explain results seen further down: a point after a lone point finishes TokenDot
// and is left, so ... gives three tokens; a point after a sign finishes the atom, so -.5 is - and
// .5; a bar within a plain name finishes it, so ab|cd| is two names.
TEST(TransitionTable, SampleEntriesOfEveryRow) {
  const struct {
    CharClass cls;
    ScanState state;
    std::uint16_t expected;
  } cases[] = {
      {ClassOpen, StateStart, finish(TokenOpen)},
      {ClassOpen, StateDot, finish_leaving(TokenDot)},
      {ClassOpen, StateSymbol, finish_leaving(TokenAtom)},
      {ClassOpen, StateComment, go(StateComment)},
      {ClassOpen, StateBars, go(StateBars)},
      {ClassClose, StateStart, finish(TokenClose)},
      {ClassClose, StateInteger, finish_leaving(TokenNumber)},
      {ClassBar, StateStart, go(StateBars)},
      {ClassBar, StateSymbol, finish_leaving(TokenAtom)},
      {ClassBar, StateBars, finish(TokenBarAtom)},
      {ClassSuperClose, StateStart, finish(TokenSuperClose)},
      {ClassSuperClose, StateFraction, finish_leaving(TokenNumber)},
      {ClassDot, StateStart, go(StateDot)},
      {ClassDot, StateDot, finish_leaving(TokenDot)},
      {ClassDot, StateFraction, finish_leaving(TokenNumber)},
      {ClassDot, StateInteger, go(StateFraction)},
      {ClassDot, StateSign, finish_leaving(TokenAtom)},
      {ClassDot, StateSymbol, go(StateSymbol)},
      {ClassBlank, StateStart, go(StateStart)},
      {ClassBlank, StateSign, finish_leaving(TokenAtom)},
      {ClassBlank, StateComment, go(StateComment)},
      {ClassBlank, StateBars, go(StateBars)},
      {ClassDigit, StateStart, go(StateInteger)},
      {ClassDigit, StateDot, go(StateFraction)},
      {ClassDigit, StateFraction, go(StateFraction)},
      {ClassDigit, StateInteger, go(StateInteger)},
      {ClassDigit, StateSign, go(StateInteger)},
      {ClassDigit, StateSymbol, go(StateSymbol)},
      {ClassSign, StateStart, go(StateSign)},
      {ClassSign, StateInteger, finish_leaving(TokenNumber)},
      {ClassSign, StateSign, finish_leaving(TokenAtom)},
      {ClassSign, StateSymbol, go(StateSymbol)},
      {ClassConstituent, StateStart, go(StateSymbol)},
      {ClassConstituent, StateDot, finish_leaving(TokenDot)},
      {ClassConstituent, StateInteger, finish_leaving(TokenNumber)},
      {ClassConstituent, StateSymbol, go(StateSymbol)},
      {ClassComment, StateStart, go(StateComment)},
      {ClassComment, StateSymbol, finish_leaving(TokenAtom)},
      {ClassComment, StateBars, go(StateBars)},
      {ClassNewline, StateStart, go(StateStart)},
      {ClassNewline, StateSymbol, finish_leaving(TokenAtom)},
      {ClassNewline, StateComment, go(StateStart)},
      {ClassNewline, StateBars, go(StateBars)},
      {ClassEnd, StateStart, finish_leaving(TokenEnd)},
      {ClassEnd, StateDot, finish_leaving(TokenDot)},
      {ClassEnd, StateFraction, finish_leaving(TokenNumber)},
      {ClassEnd, StateSign, finish_leaving(TokenAtom)},
      {ClassEnd, StateComment, go_leaving(StateStart)},
      {ClassEnd, StateBars, finish(TokenBarAtom)},
      {ClassQuote, StateStart, finish(TokenQuote)},
      {ClassQuote, StateSymbol, finish_leaving(TokenAtom)},
      {ClassQuote, StateBars, go(StateBars)},
      {ClassSuperOpen, StateStart, finish(TokenSuperOpen)},
      {ClassSuperOpen, StateInteger, finish_leaving(TokenNumber)},
      {ClassSuperOpen, StateComment, go(StateComment)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(transition_table[c.cls][c.state], c.expected)
        << "class " << int{c.cls} << ", state " << int{c.state};
  for (int cls = 0; cls < 14; ++cls)
    for (int state = 0; state < 8; ++state) EXPECT_EQ(transition_table[cls][state] & 0xFF, 0);
}

// ---------------------------------------------------------------------------------------------
// Tokens.

struct Tok {
  int kind;
  std::string text;
  bool operator==(const Tok& o) const { return kind == o.kind && text == o.text; }
};

// gtest finds this by argument-dependent lookup and uses it to print the tokens when a comparison
// fails; without it they would be shown as raw bytes.
std::ostream& operator<<(std::ostream& os, const Tok& t) { return os << "{" << t.kind << ", \"" << t.text << "\"}"; }

// Every token of input up to and including the first TokenEnd, or count tokens.
std::vector<Tok> tokens_of(const std::string& input, std::size_t count = 0) {
  // Closes still owed from an earlier test belong to the reader and not to a stream, so they would
  // come out ahead of this input.
  reset_reader();
  InputStream in(input);
  EXPECT_GE(in.id(), 0);
  std::vector<Tok> out;
  char text[kTokenTextSize];
  for (;;) {
    int kind = next_token(in.id(), text);
    // An owed close does not write to text, so its copy here still holds the ] of the close that
    // was read.
    out.push_back({kind, text});
    // With a count the loop runs on past TokenEnd, which lets a test see the end delivered again.
    if (count != 0 ? out.size() == count : kind == TokenEnd) break;
    if (out.size() > 1000) break;
  }
  return out;
}

const Tok kEnd{TokenEnd, ""};
// Bar names are expected as TokenAtom too: TokenBarAtom appears in the transition table, but these
// tests never expect it from next_token.
Tok atom(const std::string& text) { return {TokenAtom, text}; }
Tok number(const std::string& text) { return {TokenNumber, text}; }
const Tok kOpen{TokenOpen, "("};
const Tok kClose{TokenClose, ")"};
const Tok kDot{TokenDot, "."};

TEST(Lexer, TokenSequences) {
  // In "[a (b (c]" the bracket sets the depth to 1 and the two parentheses raise it to 3, so ]
  // counts as three closes, all with the text "]". In "[a (b)]" the plain close has brought the
  // depth back to 1, so ] gives one. TokenQuote carries the word quote instead of the character. A
  // byte 255 that ends a name yields no TokenEnd of its own, so y follows x at once; reached after
  // a blank, it does yield one, and tokens_of stops there.
  const struct {
    const char* what;
    std::string input;
    std::vector<Tok> expected;
  } cases[] = {
      {"comma is a blank", "(a,b)", {kOpen, atom("a"), atom("b"), kClose, kEnd}},
      {"braces", "{a}", {{TokenOpen, "{"}, atom("a"), {TokenClose, "}"}, kEnd}},
      {"numbers", "-5 +3.25 12. .5", {number("-5"), number("+3.25"), number("12."), number(".5"), kEnd}},
      {"signs alone", "- +", {atom("-"), atom("+"), kEnd}},
      {"sign, blank, digit", "- 5", {atom("-"), number("5"), kEnd}},
      {"sign before a letter", "+abc", {atom("+"), atom("abc"), kEnd}},
      {"two minus signs", "--", {atom("-"), atom("-"), kEnd}},
      {"number then sign", "1+", {number("1"), atom("+"), kEnd}},
      {"sign then point", "-.5", {atom("-"), number(".5"), kEnd}},
      {"no exponents", "1.5e3", {number("1.5"), atom("e3"), kEnd}},
      {"two points", "1.2.3", {number("1.2"), number(".3"), kEnd}},
      {"points, signs and digits inside names", "a.b a-b x1", {atom("a.b"), atom("a-b"), atom("x1"), kEnd}},
      {"lone point before a name", ".a", {kDot, atom("a"), kEnd}},
      {"three points", "...", {kDot, kDot, kDot, kEnd}},
      {"bar name with blank and semicolon", "|a b;c|", {atom("a b;c"), kEnd}},
      {"bar name with newline and brackets", "|x\n(]'|y", {atom("x\n(]'"), atom("y"), kEnd}},
      {"empty bar name", "||", {atom(""), kEnd}},
      {"unclosed bar name at end of file", "|abc", {atom("abc"), kEnd}},
      {"bar name ends a plain name", "ab|cd|", {atom("ab"), atom("cd"), kEnd}},
      {"comment between atoms", "a;comment\nb", {atom("a"), atom("b"), kEnd}},
      {"comment to end of file", "a ; trailing", {atom("a"), kEnd}},
      {"only blanks and comments", "  ; one\n\t; two\n ", {kEnd}},
      {"super brackets", "[a (b (c]",
       {{TokenOpen, "["}, atom("a"), kOpen, atom("b"), kOpen, atom("c"), {TokenClose, "]"},
        {TokenClose, "]"}, {TokenClose, "]"}, kEnd}},
      {"super close after plain closes", "[a (b)]", {{TokenOpen, "["}, atom("a"), kOpen, atom("b"), kClose, {TokenClose, "]"}, kEnd}},
      {"quote", "'x", {{TokenQuote, "quote"}, atom("x"), kEnd}},
      {"quote ends a name", "a'b", {atom("a"), {TokenQuote, "quote"}, atom("b"), kEnd}},
      {"double quote is a constituent", "\"hi\"", {atom("\"hi\""), kEnd}},
      {"high bytes are constituents", "caf\xe9", {atom("caf\xe9"), kEnd}},
      {"carriage returns", "a\r\nb", {atom("a"), atom("b"), kEnd}},
      {"byte 255 between tokens ends the input", std::string("x \xff") + "y", {atom("x"), kEnd}},
      {"byte 255 ends a name like end of file", std::string("x\xff") + "y", {atom("x"), atom("y"), kEnd}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(tokens_of(c.input), c.expected);
  }
}

TEST(Lexer, EndOfFileIsDeliveredAgainOnEveryCall) {
  for (const char* input : {"", "   ", "; just a comment", "\n\n"}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(tokens_of(input, 4), (std::vector<Tok>{kEnd, kEnd, kEnd, kEnd}));
  }
  EXPECT_EQ(tokens_of("a", 4), (std::vector<Tok>{atom("a"), kEnd, kEnd, kEnd}));
}

TEST(Lexer, TextAfterByte255IsReadByTheNextToken) {
  reset_reader();
  // tokens_of stops at the first TokenEnd, so the stream is driven by hand here to show that a
  // byte 255 ends the input for one call only and the stream can still be read.
  InputStream in(std::string("x \xff") + "y");
  char text[kTokenTextSize];
  EXPECT_EQ(next_token(in.id(), text), TokenAtom);
  EXPECT_EQ(next_token(in.id(), text), TokenEnd);
  EXPECT_EQ(next_token(in.id(), text), TokenAtom);
  EXPECT_STREQ(text, "y");
}

TEST(Lexer, OwedClosesLeaveTheTextAloneAndResetClearsThem) {
  reset_reader();
  // The bracket and two parentheses make a depth of 3. The ] returns one close and leaves two
  // owed.
  InputStream in("[((] x");
  char text[kTokenTextSize];
  for (int kind : {TokenOpen, TokenOpen, TokenOpen, TokenClose}) EXPECT_EQ(next_token(in.id(), text), kind);
  EXPECT_STREQ(text, "]");
  std::strcpy(text, "marker");
  EXPECT_EQ(next_token(in.id(), text), TokenClose);  // owed, nothing read
  EXPECT_STREQ(text, "marker");
  reset_reader();  // the second owed close is forgotten
  EXPECT_EQ(next_token(in.id(), text), TokenAtom);
  EXPECT_STREQ(text, "x");
}

// Three brackets open, yet ] gives two closes: the parenthesis before c raises the depth from 1 to
// 2, and the outer [ stays open, so d is read with nothing owed.
TEST(Lexer, SuperOpenDoesNotNest) {
  // The inner [ sets the depth to 1, so its ] closes only back to it.
  EXPECT_EQ(tokens_of("[a [b (c] d"),
            (std::vector<Tok>{{TokenOpen, "["}, atom("a"), {TokenOpen, "["}, atom("b"), kOpen,
                              atom("c"), {TokenClose, "]"}, {TokenClose, "]"}, atom("d"), kEnd}));
}

// An opening bar, then body and rest.
std::string bar_name(const std::string& body, const char* rest) {
  std::string text(1, '|');
  text += body;
  text += rest;
  return text;
}

TEST(Lexer, LongTokensKeepTheirFirst255Characters) {
  // A cut name or number keeps 255 characters, a bar name 254. In the run of points the cut leaves
  // 250 letters and 5 points. In the last case the blank, semicolon and parenthesis lie past the
  // cut and still belong to the bar name, so the scanner has to keep following its states while it
  // drops characters; otherwise they would be scanned as text outside the name.
  const struct {
    const char* what;
    std::string input;
    Tok expected;
  } cases[] = {
      {"255-character name", std::string(255, 'a') + " next", atom(std::string(255, 'a'))},
      {"256-character name", std::string(256, 'b') + " next", atom(std::string(255, 'b'))},
      {"300-character name", std::string(300, 'c') + " next", atom(std::string(255, 'c'))},
      {"300-digit number", std::string(300, '7') + " next", number(std::string(255, '7'))},
      {"name cut inside a run of points", std::string(250, 'd') + std::string(50, '.') + " next",
       atom(std::string(250, 'd') + std::string(5, '.'))},
      {"253-character bar name", bar_name(std::string(253, 'e'), "| next"), atom(std::string(253, 'e'))},
      {"254-character bar name", bar_name(std::string(254, 'f'), "| next"), atom(std::string(254, 'f'))},
      {"300-character bar name", bar_name(std::string(300, 'g'), "| next"), atom(std::string(254, 'g'))},
      {"bar name with blanks past the cut", bar_name(std::string(260, 'h'), " ; (|next"),
       atom(std::string(254, 'h'))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The rest of the long token is consumed: the next token is what follows it.
    EXPECT_EQ(tokens_of(c.input), (std::vector<Tok>{c.expected, atom("next"), kEnd}));
  }
}

// ---------------------------------------------------------------------------------------------
// The pushback slot.

TEST(Lexer, ScannerLeavesTheLookaheadInThePushbackSlot) {
  // A token that ends by leaving its last character puts that one back, such as the ( in "ab(".
  // The ( in "(x" is taken, so a further character is read ahead.
  const struct {
    const char* input;
    int after_first_token;  // what read_char gives next
  } cases[] = {
      {"ab cd", ' '},
      {"ab(", '('},
      {"(x", 'x'},   // a taken character: the one after it is read and pushed back
      {"ab", 255},   // a token ended by end of file leaves the byte 255
      {"", ' '},     // end of file itself leaves a blank
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    reset_reader();
    InputStream in(c.input);
    char text[kTokenTextSize];
    next_token(in.id(), text);
    EXPECT_EQ(read_char(in.id()), c.after_first_token);
  }
}

TEST(Lexer, ClosingAStreamEmptiesItsPushbackSlot) {
  reset_reader();
  char text[kTokenTextSize];
  int first_id;
  {
    // The inner scope destroys the first stream, which closes it while ';' is still in its slot.
    InputStream first("abc;");
    first_id = first.id();
    EXPECT_EQ(next_token(first_id, text), TokenAtom);  // leaves ';' pushed back
  }
  InputStream second("zz");
  // Without the same id the check below would look at a slot that never held ';' and prove
  // nothing.
  ASSERT_EQ(second.id(), first_id);  // the same table entry, reused
  EXPECT_EQ(read_char(second.id()), 'z');
  unread_char('q', second.id());
  unread_char('r', second.id());  // replaces, does not stack
  EXPECT_EQ(read_char(second.id()), 'r');
  EXPECT_EQ(read_char(second.id()), 'z');
  // At the end read_char gives -1, not the 255 that the scanner leaves in the slot.
  EXPECT_EQ(read_char(second.id()), -1);
}

// ---------------------------------------------------------------------------------------------
// Plain names.

TEST(Lexer, PlainNames) {
  // A digit or point may stand inside a plain name but not first: x1 and a.b pass, 1x and .x do
  // not. A leading sign is accepted even before a digit, as in -5, and so is the empty name.
  // Characters that the lexer treats as blank, bracket, bar, quote or comment rule a name out, and
  // so does byte 255, while other high bytes are accepted.
  const struct {
    const char* name;
    bool plain;
  } cases[] = {
      {"", true},        {"a", true},        {"+", true},       {"-5", true},
      {"a-b", true},     {"a.b", true},      {"x1", true},      {"\"q\"", true},
      {"caf\xe9", true}, {"\xe9", true},     {"<=>", true},     {"1x", false},
      {".x", false},     {"5", false},       {"a b", false},    {"a|b", false},
      {"a(b", false},    {"a)b", false},     {"a;b", false},    {"'a", false},
      {"a'b", false},    {"a,b", false},     {"a\nb", false},   {"a[b", false},
      {"a]b", false},    {"a\xff", false},   {"|", false},      {"{", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_plain_name(c.name), c.plain) << "\"" << c.name << "\"";
}

}  // namespace
}  // namespace lisp
