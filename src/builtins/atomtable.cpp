// Built-ins over the atom table. The lists they build are pushed front first while the table
// is walked from bucket 0 and each chain from its newest atom, so bucket 249 comes out first.
// The gensym counter is shared by every call and never reset while the interpreter runs.
#include "builtins/atomtable.h"

#include <cinttypes>
#include <cstdio>

#include "atoms/atoms.h"
#include "builtins/args.h"
#include "builtins/numbers.h"
#include "memory/memory.h"
#include "memory/roots.h"

namespace lisp {

namespace {

constexpr std::int32_t kFirstGensym = 0;
std::int32_t g_gensym_counter = kFirstGensym;

// A new list cell holding element in front of *list.
void push_front(Value* list, Value element) {
  Value c = alloc_cell(TagList);
  set_car(c, element);
  set_cdr(c, *list);
  *list = c;
}

}  // namespace

void reset_gensym_counter() { g_gensym_counter = kFirstGensym; }

// (oblist)
Value builtin_oblist(Value args) {
  no_args(args, "oblist");
  Value result = kEmpty, atom = kEmpty;
  Root r_res(result), r_atom(atom);
  for (int b = 0; b < kBuckets; ++b) {
    // The atom stays registered while its cell is made, so a collection cannot unlink it; its
    // successor is read afterwards, since that collection may have unlinked the old one.
    for (atom = g_atom_table[b]; atom != kEmpty; atom = atom_at(atom)->next_in_bucket)
      push_front(&result, atom);
  }
  return result;
}

// (hashtabstat)
Value builtin_hashtabstat(Value args) {
  no_args(args, "hashtabstat");
  Value result = kEmpty, count = kEmpty;
  Root r_res(result), r_count(count);
  for (int b = 0; b < kBuckets; ++b) {
    long n = 0;
    for (Value a = g_atom_table[b]; a != kEmpty; a = atom_at(a)->next_in_bucket) ++n;
    count = make_float(static_cast<double>(n));
    push_front(&result, count);
  }
  return result;
}

// (gensym [prefix])
Value builtin_gensym(Value args) {
  const char* prefix = "g";
  if (args != kEmpty) prefix = print_name(atom_arg(one_arg(args, "gensym"), "gensym"));
  // The name is formatted before any allocation, so the prefix cannot move meanwhile. A name
  // too long for the heap fails before the counter is used up.
  char name[kMaxNameLength + 1];
  for (;;) {
    int n = std::snprintf(name, sizeof name, "%s%05" PRId32, prefix, g_gensym_counter);
    if (n < 0 || n > kMaxNameLength) builtin_error("gensym");
    g_gensym_counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(g_gensym_counter) + 1u);
    if (lookup_atom(name) == kEmpty) return create_atom(name, false);
  }
}

// (boundp atom)
Value builtin_boundp(Value args) {
  Value atom = atom_arg(one_arg(args, "boundp"), "boundp");
  if (atom_at(atom)->bindings == kEmpty) return g_nil;
  Root r_atom(atom);
  Value c = alloc_cell(TagList);
  set_car(c, g_nil);
  set_cdr(c, current_value(atom));
  return c;
}

}  // namespace lisp
