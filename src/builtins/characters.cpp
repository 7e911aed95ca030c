// Character built-ins. A character is the one-character atom of its byte (the byte 0 gives the
// atom with the empty name). Names are copied out of the heap before anything is allocated,
// since creating an atom can compact the heap and move them.
#include "builtins/characters.h"

#include <algorithm>
#include <cstring>

#include "atoms/atoms.h"
#include "builtins/args.h"
#include "builtins/lists.h"
#include "builtins/numbers.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "toplevel/repl.h"
#include "toplevel/startup.h"

namespace lisp {

namespace {

using NameBuffer = char[kMaxNameLength + 1];

Value character_atom(unsigned char c) {
  char name[2] = {static_cast<char>(c), '\0'};
  return intern(name);
}

// The name explode and exploden take apart: the empty list and nil both give "nil".
void exploded_name(Value args, NameBuffer out, const char* caller) {
  Value v = one_arg(args, caller);
  const char* name = (v == kEmpty || v == g_nil) ? "nil" : print_name(atom_arg(v, caller));
  std::size_t n = std::min(std::strlen(name), static_cast<std::size_t>(kMaxNameLength));
  std::memcpy(out, name, n);
  out[n] = '\0';
}

// The characters of name, each made by make_item, in order. They are pushed onto a list last
// first, which is then copied in reverse into the result.
Value explode_with(const char* name, Value (*make_item)(unsigned char)) {
  Value reversed = kEmpty;
  Root r_rev(reversed);
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    Value c = alloc_cell(TagList);
    set_cdr(c, reversed);
    reversed = c;
    set_car(c, make_item(*p));
  }
  return copy_reverse(reversed);
}

Value character_code(unsigned char c) { return make_float(static_cast<double>(c)); }

}  // namespace

// (explode atom)
Value builtin_explode(Value args) {
  NameBuffer name;
  exploded_name(args, name, "explode");
  return explode_with(name, character_atom);
}

// (exploden atom)
Value builtin_exploden(Value args) {
  NameBuffer name;
  exploded_name(args, name, "exploden");
  return explode_with(name, character_code);
}

// (implode list-of-atoms)
Value builtin_implode(Value args) {
  Value list = one_arg(args, "implode");
  if (!is_list_cell(list)) builtin_error("implode");
  NameBuffer name;
  std::size_t len = 0;
  for (; is_list_cell(list); list = cdr(list)) {
    poll_break();
    const char* part = print_name(atom_arg(car(list), "implode"));
    std::size_t n = std::strlen(part);
    if (len + n > kMaxNameLength) builtin_error("implode");
    std::memcpy(name + len, part, n);
    len += n;
  }
  if (list != kEmpty) builtin_error("implode");
  name[len] = '\0';
  return intern(name);
}

// (ascii code)
Value builtin_ascii(Value args) {
  double code = number_arg(one_arg(args, "ascii"), "ascii");
  if (!(code >= 0.0 && code < 256.0)) builtin_error("ascii");
  return character_atom(static_cast<unsigned char>(code));
}

// (nthchar atom index)
Value builtin_nthchar(Value args) {
  Value a[2];
  leading_args(args, 2, a, "nthchar");
  const char* name = print_name(atom_arg(a[0], "nthchar"));
  int i = to_int16(number_arg(a[1], "nthchar"));
  if (i < 0 || static_cast<std::size_t>(i) >= std::strlen(name)) return g_nil;
  return character_atom(static_cast<unsigned char>(name[i]));
}

// (alphalessp atom atom)
Value builtin_alphalessp(Value args) {
  Value a[2];
  exact_args(args, 2, a, "alphalessp");
  const char* first = print_name(atom_arg(a[0], "alphalessp"));
  const char* second = print_name(atom_arg(a[1], "alphalessp"));
  // strcmp compares the bytes as unsigned values, a prefix sorting first.
  return truth(std::strcmp(first, second) < 0);
}

// (getenv name)
Value builtin_getenv(Value args) {
  Value var = atom_arg(one_arg(args, "getenv"), "getenv");
  const char* value = env_lookup(print_name(var));
  if (value == nullptr) return g_nil;
  NameBuffer copy;
  std::strcpy(copy, value);
  return intern(copy);
}

}  // namespace lisp
