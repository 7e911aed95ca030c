// The atom table: hashing, lookup, creation and removal of atoms. Every interned atom is in the
// chain of the bucket its name hashes to, and chains run from the newest atom to the oldest.
#include "atoms/atoms.h"

#include <cstring>

#include "memory/memory.h"

namespace lisp {

Value g_atom_table[kBuckets];
Value g_t, g_nil, g_lambda, g_nlambda, g_macro, g_label, g_go_marker, g_return_marker;

int hash_name(const char* name) {
  unsigned h = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p)
    h = (h + (*p & 0x7Fu)) & 0x7FFFu;
  return static_cast<int>(h % kBuckets);
}

Value lookup_atom(const char* name) {
  for (Value a = g_atom_table[hash_name(name)]; a != kEmpty; a = atom_at(a)->next_in_bucket)
    if (std::strcmp(print_name(a), name) == 0) return a;
  return kEmpty;
}

bool is_cxr_name(const char* name) {
  if (name[0] != 'c' || (name[1] != 'a' && name[1] != 'd')) return false;
  const char* p = name + 2;
  while (*p == 'a' || *p == 'd') ++p;
  return p[0] == 'r' && p[1] == '\0';
}

Value create_atom(const char* name, bool permanent) {
  // The name may live in the heap; copy it before an allocation can move it.
  char copy[kMaxNameLength + 2];
  std::size_t len = std::strlen(name);
  if (len > kMaxNameLength) len = kMaxNameLength + 1;  // refused by the heap allocator below
  std::memcpy(copy, name, len);
  copy[len] = '\0';

  Value rec = alloc_atom_record();
  // Not yet in the table and not yet reachable: the permanent bit keeps a collection started
  // by the name's allocation from reclaiming the record.
  set_header(rec, static_cast<std::uint16_t>((TagAtom << kTagShift) | kPermanentBit));
  std::uint32_t text = alloc_heap(static_cast<std::uint32_t>(len + 1));
  std::memcpy(arena_chars(text), copy, len + 1);

  std::uint16_t h = static_cast<std::uint16_t>(TagAtom << kTagShift);
  if (permanent) h |= kPermanentBit;
  if (is_cxr_name(copy)) h |= kCxrBit;
  AtomRecord* a = atom_at(rec);
  a->header = h;
  a->bindings = kEmpty;
  a->plist = kEmpty;
  a->function = 0;
  a->print_name = text;
  int b = hash_name(copy);
  a->next_in_bucket = g_atom_table[b];
  g_atom_table[b] = rec;
  return rec;
}

Value intern(const char* name) {
  Value a = lookup_atom(name);
  return a != kEmpty ? a : create_atom(name, false);
}

void unlink_atom(Value atom) {
  int b = hash_name(print_name(atom));
  Value prev = kEmpty;
  for (Value a = g_atom_table[b]; a != kEmpty; prev = a, a = atom_at(a)->next_in_bucket) {
    if (a != atom) continue;
    if (prev == kEmpty)
      g_atom_table[b] = atom_at(a)->next_in_bucket;
    else
      atom_at(prev)->next_in_bucket = atom_at(a)->next_in_bucket;
    return;
  }
}

void clear_atom_table() {
  for (Value& bucket : g_atom_table) bucket = kEmpty;
}

}  // namespace lisp
