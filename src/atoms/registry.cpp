// Start-up of the Lisp world: the eight fixed atoms, the global values of t and nil, and the
// built-in functions installed in table order.
#include "atoms/registry.h"

#include "atoms/atoms.h"
#include "memory/memory.h"

namespace lisp {

void install_function(unsigned kind, std::uint32_t binding, const char* name, Value atom) {
  if (atom == kEmpty) atom = intern(name);
  std::uint16_t h = header_of(atom);
  h = static_cast<std::uint16_t>((h & ~kKindMask) | (((kind | 1u) & 15u) << kKindShift));
  set_header(atom, h);
  atom_at(atom)->function = binding;
}

namespace {

void bind_to_itself(Value atom) {
  Value c = alloc_cell(TagList);
  set_car(c, atom);
  atom_at(atom)->bindings = c;
  set_flag(atom, kGlobalBoundBit);
}

}  // namespace

void init_builtins() {
  g_t = create_atom("t", true);
  g_nil = create_atom("nil", true);
  g_lambda = create_atom("lambda", true);
  g_nlambda = create_atom("nlambda", true);
  g_macro = create_atom("macro", true);
  g_label = create_atom("label", true);
  g_go_marker = create_atom("$[|go|]$", true);
  g_return_marker = create_atom("$[|return|]$", true);
  bind_to_itself(g_t);
  bind_to_itself(g_nil);
  for (int i = 0; i < kBuiltinCount; ++i)
    install_function(kBuiltinTable[i].kind, static_cast<std::uint32_t>(i + 1), kBuiltinTable[i].name,
                     kEmpty);
}

}  // namespace lisp
