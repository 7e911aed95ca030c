// Unit tests of the evaluator's pure calls: each expression is evaluated twice in identical
// fresh worlds, once as it stands and once with every form marked for the general path, and the
// two must leave the same value, cursor, count of cells in use, collections and live cells,
// wherever the end of cons space falls among the allocations.
#include <string>
#include <vector>

#include "eval/eval.h"
#include "eval/pure_calls.h"
#include "memory/collector.h"
#include "reader/parser.h"
#include "world.h"

namespace lisp {
namespace {

using test::describe;
using test::InputStream;
using test::Keep;

struct Outcome {
  std::string value;
  Value cursor = kEmpty;
  std::int64_t in_use = 0;
  std::int64_t collections = 0;
  std::vector<bool> live;  // per cell of cons space: marked ahead of the cursor
  bool operator==(const Outcome&) const = default;
};

void mark_general(Value form) {
  if (!is_list_cell(form) || has_flag(form, kNotPureBit)) return;
  set_flag(form, kNotPureBit);
  for (Value p = form; is_list_cell(p); p = cdr(p)) mark_general(car(p));
}

// Reads the definitions and the expression, takes free cells until `room` are left before the
// end of cons space (after `survivors` kept cells and a collection, when asked), then evaluates.
Outcome run(const std::string& setup, const std::string& text, bool general, int room,
            int survivors) {
  World::start(15, 25, 4);
  Outcome o;
  {
    Keep keep;
    {
      InputStream defs(setup);
      for (;;) {
        Value d = read_expression(defs.id());
        if (d == kEmpty) break;
        keep.add(d);
        if (general) mark_general(d);
        eval(d);
      }
    }
    InputStream in(text);
    Value e = keep.add(read_expression(in.id()));
    if (general) mark_general(e);
    if (survivors > 0) {
      for (int i = 0; i < survivors; ++i) {
        keep.num(i);
        for (int j = 0; j < 3; ++j) alloc_cell(TagList);  // garbage between the survivors
      }
      collect_now();
    }
    while ((g_cons_end - g_cons_cursor) / kCellSize > static_cast<Value>(room)) alloc_cell(TagList);
    Value r = eval(e);
    o.value = describe(r);
    o.cursor = g_cons_cursor;
    o.in_use = g_stats.cells_in_use;
    o.collections = g_stats.collections;
    for (Value v = g_cons_start; v < g_cons_end; v += kCellSize)
      o.live.push_back(v >= g_cons_cursor && has_flag(v, kMarkBit));
  }
  World::stop();
  return o;
}

struct Case {
  const char* setup;
  const char* expression;
};

const Case kCases[] = {
    {"(setq n 5)", "(- n 1)"},
    {"(setq n 5)", "(< n 2)"},
    {"(setq x 1.5) (setq y 2.25)", "(+ x y 0.1 (* x y) (max x y 3) (min y 1) (/ x 3) (mod 7 x))"},
    {"(setq x 1.5)", "(+ 16777216 x 1 1)"},
    {"(setq l '(a b c))", "(eq (car (cdr l)) (cadr l))"},
    {"(setq l '(a b c))", "(and (null (cdddr l)) (not (atom l)) (listp (cddr l)) (floatp (car l)))"},
    {"(setq a 3)", "(eq (+ a 1) (+ a 1))"},
    {"(setq a 3)", "(or (= a 2) (> a 4) (< (- a 1) (* a 2)))"},
    {"(setq a 3)", "(+ (- (* a 2) (quote 1)) (car (quote (1 2))))"},
    {"(setq a 3)", "(/ a 0 2)"},
    {"(defun f (n) (cond ((< n 1) 0) (t (+ n (f (- n 1))))))", "(f 6)"},
    {"(defun f (n) (cond ((< n 1) 0) (t (+ (* n 0.5) (f (- n 1)) (- n 0.25)))))", "(f 5)"},
};

TEST(PureCalls, LeaveMemoryAsTheGeneralPathDoes) {
#if LISP86_GC_STRESS
  GTEST_SKIP() << "the stress mode evaluates every call the general way";
#endif
  for (const Case& c : kCases) {
    for (int survivors : {0, 7}) {
      for (int room = 0; room <= 12; ++room) {
        SCOPED_TRACE(std::string(c.expression) + " room " + std::to_string(room) + " survivors " +
                     std::to_string(survivors));
        Outcome pure = run(c.setup, c.expression, false, room, survivors);
        Outcome general = run(c.setup, c.expression, true, room, survivors);
        EXPECT_EQ(pure.value, general.value);
        EXPECT_EQ(pure.cursor, general.cursor);
        EXPECT_EQ(pure.in_use, general.in_use);
        EXPECT_EQ(pure.collections, general.collections);
        EXPECT_TRUE(pure.live == general.live);
      }
    }
  }
}

// The pure path is taken at all: without it the general path makes argument lists and calls
// the built-ins, which this counts through the cells a float result lands on.
TEST(PureCalls, TakeCallsOfPlainArgumentsWithoutTheGeneralPath) {
#if LISP86_GC_STRESS
  GTEST_SKIP() << "the stress mode evaluates every call the general way";
#endif
  World::start(15, 25, 4);
  {
    Keep keep;
    InputStream in("(+ 1 2)");
    Value e = keep.add(read_expression(in.id()));
    Value cursor = g_cons_cursor;
    Value r;
    ASSERT_TRUE(eval_pure_call(e, g_pure_op[atom_at(car(e))->function - 1], r));
    EXPECT_EQ(describe(r), "#3");
    EXPECT_EQ(r, cursor + 2 * kCellSize);  // after the two cells the argument list would take
    EXPECT_EQ(g_cons_cursor, cursor + 3 * kCellSize);
  }
  World::stop();
}

}  // namespace
}  // namespace lisp
