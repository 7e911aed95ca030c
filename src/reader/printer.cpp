// The printer. A blank is written only before an element that is an atom, a number or a port;
// lists are walked along cdr without recursion and recurse only into elements that are lists.
// The walk heeds the break key, since a displacing macro can make a list circular.
#include "reader/printer.h"

#include <cmath>
#include <cstring>

#include "builtins/numbers.h"
#include "memory/roots.h"
#include "reader/lexer.h"
#include "reader/streams.h"
#include "toplevel/repl.h"

namespace lisp {

void print_number(std::FILE* out, float f) {
  double x = f;
  // The C library's spellings vary ("-nan", "infinity"); these three are the system's own.
  if (std::isnan(x)) {
    std::fputs("nan", out);
    return;
  }
  if (std::isinf(x)) {
    std::fputs(x > 0 ? "inf" : "-inf", out);
    return;
  }
  double i = to_int16(x);
  if (x - i != 0.0)
    std::fprintf(out, "%f", x);
  else
    std::fprintf(out, "%.0f", x);
}

void print_atom(int stream, Value value, bool escape) {
  if (value == kEmpty) return;
  std::FILE* out = stream_file(stream);
  switch (tag_of(value)) {
    case TagAtom: {
      const char* name = print_name(value);
      if (escape && !is_plain_name(name))
        std::fprintf(out, "|%s|", name);
      else
        std::fputs(name, out);
      break;
    }
    case TagPort: {
      Value file = port_at(value)->file_name;
      if (file != kEmpty) std::fprintf(out, "%%%s%%", print_name(file));
      break;
    }
    case TagFloat:
      print_number(out, float_value(value));
      break;
    case TagList:
      break;
  }
}

namespace {

bool is_quote_form(Value v) {
  Value h = car(v);
  return is_atom(h) && std::strcmp(print_name(h), "quote") == 0 && is_list_cell(cdr(v));
}

}  // namespace

void print_value(int stream, Value value, bool escape, Value stop) {
  LISP_CHECK_STACK();
  poll_break();  // a chain of quote forms can be a cycle: the break key must reach it
  std::FILE* out = stream_file(stream);
  if (stop != kEmpty && value == stop) {
    std::fputs(" <**>", out);
    return;
  }
  if (value == kEmpty) {
    std::fputs("()", out);
    return;
  }
  if (!is_list_cell(value)) {
    print_atom(stream, value, escape);
    return;
  }
  if (is_quote_form(value)) {
    std::fputs(" '", out);
    print_value(stream, car(cdr(value)), escape, stop);
    return;
  }
  std::fputc('(', out);
  for (Value p = value, n = 0;; ++n) {
    poll_break();
    Value e = car(p);
    if (e == kEmpty)
      std::fputs("()", out);
    else if (is_list_cell(e))
      print_value(stream, e, escape, stop);
    else {
      if (n > 0) std::fputc(' ', out);
      print_atom(stream, e, escape);
    }
    Value q = cdr(p);
    if (q == kEmpty) break;
    if (!is_list_cell(q)) {
      std::fputs(" . ", out);
      print_atom(stream, q, escape);
      break;
    }
    p = q;
  }
  std::fputc(')', out);
}

}  // namespace lisp
