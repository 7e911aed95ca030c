// The table-driven lexer: a class table maps each character to one of 14 classes and a
// transition table maps (class, state) to an action; a thin layer on top handles square
// brackets, bar names and the quote character.
#pragma once

#include <cstdint>

namespace lisp {

enum CharClass : std::uint8_t {
  ClassOpen = 0,
  ClassClose = 1,
  ClassBar = 2,
  ClassSuperClose = 3,
  ClassDot = 4,
  ClassBlank = 5,
  ClassDigit = 6,
  ClassSign = 7,
  ClassConstituent = 8,
  ClassComment = 9,
  ClassNewline = 10,
  ClassEnd = 11,
  ClassQuote = 12,
  ClassSuperOpen = 13,
};

enum ScanState : std::uint8_t {
  StateStart = 0,
  StateDot = 1,
  StateFraction = 2,
  StateInteger = 3,
  StateSign = 4,
  StateSymbol = 5,
  StateComment = 6,
  StateBars = 7,
};

enum TokenKind : int {
  TokenEnd = 0,
  TokenOpen = 1,
  TokenClose = 2,
  TokenBarAtom = 3,
  TokenSuperClose = 4,
  TokenDot = 5,
  TokenAtom = 6,
  TokenNumber = 7,
  TokenQuote = 8,
  TokenSuperOpen = 13,
};

inline constexpr int kTokenTextSize = 256;

// Entry 0 is end of file, entry c + 1 the class of code c (0-127), each class in the high byte.
extern const std::uint16_t char_class_table[129];
// [class][state]: bit 15 go to a state, bits 9-14 the state or token, bit 8 leave the character.
extern const std::uint16_t transition_table[14][8];

extern char token_text[kTokenTextSize];
extern int current_token;

// Class of a byte 0-255 (255 is end of file; 128-254 are constituents).
CharClass char_class(int c);

int next_token(int stream, char* text);
void reset_reader();

// The bracket counts that carry over from one expression to the next, for a caller that must
// read something else in between without disturbing them.
struct ReaderCounts {
  std::int16_t paren_depth;
  std::int16_t pending_closes;
};
ReaderCounts reader_counts();
void set_reader_counts(ReaderCounts counts);
bool is_plain_name(const char* name);

}  // namespace lisp
