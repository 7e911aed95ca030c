// Unit tests of the atom table and the start-up registration: hashing, the c{a|d}*r pattern,
// creation and interning, the install operation and the world init_builtins leaves.
#include <string>
#include <vector>

#include "world.h"

namespace lisp {
namespace {

using test::Keep;

// The hash adds up the characters' low seven bits, keeps the sum to 15 bits and takes it modulo
// 250. For "abc" that is 97 + 98 + 99 = 294, so bucket 44. For 280 times 'z' the sum is 34160,
// which wraps to 1392 and gives bucket 142; without the wrap it would be 160.
TEST(HashName, SumsTheLowSevenBitsModulo250) {
  const struct {
    std::string name;
    int bucket;
  } cases[] = {
      {"", 0},
      {"a", 97},
      {"abc", 294 % 250},
      {"\xe1", 97},                       // only the low seven bits count
      {std::string(280, 'z'), (280 * 122) % 32768 % 250},  // the sum is kept to 15 bits
  };
  for (const auto& c : cases) EXPECT_EQ(hash_name(c.name.c_str()), c.bucket) << c.name.size();
  // Addition ignores order, so names with the same letters share a bucket, and a lookup has to
  // compare whole names.
  EXPECT_EQ(hash_name("ab"), hash_name("ba"));
  EXPECT_EQ(hash_name("lambda"), hash_name("mlabda"));
}

// A match is a lower-case c, then one or more of a and d, then an r that ends the name. So "cr"
// fails for want of a middle letter, and "cdr " fails on its trailing space.
TEST(CxrName, Pattern) {
  const struct {
    const char* name;
    bool matches;
  } cases[] = {
      {"car", true},   {"cdr", true},   {"caddr", true}, {"cddddddr", true}, {"cadadr", true},
      {"cr", false},   {"c", false},    {"ca", false},   {"cad", false},     {"car1", false},
      {"Car", false},  {"cxr", false},  {"cadrr", false}, {"ccar", false},   {"", false},
      {"acar", false}, {"cdr ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_cxr_name(c.name), c.matches) << c.name;
}

TEST_F(World, CreatedAtomIsBlankAndFrontOfItsBucket) {
  Keep keep;
  const struct {
    const char* name;
    bool permanent;
    bool cxr;
  } cases[] = {{"fresh", false, false}, {"forever", true, false}, {"cadadadr", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int bucket = hash_name(c.name);
    // Read before the creation, which pushes the new record at the front of this chain and must
    // link it to the old head.
    const Value old_head = g_atom_table[bucket];
    Value a = keep.add(create_atom(c.name, c.permanent));
    EXPECT_EQ(g_atom_table[bucket], a);
    EXPECT_EQ(atom_at(a)->next_in_bucket, old_head);
    EXPECT_EQ(tag_of(a), TagAtom);
    EXPECT_EQ(has_flag(a, kPermanentBit), c.permanent);
    EXPECT_EQ(has_flag(a, kCxrBit), c.cxr);
    EXPECT_FALSE(has_flag(a, kTracedBit));
    EXPECT_FALSE(has_flag(a, kGlobalBoundBit));
    EXPECT_FALSE(has_flag(a, kMarkBit));
    EXPECT_EQ(fn_kind(a), FnNone);
    EXPECT_EQ(atom_at(a)->bindings, kEmpty);
    EXPECT_EQ(atom_at(a)->plist, kEmpty);
    EXPECT_EQ(atom_at(a)->function, 0u);
    EXPECT_STREQ(print_name(a), c.name);
  }
}

TEST_F(World, InternFindsTheOneAtomOfEachName) {
  Keep keep;
  Value foo = keep.sym("foo");
  EXPECT_EQ(intern("foo"), foo);
  EXPECT_NE(keep.sym("Foo"), foo);  // case matters
  Value a = lookup_atom("a");
  if (a == kEmpty) a = keep.sym("a");
  // Byte 0xe1 is 225, and its low seven bits are 97, the code of 'a'. The two atoms therefore sit
  // in one chain and only the full comparison of names tells them apart.
  Value high = keep.sym("\xe1");  // same bucket as "a", another atom
  EXPECT_EQ(hash_name("\xe1"), hash_name("a"));
  EXPECT_NE(high, a);
  EXPECT_EQ(lookup_atom("\xe1"), high);
  EXPECT_EQ(lookup_atom("a"), a);
  EXPECT_EQ(lookup_atom("no-such-atom"), kEmpty);
  EXPECT_EQ(lookup_atom("car"), intern("car"));
}

TEST_F(World, InstallFunctionSetsTheOddKindAndKeepsOtherBits) {
  Keep keep;
  // In these cases the stored kind is the low four bits of the request with the lowest bit set: 12
  // becomes 13, and 16 + 8 loses the 16 and becomes 9.
  const struct {
    unsigned kind;
    unsigned stored;
  } cases[] = {{9, 9}, {11, 11}, {12, 13}, {13, 13}, {4, 5}, {5, 5}, {0, 1}, {16 + 8, 9}};
  Value a = keep.sym("target");
  // Set once before the loop, so every later install must carry both flags through its change of
  // the kind.
  set_flag(a, kTracedBit);
  set_flag(a, kGlobalBoundBit);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    install_function(c.kind, 77 + c.kind, nullptr, a);
    EXPECT_EQ(fn_kind(a), c.stored);
    EXPECT_EQ(atom_at(a)->function, 77 + c.kind);  // replaces the earlier binding
    EXPECT_TRUE(has_flag(a, kTracedBit));
    EXPECT_TRUE(has_flag(a, kGlobalBoundBit));
    EXPECT_FALSE(has_flag(a, kPermanentBit));
    EXPECT_EQ(tag_of(a), TagAtom);
  }
  // Without an atom the name is interned: created when missing, not permanent.
  ASSERT_EQ(lookup_atom("brand-new-fn"), kEmpty);
  install_function(9, 5, "brand-new-fn", kEmpty);
  Value made = lookup_atom("brand-new-fn");
  // Fatal on failure, because the checks below read the record through this value.
  ASSERT_NE(made, kEmpty);
  EXPECT_EQ(fn_kind(made), FnBuiltin);
  EXPECT_FALSE(has_flag(made, kPermanentBit));
}

// Follows every bucket's chain to its kEmpty end. An atom is linked into one bucket only, so it is
// counted once.
int atoms_in_table() {
  int n = 0;
  for (Value bucket : g_atom_table)
    for (Value a = bucket; a != kEmpty; a = atom_at(a)->next_in_bucket) ++n;
  return n;
}

TEST_F(World, StartupWorld) {
  // The eight fixed atoms, permanent, in order of creation (each record below the last).
  const Value fixed[] = {g_t, g_nil, g_lambda, g_nlambda, g_macro, g_label, g_go_marker,
                         g_return_marker};
  const char* names[] = {"t", "nil", "lambda", "nlambda", "macro", "label", "$[|go|]$",
                         "$[|return|]$"};
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(lookup_atom(names[i]), fixed[i]);
    EXPECT_TRUE(has_flag(fixed[i], kPermanentBit));
    // The first atom has no predecessor to compare with. The others must each lie exactly one
    // record lower, which needs them created back to back.
    if (i > 0) {
      EXPECT_EQ(fixed[i], fixed[i - 1] - kAtomSize);
    }
  }
  for (Value self : {g_t, g_nil}) {
    ASSERT_NE(atom_at(self)->bindings, kEmpty);
    EXPECT_EQ(current_value(self), self);
    EXPECT_EQ(cdr(atom_at(self)->bindings), kEmpty);  // one binding, the global one
    EXPECT_TRUE(has_flag(self, kGlobalBoundBit));
  }
  EXPECT_EQ(atom_at(g_lambda)->bindings, kEmpty);

  // The 94 built-ins and the 8 fixed atoms make the 102 in the table, so no built-in may share a
  // fixed atom's name. Adding a built-in changes both numbers.
  EXPECT_EQ(kBuiltinCount, 94);
  EXPECT_EQ(atoms_in_table(), 102);
  // Exactly eight built-ins take their arguments unevaluated.
  std::vector<std::string> no_eval;
  for (int i = 0; i < kBuiltinCount; ++i) {
    Value a = lookup_atom(kBuiltinTable[i].name);
    ASSERT_NE(a, kEmpty) << kBuiltinTable[i].name;
    EXPECT_FALSE(has_flag(a, kPermanentBit));
    // The binding is the table index plus one: row 0 stores 1 and the last row stores 94. Zero
    // stays free for an atom without a function.
    EXPECT_EQ(atom_at(a)->function, static_cast<std::uint32_t>(i + 1));
    if (fn_kind(a) == FnBuiltinNoEval)
      no_eval.push_back(kBuiltinTable[i].name);
    else
      EXPECT_EQ(fn_kind(a), FnBuiltin) << kBuiltinTable[i].name;
  }
  // The names were gathered in table order, so this also pins the relative order of these eight
  // rows.
  EXPECT_EQ(no_eval, (std::vector<std::string>{"quote", "def", "cond", "prog", "setq", "defun",
                                               "trace", "untrace"}));
  for (const char* name : {"car", "cdr"}) EXPECT_TRUE(has_flag(lookup_atom(name), kCxrBit));
  EXPECT_FALSE(has_flag(lookup_atom("cons"), kCxrBit));
}

}  // namespace
}  // namespace lisp
