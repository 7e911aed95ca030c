// Unit tests of the shared list routines: what they build and share, that they leave the
// MarkStack as they found it, and that deep recursion ends in the stack-overflow report.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "builtins/lists.h"
#include "memory/collector.h"
#include "memory/control.h"
#include "world.h"

namespace {

using lisp::car;
using lisp::cdr;
using lisp::kEmpty;
using lisp::Root;
using lisp::Value;
using lisp::test::cons;
using lisp::test::describe;
using lisp::test::Keep;

// depth cells, each the car of the next: (((...(leaf)...))); the caller roots the result.
Value nested(int depth, Value leaf) {
  Value v = leaf;
  // The root follows the variable v rather than one cell, so after each assignment in the loop it
  // protects the newest outer cell, and through its car everything built so far. Without it, a
  // collection started by the next cons could reclaim the structure.
  Root rv(v);
  // Each pass wraps the previous value as the only element of a new list: depth 2 gives ((leaf)),
  // and depth 0 returns the leaf itself.
  for (int i = 0; i < depth; ++i) v = cons(v, kEmpty);
  return v;
}

class ListRoutines : public World {};

TEST_F(ListRoutines, CopiesAreNewCellsHoldingTheSameElements) {
  Keep k;
  Value l = k.list({k.sym("a"), k.list({k.sym("b")}), k.sym("c")});
  // Sampled once Keep exists, so whatever Keep itself has registered is part of the baseline. The
  // later k.add calls do not move the mark either, which leaves the routines under test as the
  // only source of a difference.
  int height = lisp::g_mark_top;
  Value r = k.add(lisp::copy_list(l));
  EXPECT_EQ(describe(r), "(a (b) c)");
  // Only p is tested for the end, so q has to be at least as long as l.
  for (Value p = l, q = r; p != kEmpty; p = cdr(p), q = cdr(q)) {
    EXPECT_NE(p, q);
    EXPECT_EQ(car(p), car(q));
  }
  r = k.add(lisp::copy_reverse(l));
  EXPECT_EQ(describe(r), "(c (b) a)");
  // (b) is the second element in both directions, so the same path reaches it in each list.
  // Comparing identity shows that the reversal is shallow: the cells are new, the nested list is
  // shared.
  EXPECT_EQ(car(cdr(r)), car(cdr(l)));
  EXPECT_EQ(describe(l), "(a (b) c)");
  EXPECT_EQ(lisp::copy_list(kEmpty), kEmpty);
  EXPECT_EQ(lisp::copy_reverse(kEmpty), kEmpty);
  EXPECT_EQ(lisp::g_mark_top, height);
}

TEST_F(ListRoutines, AppendTwoCopiesTheFirstAndSharesTheSecond) {
  Keep k;
  Value a = k.list({k.sym("a"), k.sym("b")});
  Value b = k.list({k.sym("c")});
  int height = lisp::g_mark_top;
  Value r = k.add(lisp::append_two(a, b));
  EXPECT_EQ(describe(r), "(a b c)");
  EXPECT_NE(r, a);
  EXPECT_NE(cdr(r), cdr(a));
  // Two cells are copied for (a b); the third cell is b itself, so a later change to b would show
  // through the result.
  EXPECT_EQ(cdr(cdr(r)), b);
  EXPECT_EQ(lisp::append_two(kEmpty, b), b);
  EXPECT_EQ(describe(a), "(a b)");
  EXPECT_EQ(lisp::g_mark_top, height);
}

TEST_F(ListRoutines, AppendListsSkipsEmptyListsAndNilAndCopiesTheLastList) {
  Keep k;
  Value last = k.list({k.sym("x")});
  // The empty list and the atom nil are different values, and both must contribute nothing to the
  // result.
  Value lists = k.list({kEmpty, k.list({k.sym("v"), k.sym("w")}), lisp::g_nil, last});
  int height = lisp::g_mark_top;
  Value r = k.add(lisp::append_lists(lists));
  EXPECT_EQ(describe(r), "(v w x)");
  // The third cell holds x but is not the cell of last, unlike append_two, which shares its final
  // argument.
  EXPECT_NE(cdr(cdr(r)), last);
  EXPECT_EQ(lisp::append_lists(kEmpty), kEmpty);
  EXPECT_EQ(lisp::g_mark_top, height);
}

TEST_F(ListRoutines, PairListsPadsMissingValuesAndEndsInTheTailItself) {
  Keep k;
  Value keys = k.list({k.sym("a"), k.sym("b"), k.sym("c")});
  Value values = k.list({k.num(1), k.num(2)});
  Value tail = k.list({cons(k.sym("z"), k.num(9))});
  int height = lisp::g_mark_top;
  Value r = k.add(lisp::pair_lists(keys, values, tail));
  // The key c has no value left, so its pair gets an empty cdr and prints as (c).
  EXPECT_EQ(describe(r), "((a . #1) (b . #2) (c) (z . #9))");
  EXPECT_EQ(cdr(cdr(cdr(r))), tail);
  EXPECT_EQ(car(car(r)), car(keys));
  EXPECT_EQ(cdr(car(r)), car(values));
  // The keys set the length: with none, the surplus values are ignored and the tail comes back
  // unchanged.
  EXPECT_EQ(lisp::pair_lists(kEmpty, values, tail), tail);
  EXPECT_EQ(describe(values), "(#1 #2)");
  EXPECT_EQ(lisp::g_mark_top, height);
}

// In each call one argument is made in the call itself and reachable only through the
// routine's parameter, so the routine must register it; the collect-before-every-allocation
// build catches a missing registration here.
TEST_F(ListRoutines, RoutinesKeepTheirOwnArgumentsAlive) {
  Keep k;
  Value a = k.sym("a"), b = k.sym("b"), c = k.sym("c");
  Value ab = k.list({a, b});
  Value cc = k.list({c});
  EXPECT_EQ(describe(k.add(lisp::copy_list(cons(a, cons(b, kEmpty))))), "(a b)");
  EXPECT_EQ(describe(k.add(lisp::copy_reverse(cons(a, cons(b, kEmpty))))), "(b a)");
  EXPECT_EQ(describe(k.add(lisp::append_two(cons(a, cons(b, kEmpty)), cc))), "(a b c)");
  EXPECT_EQ(describe(k.add(lisp::append_two(ab, cons(c, cons(c, kEmpty))))), "(a b c c)");
  EXPECT_EQ(describe(k.add(lisp::pair_lists(cons(a, cons(b, kEmpty)), cc, c))), "((a . c) (b) . c)");
  EXPECT_EQ(describe(k.add(lisp::pair_lists(ab, cons(c, cons(a, kEmpty)), c))), "((a . c) (b . a) . c)");
  EXPECT_EQ(describe(k.add(lisp::pair_lists(ab, cc, cons(c, cons(c, kEmpty))))), "((a . c) (b) c c)");
}

TEST_F(ListRoutines, FindPairSkipsElementsThatAreNotPairs) {
  Keep k;
  Value a = k.sym("a");
  Value b = k.sym("b");
  Value found = k.add(cons(a, k.sym("second")));
  // The search for a has to step over a pair with another key, an empty list, a bare atom and a
  // number before it reaches found.
  Value alist = k.list({k.add(cons(b, k.sym("first"))), kEmpty, b, k.num(3), found});
  EXPECT_EQ(lisp::find_pair(a, alist), found);
  EXPECT_EQ(describe(lisp::find_pair(b, alist)), "(b . first)");
  EXPECT_EQ(lisp::find_pair(k.sym("c"), alist), kEmpty);
  EXPECT_EQ(lisp::find_pair(a, kEmpty), kEmpty);
}

TEST_F(ListRoutines, DottedTailsFailNamingTheCaller) {
  // The first two routines are told which name to report; append_two gets none and reports append
  // by itself.
  struct Case {
    const char* expected_name;
    Value (*run)(Value dotted);
  };
  const Case cases[] = {
      {"plist", [](Value d) { return lisp::copy_list(d, "plist"); }},
      {"explode", [](Value d) { return lisp::copy_reverse(d, "explode"); }},
      {"append", [](Value d) { return lisp::append_two(d, kEmpty); }},
  };
  for (const Case& c : cases) {
    Keep k;
    Value dotted = k.list({k.sym("a")}, k.sym("b"));
    testing::internal::CaptureStdout();
    EXPECT_THROW(c.run(dotted), lisp::TopLevelTransfer) << c.expected_name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              std::string("--- error evaluating built in function [") + c.expected_name + "] ---\n");
  }
}

