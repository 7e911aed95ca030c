// The atom table: 250 buckets of atom records, each name present exactly once, with the fixed
// atoms that the rest of the system compares against.
#pragma once

#include "memory/value.h"

namespace lisp {

inline constexpr int kBuckets = 250;

extern Value g_atom_table[kBuckets];

// The fixed atoms, created first and never reclaimed.
extern Value g_t;
extern Value g_nil;
extern Value g_lambda;
extern Value g_nlambda;
extern Value g_macro;
extern Value g_label;
extern Value g_go_marker;
extern Value g_return_marker;

int hash_name(const char* name);
Value lookup_atom(const char* name);
Value create_atom(const char* name, bool permanent);
Value intern(const char* name);
void unlink_atom(Value atom);
bool is_cxr_name(const char* name);
void clear_atom_table();

inline bool is_false(Value v) { return v == kEmpty || v == g_nil; }
inline Value truth(bool b) { return b ? g_t : g_nil; }

}  // namespace lisp
