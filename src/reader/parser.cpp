// The parser keeps one token of lookahead in current_token: each function is entered with the
// first token of its datum there and leaves with the last one. Partly built cells stay
// registered on the MarkStack while further cells are allocated.
#include "reader/parser.h"

#include <cstdio>

#include "atoms/atoms.h"
#include "builtins/numbers.h"
#include "eval/errors.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "reader/lexer.h"

namespace lisp {

// Works in single precision: each step is computed in double and rounded back to float. Nothing
// checks that a character is a digit, so the text must already have the form of a number. For
// "-12.25" ipart goes 1, 12 and fpart 0.2, 0.25, giving -12.25.
double parse_number(const char* text) {
  const char* p = text;
  float sign = 1.0f;
  if (*p == '-') {
    sign = -1.0f;
    ++p;
  }
  if (*p == '+') {
    sign = 1.0f;
    ++p;
  }
  float ipart = 0.0f;
  for (; *p != '\0' && *p != '.'; ++p) ipart = static_cast<float>(ipart * 10.0 + (*p - '0'));
  if (*p == '\0') return static_cast<double>(ipart) * sign;
  ++p;
  float scale = 1.0f;
  float fpart = 0.0f;
  for (; *p != '\0'; ++p) {
    scale = static_cast<float>(scale * 10.0);
    fpart = static_cast<float>(fpart + (*p - '0') / static_cast<double>(scale));
  }
  return (static_cast<double>(ipart) + fpart) * sign;
}

// Must not return: read_datum has no return after calling it, and the dot case of read_list_tail
// would run on into the TokenClose case.
void fail_syntax(const char* message) {
  std::fprintf(message_file(), "Syntax Error - %s\n", message);
  abandon_evaluation();
}

// Tokens other than numbers, atoms and quotes give kEmpty. It reads token_text, so it must run
// before next_token overwrites that buffer.
Value token_value() {
  Value v = kEmpty;
  Root rv(v);
  switch (current_token) {
    case TokenNumber:
      v = make_float(parse_number(token_text));
      break;
    case TokenAtom:
    case TokenQuote:
      v = intern(token_text);
      break;
    default:
      break;
  }
  return v;
}

namespace {

// Builds (quote datum) from the quote token in current_token, in the two registered cells.
Value read_quoted(int stream, Value& c1, Value& c2) {
  // The caller registers c1 and c2, so both cells stay reachable while the datum is read and
  // allocates more.
  c1 = alloc_cell(TagList);
  set_car(c1, token_value());
  c2 = alloc_cell(TagList);
  set_cdr(c1, c2);
  current_token = next_token(stream, token_text);
  Value datum = (current_token == TokenOpen || current_token == TokenQuote) ? read_datum(stream)
                                                                            : token_value();
  set_car(c2, datum);
  return c1;
}

// For read_list_tail, whose own cell is already in use for the enclosing list.
Value read_quoted(int stream) {
  Value c1 = kEmpty, c2 = kEmpty;
  Root r1(c1), r2(c2);
  return read_quoted(stream, c1, c2);
}

}  // namespace

Value read_datum(int stream) {
  LISP_CHECK_STACK();
  Value c1 = kEmpty, c2 = kEmpty;
  Root r1(c1), r2(c2);
  if (current_token == TokenOpen) {
    current_token = next_token(stream, token_text);
    return read_list_tail(stream, 1);
  }
  if (current_token == TokenQuote) return read_quoted(stream, c1, c2);
  fail_syntax("list did not start with '('");
}

// Each element takes one level of recursion, hence the stack check. position counts from 1 and
// serves only to refuse a dot before the first element. For (a . b), position 1 makes the cell for
// a, and position 2 meets the dot and returns b, which becomes that cell's cdr.
Value read_list_tail(int stream, int position) {
  LISP_CHECK_STACK();
  Value c = kEmpty, element = kEmpty, rest = kEmpty;
  Root rc(c), re(element), rr(rest);
  switch (current_token) {
    case TokenAtom:
    case TokenNumber:
      c = alloc_cell(TagList);
      element = token_value();
      set_car(c, element);
      break;
    case TokenOpen:
      c = alloc_cell(TagList);
      element = read_datum(stream);
      set_car(c, element);
      break;
    case TokenQuote:
      c = alloc_cell(TagList);
      element = read_quoted(stream);
      set_car(c, element);
      break;
    case TokenDot:
      current_token = next_token(stream, token_text);
      if ((current_token == TokenAtom || current_token == TokenNumber) && position > 1) {
        element = token_value();
        // The token after the tail is taken as the list's closing parenthesis, unexamined.
        current_token = next_token(stream, token_text);
        return element;
      }
      fail_syntax("dotted pair notation");
    // Ends the cdr chain, and gives kEmpty for "()". The parenthesis stays in current_token as the
    // list's last token.
    case TokenClose:
      return kEmpty;
    default:
      fail_syntax("bad list nesting!");
  }
  // Moves past the element's last token, which for a nested list is its closing parenthesis.
  current_token = next_token(stream, token_text);
  rest = read_list_tail(stream, position + 1);
  set_cdr(c, rest);
  return c;
}

Value read_expression(int stream) {
  current_token = next_token(stream, token_text);
  // "()" also gives kEmpty; only current_token tells the two apart.
  if (current_token == TokenEnd) return kEmpty;
  if (current_token == TokenAtom || current_token == TokenNumber) return token_value();
  return read_datum(stream);
}

}  // namespace lisp