TEST_F(ListRoutines, EqualValuesComparesContents) {
  Keep k;
  Value x = k.list({k.num(1), k.sym("a"), k.list({k.sym("b")}, k.sym("c"))});
  Value same = k.list({k.num(1), k.sym("a"), k.list({k.sym("b")}, k.sym("c"))});
  Value other_number = k.list({k.num(-1), k.sym("a"), k.list({k.sym("b")}, k.sym("c"))});
  // Differs from x only in the cdr of the nested pair, so a comparison that ignored dotted tails
  // would miss it.
  Value other_tail = k.list({k.num(1), k.sym("a"), k.list({k.sym("b")}, lisp::g_nil)});
  Value shorter = k.list({k.num(1), k.sym("a")});
  EXPECT_TRUE(lisp::equal_values(x, same));
  EXPECT_TRUE(lisp::equal_values(same, x));
  EXPECT_FALSE(lisp::equal_values(x, other_number));
  EXPECT_FALSE(lisp::equal_values(x, other_tail));
  EXPECT_FALSE(lisp::equal_values(x, shorter));
  EXPECT_FALSE(lisp::equal_values(shorter, x));
  EXPECT_FALSE(lisp::equal_values(kEmpty, lisp::g_nil));
  EXPECT_FALSE(lisp::equal_values(lisp::g_nil, kEmpty));
  EXPECT_TRUE(lisp::equal_values(kEmpty, kEmpty));
  EXPECT_FALSE(lisp::equal_values(x, kEmpty));
  EXPECT_FALSE(lisp::equal_values(k.num(1), k.sym("a")));
}

TEST_F(ListRoutines, TypeCreatesItsAnswerPermanent) {
  // The atom must not exist beforehand, or the test could not show that builtin_type creates it.
  ASSERT_EQ(lisp::lookup_atom("float"), kEmpty);
  Keep k;
  Value args = k.list({k.num(2.5)});
  Value answer = lisp::builtin_type(args);
  ASSERT_EQ(answer, lisp::lookup_atom("float"));
  EXPECT_TRUE(lisp::has_flag(answer, lisp::kPermanentBit));
  // The answer is deliberately not given to k, so its permanent flag is what has to carry it
  // through this collection.
  lisp::collect_now();
  EXPECT_EQ(lisp::lookup_atom("float"), answer);
  EXPECT_EQ(lisp::builtin_type(args), answer);
}

// Lowers the stack limit to a little below the caller's frame for the guard's lifetime.
class TightStack {
 public:
  TightStack() : saved_(lisp::g_stack_limit) {
    // With 8192 bytes left, 2000 nested calls cross the limit as soon as each takes more than
    // about 4 bytes.
    lisp::g_stack_limit = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) - 8192;
  }
  // Runs during unwinding too, so a failed test does not leave the low limit to the next one.
  ~TightStack() { lisp::g_stack_limit = saved_; }
  // A copy would put the saved limit back when it died, while the original guard was still in use.
  TightStack(const TightStack&) = delete;
  TightStack& operator=(const TightStack&) = delete;

 private:
  std::uintptr_t saved_;
};

// Deep enough to pass 8 KB of stack even at the smallest possible frame.
constexpr int kDeep = 2000;

TEST_F(ListRoutines, DeepEqualCompletesWithEnoughStack) {
  Keep k;
  Value x = k.add(nested(kDeep, k.sym("leaf")));
  Value y = k.add(nested(kDeep, k.sym("leaf")));
  EXPECT_TRUE(lisp::equal_values(x, y));
  // Releases the first two structures, so that their 4000 cells can be reclaimed for the next
  // pair.
  k.drop();
  x = k.add(nested(kDeep, k.sym("leaf")));
  y = k.add(nested(kDeep, k.sym("other")));
  // The only difference lies at the innermost leaf, so the comparison must descend all 2000 levels
  // to find it.
  EXPECT_FALSE(lisp::equal_values(x, y));
}

TEST_F(ListRoutines, DeepEqualEndsInTheStackOverflowReport) {
  Keep k;
  Value x = k.add(nested(kDeep, k.sym("leaf")));
  Value y = k.add(nested(kDeep, k.sym("leaf")));
  // Lowered only after both structures are built, so that the comparison alone runs against the
  // tight limit.
  TightStack tight;
  testing::internal::CaptureStdout();
  EXPECT_THROW(lisp::equal_values(x, y), lisp::TopLevelTransfer);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n--- Stack OverFlow ---\n");
  // The report empties the MarkStack completely instead of returning it to its height before the
  // call.
  EXPECT_EQ(lisp::g_mark_top, 0);
}

TEST_F(ListRoutines, AppendOfManyListsEndsInTheStackOverflowReport) {
  Keep k;
  Value one = k.list({k.sym("a")});
  Value lists = kEmpty;
  Root rl(lists);
  // All 2000 elements are the same one-element list, so the depth comes from the number of lists,
  // not from their length.
  for (int i = 0; i < kDeep; ++i) lists = cons(one, lists);
  TightStack tight;
  testing::internal::CaptureStdout();
  EXPECT_THROW(lisp::append_lists(lists), lisp::TopLevelTransfer);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n--- Stack OverFlow ---\n");
}

}  // namespace
