// Unit tests of the collector and the root stacks: what survives a collection and what is
// reclaimed, the state a sweep leaves behind, the HoldStack, compaction of a heap block, and
// marking of structures far deeper than the machine stack allows for recursion.
#include <pthread.h>

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "eval/errors.h"
#include "memory/collector.h"
#include "memory/control.h"
#include "world.h"

namespace lisp {
namespace {

using test::cons;
using test::fill_heap_block;
using test::Keep;
using test::unique_name;

// A free cell: at or after the allocator's cursor, without the mark of a live cell.
bool is_free_cell(Value cell) { return cell >= g_cons_cursor && !has_flag(cell, kMarkBit); }

bool on_alpha_free_list(Value record) {
  for (Value p = g_alpha_free; p != kEmpty; p = atom_at(p)->next_in_bucket)
    if (p == record) return true;
  return false;
}

template <class Visit>
void for_each_cell(Visit visit) {
  for (int b = g_layout.alpha_last + 1; b < g_layout.blocks; ++b)
    for (std::uint32_t off = 0; off < kBlockSize; off += kCellSize) visit(block_offset(b) + off);
}

template <class Visit>
void for_each_record(Visit visit) {
  for (int b = g_layout.heap_last + 1; b <= g_layout.alpha_last; ++b)
    for (std::uint32_t off = 0; off < kBlockSize; off += kAtomSize) visit(block_offset(b) + off);
}

std::int64_t free_cell_count() {
  std::int64_t n = 0;
  for_each_cell([&](Value v) { n += is_free_cell(v) ? 1 : 0; });
  return n;
}

// Marks other than those of live cells the allocator has not reached yet: on atom records and
// on cells below the cursor.
int stray_marks() {
  int marked = 0;
  for_each_cell([&](Value v) { marked += v < g_cons_cursor && has_flag(v, kMarkBit) ? 1 : 0; });
  for_each_record([&](Value v) { marked += has_flag(v, kMarkBit) ? 1 : 0; });
  return marked;
}

// Cells still carrying the mark of the last collection.
std::int64_t marked_cells() {
  std::int64_t n = 0;
  for_each_cell([&](Value v) { n += has_flag(v, kMarkBit) ? 1 : 0; });
  return n;
}

// Keeps the stress mode's collections out of the building of large structures, which would
// otherwise be quadratic. Only valid while no collection falls due: one would clear the flag.
struct NoStressCollections {
  NoStressCollections() { g_in_gc = true; }
  ~NoStressCollections() { g_in_gc = false; }
};

// ---------------------------------------------------------------------------------------------
// Roots.

TEST_F(World, RegisteredCellSurvivesAndUnregisteredOneIsReclaimed) {
  Value kept = kEmpty;
  Root root(kept);
  kept = make_float(2.5);
  kept = cons(kept, kEmpty);
  kept = cons(g_t, kept);  // (t 2.5)
  Value lost = cons(g_nil, kEmpty);
  const Value kept_float = car(cdr(kept));
  collect_now();
  for (Value c : {kept, cdr(kept), kept_float}) EXPECT_FALSE(is_free_cell(c)) << c;
  EXPECT_TRUE(is_free_cell(lost));
  EXPECT_EQ(float_value(kept_float), 2.5f);
  EXPECT_EQ(car(kept), g_t);
  // Live: the bindings of t and nil, and the three cells reached from the root.
  EXPECT_EQ(g_stats.cells_in_use, 5);
  EXPECT_EQ(free_cell_count(), g_stats.cells_total - g_stats.cells_in_use);
}

TEST_F(World, PortKeepsItsFileNameAtomAlive) {
  Value port = kEmpty;
  Root root(port);
  port = alloc_cell(TagPort);
  port_at(port)->file_name = intern("some-file.l");
  collect_now();
  EXPECT_NE(lookup_atom("some-file.l"), kEmpty);
  EXPECT_EQ(port_at(port)->file_name, lookup_atom("some-file.l"));
}

TEST_F(World, RootGuardRestoresTheHeightItFound) {
  const int base = g_mark_top;
  {
    Value a = kEmpty;
    Root ra(a);
    EXPECT_EQ(g_mark_top, base + 1);
    {
      Value b = kEmpty, c = kEmpty;
      Root rb(b), rc(c);
      EXPECT_EQ(g_mark_top, base + 3);
      EXPECT_EQ(g_mark_stack[base + 2], &c);
    }
    EXPECT_EQ(g_mark_top, base + 1);
  }
  EXPECT_EQ(g_mark_top, base);
  // An error report empties the stack and unwinds; every guard unwound puts back the height
  // it found, so the stack ends where it was before the abandoned work began.
  Value outer = kEmpty;
  Root ro(outer);
  try {
    Value a = kEmpty, b = kEmpty;
    Root ra(a), rb(b);
    abandon_evaluation();
  } catch (const TopLevelTransfer&) {
  }
  EXPECT_EQ(g_mark_top, base + 1);
  EXPECT_EQ(g_mark_stack[base], &outer);
}

struct AtomRootCase {
  const char* name;
  // Gives the atom what should keep it alive; returns a cell that must survive with it.
  Value (*give)(Value atom);
  bool survives;
};

Value give_nothing(Value) { return kEmpty; }

Value give_value(Value atom) {
  Value cell = cons(make_float(7), kEmpty);
  atom_at(atom)->bindings = cell;
  return cell;
}

Value give_property(Value atom) {
  Value indicator = intern("colour");
  Root ri(indicator);
  Value pair = cons(indicator, intern("green"));
  atom_at(atom)->plist = cons(pair, kEmpty);
  return pair;
}

Value give_function(Value atom) {
  Value body = cons(intern("xx"), kEmpty);
  Root rb(body);
  Value params = cons(intern("xx"), kEmpty);
  Value expr = cons(g_lambda, cons(params, body));  // (lambda (xx) xx)
  install_function(FnUser, expr, nullptr, atom);
  return expr;
}

Value give_macro(Value atom) {
  Value expr = cons(g_macro, cons(kEmpty, kEmpty));
  install_function(FnMacro, expr, nullptr, atom);
  return expr;
}

Value give_permanence(Value atom) {
  set_flag(atom, kPermanentBit);
  return kEmpty;
}

TEST_F(World, AtomsSurviveByValuePropertyFunctionOrPermanence) {
  const AtomRootCase cases[] = {
      {"fresh-and-bare", give_nothing, false}, {"with-value", give_value, true},
      {"with-property", give_property, true},  {"with-function", give_function, true},
      {"with-macro", give_macro, true},        {"permanent", give_permanence, true},
  };
  for (const AtomRootCase& c : cases) {
    SCOPED_TRACE(c.name);
    Value atom = intern(c.name);
    Value payload = kEmpty;
    {
      Root ra(atom);
      payload = c.give(atom);
    }
    const std::uint32_t name = atom_at(atom)->print_name;
    const int block = g_arena[name - 1];
    const std::int32_t free_before = heap_block(block)->free_bytes;
    const std::int64_t heap_before = g_stats.heap_used;
    collect_now();
    if (c.survives) {
      EXPECT_EQ(lookup_atom(c.name), atom);
      EXPECT_EQ(print_name(atom), std::string(c.name));
      EXPECT_FALSE(on_alpha_free_list(atom));
      if (payload != kEmpty) {
        EXPECT_FALSE(is_free_cell(payload));
      }
      EXPECT_EQ(heap_block(block)->free_bytes, free_before);
    } else {
      EXPECT_EQ(lookup_atom(c.name), kEmpty);
      EXPECT_TRUE(on_alpha_free_list(atom));
      EXPECT_EQ(atom_at(atom)->print_name, 0u);
      EXPECT_EQ(g_arena[name - 1], kReleasedOwner);
      EXPECT_EQ(heap_block(block)->free_bytes,
                free_before + static_cast<std::int32_t>(std::string(c.name).size() + 3));
    }
    // A released name keeps its bytes, and its share of heap usage, until compaction.
    EXPECT_EQ(g_stats.heap_used, heap_before);
  }
  // What the property and the function refer to lives on through them.
  EXPECT_NE(lookup_atom("colour"), kEmpty);
  EXPECT_NE(lookup_atom("green"), kEmpty);
  EXPECT_NE(lookup_atom("xx"), kEmpty);
}

TEST_F(World, FixedAtomsAndBuiltinsSurvive) {
  collect_now();
  collect_now();
  for (const char* name : {"t", "nil", "lambda", "nlambda", "macro", "label", "$[|go|]$",
                           "$[|return|]$"})
    EXPECT_NE(lookup_atom(name), kEmpty) << name;
  for (int i = 0; i < kBuiltinCount; ++i)
    EXPECT_NE(lookup_atom(kBuiltinTable[i].name), kEmpty) << kBuiltinTable[i].name;
  EXPECT_EQ(g_stats.atoms_in_use, 8 + kBuiltinCount);
}

TEST_F(World, ReclaimedAtomIsUnlinkedWhereverItsChainHoldsIt) {
  // abc, bca and cab share a bucket; the chain runs cab, bca, abc.
  ASSERT_EQ(hash_name("abc"), hash_name("bca"));
  ASSERT_EQ(hash_name("abc"), hash_name("cab"));
  const char* names[] = {"abc", "bca", "cab"};
  for (const char* dropped : names) {
    SCOPED_TRACE(dropped);
    std::vector<Value> kept;
    for (const char* n : names) {
      Value a = create_atom(n, false);
      if (std::string(n) != dropped) {
        set_flag(a, kPermanentBit);
        kept.insert(kept.begin(), a);  // newest first, as the chain runs
      }
    }
    collect_now();
    EXPECT_EQ(lookup_atom(dropped), kEmpty);
    std::vector<Value> chain;
    for (Value a = g_atom_table[hash_name("abc")]; a != kEmpty; a = atom_at(a)->next_in_bucket)
      for (const char* n : names)
        if (std::string(print_name(a)) == n) chain.push_back(a);
    EXPECT_EQ(chain, kept);
    for (Value a : kept) clear_flag(a, kPermanentBit);
    collect_now();
    for (const char* n : names) EXPECT_EQ(lookup_atom(n), kEmpty);
  }
}

// ---------------------------------------------------------------------------------------------
// The state a sweep leaves.

TEST_F(World, CollectionLeavesMarksOnlyOnLiveCellsAndDescendingAtomFreeList) {
  Keep keep;
  Value loop = keep.add(cons(g_t, kEmpty));
  set_cdr(loop, loop);  // a cycle
  Value atom = intern("marked-through-plist");
  Root ra(atom);
  atom_at(atom)->plist = keep.list({keep.sym("p"), keep.num(1)});
  keep.list({keep.sym("a"), keep.list({keep.sym("b")}), keep.num(3)});
  cons(g_nil, kEmpty);  // garbage
  collect_now();
  EXPECT_EQ(stray_marks(), 0);
  EXPECT_NE(lookup_atom("marked-through-plist"), kEmpty);

  // The allocator starts again at the bottom of cons space; each live cell keeps its mark until
  // the allocator passes it, and every other cell is free.
  EXPECT_EQ(g_cons_cursor, g_cons_start);
  EXPECT_EQ(marked_cells(), g_stats.cells_in_use);
  EXPECT_EQ(free_cell_count(), g_stats.cells_total - g_stats.cells_in_use);
  // Allocating clears the marks it passes and never hands out a live cell.
  std::int64_t passed_live = 0;
  NoStressCollections quiet;
  for (int i = 0; i < 200; ++i) {
    Value before = g_cons_cursor;
    Value c = alloc_cell(TagList);
    for (Value v = before; v < c; v += kCellSize) {
      EXPECT_FALSE(has_flag(v, kMarkBit));
      ++passed_live;
    }
    EXPECT_EQ(c, g_cons_cursor - kCellSize);
  }
  EXPECT_EQ(stray_marks(), 0);
  EXPECT_EQ(marked_cells() + passed_live, g_stats.cells_in_use - 200);

  std::int64_t records = 0;
  for (Value p = g_alpha_free; p != kEmpty; p = atom_at(p)->next_in_bucket, ++records) {
    EXPECT_EQ(atom_at(p)->print_name, 0u);
    if (atom_at(p)->next_in_bucket != kEmpty) {
      EXPECT_LT(atom_at(p)->next_in_bucket, p);
    }
  }
  EXPECT_EQ(records, g_stats.atoms_total - g_stats.atoms_in_use);
}

TEST_F(World, CollectionsAreCountedOnlyWhenTheyRun) {
  const std::int64_t before = g_stats.collections;
  for (int i = 0; i < 50; ++i) cons(g_t, kEmpty);  // plenty of free cells: no collection due
  EXPECT_EQ(g_stats.collections, before);
  collect_now();
  EXPECT_EQ(g_stats.collections, before + 1);
  collect_now();
  EXPECT_EQ(g_stats.collections, before + 2);
  EXPECT_FALSE(g_in_gc);
}

TEST_F(World, UsagePercentAfterACollectionIsTheTruncatedLiveShare) {
  // 8140 cells; t and nil hold two.
  const struct {
    int extra_cells;
    long cons_percent;
  } cases[] = {{0, 0}, {812, 10}, {811, 9}, {8137, 99}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.extra_cells);
    collect_now();  // the previous case's list goes, so no collection is due while building
    Value list = kEmpty;
    Root root(list);
    {
      NoStressCollections quiet;
      for (int i = 0; i < c.extra_cells; ++i) list = cons(g_t, list);
      ASSERT_TRUE(g_in_gc);  // no collection ran meanwhile
    }
    collect_now();
    EXPECT_EQ(g_stats.cells_in_use, 2 + c.extra_cells);
    EXPECT_EQ(usage_percent(0), c.cons_percent);
    EXPECT_EQ(usage_percent(1), (8 + kBuiltinCount) * 100 / 2220);
  }
  for (int region : {-1, 3, 42}) EXPECT_EQ(usage_percent(region), -1);
}

TEST_F(World, StatisticsLineRaisesSmallSharesToOne) {
  collect_now();
  collect_now();
  // The heap holds the two block headers and the names of the atoms in the table.
  long heap_bytes = 2 * 16;
  for (Value bucket : g_atom_table)
    for (Value a = bucket; a != kEmpty; a = atom_at(a)->next_in_bucket)
      heap_bytes += static_cast<long>(std::string(print_name(a)).size()) + 3;
  const long heap_percent = heap_bytes * 100 / 32560;
  ASSERT_GT(heap_percent, 1);
  testing::internal::CaptureStdout();
  print_gc_statistics();
  // Cons: 2 of 8140 cells, shown as 1; alpha: the fixed atoms and built-ins of 2220 records.
  const long alpha_percent = (8 + kBuiltinCount) * 100 / 2220;
  ASSERT_GT(alpha_percent, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "--- gc=2 times, cons=1%, alpha=" + std::to_string(alpha_percent) + "%, heap=" +
                std::to_string(heap_percent) + "% ---\n");
  EXPECT_EQ(usage_percent(0), 0);
}

// ---------------------------------------------------------------------------------------------
// The HoldStack.

TEST_F(World, HoldStackCapturesFormsAndKeepsThemAlive) {
  Value form = kEmpty, fn = kEmpty, args = kEmpty;
  Root rf(form), rfn(fn), rargs(args);
  args = intern("held-arg");
  args = cons(args, kEmpty);  // (held-arg)
  form = intern("held-x");
  form = cons(form, kEmpty);
  form = cons(lookup_atom("car"), form);  // (car held-x)
  fn = lookup_atom("cdr");
  hold_capture();
  // Newest registration first: args is skipped, fn is rebuilt into a call with args after it.
  ASSERT_EQ(hold_count(), 2);
  Value rebuilt = held_form(0);
  EXPECT_EQ(car(rebuilt), fn);
  EXPECT_EQ(cdr(rebuilt), args);
  EXPECT_EQ(held_form(1), form);

  const Value form_cells[] = {form, cdr(form), rebuilt, args};
  mark_reset();  // as an error report does: only the HoldStack holds them now
  collect_now();
  for (Value c : form_cells) EXPECT_FALSE(is_free_cell(c));
  EXPECT_NE(lookup_atom("held-arg"), kEmpty);
  EXPECT_NE(lookup_atom("held-x"), kEmpty);

  hold_capture();  // nothing registered: the next error replaces the forms with none
  EXPECT_EQ(hold_count(), 0);
  collect_now();
  for (Value c : form_cells) EXPECT_TRUE(is_free_cell(c));
  EXPECT_EQ(lookup_atom("held-arg"), kEmpty);
  EXPECT_EQ(lookup_atom("held-x"), kEmpty);
}

TEST_F(World, HoldStackKeepsTheTwentyInnermostForms) {
  std::array<Value, 25> slots{};
  const Value car_atom = lookup_atom("car");
  for (int i = 0; i < 25; ++i) {
    mark_push(&slots[i]);
    slots[i] = make_float(i);
    slots[i] = cons(slots[i], kEmpty);
    slots[i] = cons(car_atom, slots[i]);  // (car i)
  }
  hold_capture();
  ASSERT_EQ(hold_count(), 20);
  for (int j = 0; j < 20; ++j) EXPECT_EQ(held_form(j), slots[24 - j]) << j;
}

TEST_F(World, HoldStackPrintShowsTheInnerFormInsideTheOuter) {
  testing::internal::CaptureStdout();
  hold_print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n\n");

  Value outer = kEmpty, inner = kEmpty;
  Root ro(outer), ri(inner);
  inner = cons(g_t, kEmpty);
  inner = cons(lookup_atom("car"), inner);  // (car t)
  outer = cons(inner, kEmpty);
  outer = cons(lookup_atom("cdr"), outer);  // (cdr (car t))
  hold_capture();
  testing::internal::CaptureStdout();
  hold_print();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n[] (car t)\n[] (cdr <**>)\n\n");
}

TEST_F(World, HoldStackOperationRejectsUnknownNumbers) {
  testing::internal::CaptureStdout();
  EXPECT_THROW(hold_stack_operation(3), TopLevelTransfer);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "--- error evaluating built in function [Internal - HoldStackOperation] ---\n");
  EXPECT_EQ(g_mark_top, 0);
}

TEST_F(World, FullMarkStackReportsAStackOverflow) {
  const struct {
    bool in_gc;
    const char* report;
  } cases[] = {
      {false, "\n--- Stack OverFlow ---\n"},
      {true, "\n--- Stack OverFlow in gc, Lisp now unstable suggest you exit! ---\n"},
  };
  for (const auto& c : cases) {
    Value slot = kEmpty;
    mark_reset();
    for (int i = 0; i < kMarkStackSize; ++i) mark_push(&slot);
    ASSERT_EQ(g_mark_top, kMarkStackSize);
    g_in_gc = c.in_gc;
    testing::internal::CaptureStdout();
    EXPECT_THROW(mark_push(&slot), TopLevelTransfer);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.report);
    EXPECT_EQ(g_mark_top, 0);
    EXPECT_EQ(g_in_gc, c.in_gc);  // the report leaves the flag as it found it
    g_in_gc = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Compaction. Block 0 is filled with names of which every third survives; block 1 is then
// filled so that the next name has to go back to block 0, which is compacted first.

struct HeapObjectView {
  std::uint32_t offset;
  int owner;
  std::string name;
};

std::vector<HeapObjectView> heap_objects(int block) {
  std::vector<HeapObjectView> out;
  const HeapBlockHeader* h = heap_block(block);
  for (std::uint32_t o = h->start(); o < h->next; o += heap_object_total(o))
    out.push_back({o, g_arena[o + 1], arena_chars(o + 2)});
  return out;
}

TEST_F(World, CompactionMovesSurvivingNamesAndUpdatesTheirAtoms) {
  ASSERT_EQ(g_layout.heap_last, 1);
  Keep survivors, doomed;
  std::vector<Value> kept_atoms;
  std::vector<std::string> kept_names;
  std::int64_t doomed_bytes = 0;
  int n = 0;
  fill_heap_block(10, [&](const std::string& name) {
    Value a = create_atom(name.c_str(), false);
    if (n++ % 3 == 2) {
      survivors.add(a);
      kept_atoms.push_back(a);
      kept_names.push_back(name);
    } else {
      doomed.add(a);
      doomed_bytes += static_cast<std::int64_t>(name.size()) + 3;
    }
  });
  ASSERT_GE(kept_atoms.size(), 10u);
  auto move_on = [](const std::string& name) { create_atom(name.c_str(), true); };
  move_on(unique_name(255));
  ASSERT_EQ(current_heap_block(), 1);
  fill_heap_block(10, move_on);

  doomed.drop();
  const HeapBlockHeader* h0 = heap_block(0);
  const std::uint32_t next_before = h0->next;
  const std::int64_t used_before = g_stats.heap_used;
  collect_now();
  // Released names stay where they are until their block is chosen.
  EXPECT_EQ(h0->next, next_before);
  EXPECT_EQ(g_stats.heap_used, used_before);
  EXPECT_EQ(h0->free_bytes, 10 + doomed_bytes);

  Value fresh = survivors.add(create_atom(unique_name(97).c_str(), false));  // total 100
  EXPECT_EQ(current_heap_block(), 0);
  EXPECT_EQ(g_stats.heap_used, used_before - doomed_bytes + 100);
  EXPECT_EQ(h0->free_bytes, static_cast<std::int32_t>(h0->end - h0->next));
  EXPECT_EQ(atom_at(fresh)->print_name, h0->next - 100 + 2);

  for (std::size_t i = 0; i < kept_atoms.size(); ++i) {
    SCOPED_TRACE(kept_names[i]);
    EXPECT_EQ(print_name(kept_atoms[i]), kept_names[i]);
    EXPECT_EQ(lookup_atom(kept_names[i].c_str()), kept_atoms[i]);
  }
  for (int i = 0; i < kBuiltinCount; ++i)
    EXPECT_NE(lookup_atom(kBuiltinTable[i].name), kEmpty) << kBuiltinTable[i].name;

  // The block now holds only live names, contiguous from its start and in their old order,
  // each owned by block 0 and by exactly the atom whose print name points at it.
  std::vector<HeapObjectView> objects = heap_objects(0);
  std::uint32_t expected_offset = h0->start();
  std::vector<std::string> tail;
  for (const HeapObjectView& o : objects) {
    EXPECT_EQ(o.offset, expected_offset);
    EXPECT_EQ(o.owner, 0);
    Value owner = lookup_atom(o.name.c_str());
    ASSERT_NE(owner, kEmpty) << o.name;
    EXPECT_EQ(atom_at(owner)->print_name, o.offset + 2);
    expected_offset += heap_object_total(o.offset);
    if (o.name.rfind("n", 0) == 0 && o.name.find('_') != std::string::npos) tail.push_back(o.name);
  }
  EXPECT_EQ(expected_offset, h0->next);
  kept_names.push_back(print_name(fresh));
  EXPECT_EQ(tail, kept_names);
}

TEST_F(World, CompactionOfABlockWithoutReleasedNamesChangesNothing) {
  Keep keep;
  for (int i = 0; i < 20; ++i) keep.add(create_atom(unique_name(20 + i).c_str(), false));
  const HeapBlockHeader before = *heap_block(0);
  std::vector<HeapObjectView> objects = heap_objects(0);
  const std::int64_t used = g_stats.heap_used;
  compact_heap_block(0);
  EXPECT_EQ(heap_block(0)->next, before.next);
  EXPECT_EQ(heap_block(0)->free_bytes, before.free_bytes);
  EXPECT_EQ(g_stats.heap_used, used);
  std::vector<HeapObjectView> after = heap_objects(0);
  ASSERT_EQ(after.size(), objects.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(after[i].offset, objects[i].offset);
    EXPECT_EQ(after[i].name, objects[i].name);
  }
}

// ---------------------------------------------------------------------------------------------
// Marking deep structures. The collection runs on a thread with a 1 MiB stack: marking by
// recursion would need several times that for 200000 levels.

using LongLists = WorldOf<1, 1, 130>;  // 126 cons blocks: 205128 cells

void* collect_on_thread(void*) {
  collect_now();
  return nullptr;
}

void collect_with_small_stack() {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 1u << 20), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, collect_on_thread, nullptr), 0);
  ASSERT_EQ(pthread_join(thread, nullptr), 0);
  pthread_attr_destroy(&attr);
}

TEST_F(LongLists, MarkingAVeryLongListNeedsNoDeepRecursion) {
  constexpr int kLength = 200000;
  ASSERT_GE(g_stats.cells_total, kLength + 2);
  const struct {
    const char* shape;
    bool nest_in_car;
  } cases[] = {{"cdr chain (a a a ...)", false}, {"car chain ((((a))))", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    collect_now();  // the previous case's list goes, so no collection is due while building
    Value list = kEmpty;
    Root root(list);
    {
      NoStressCollections quiet;
      for (int i = 0; i < kLength; ++i) list = c.nest_in_car ? cons(list, kEmpty) : cons(g_t, list);
      ASSERT_TRUE(g_in_gc);  // no collection ran meanwhile
    }
    ASSERT_NO_FATAL_FAILURE(collect_with_small_stack());
    EXPECT_EQ(g_stats.cells_in_use, 2 + kLength);
    int length = 0;
    for (Value p = list; p != kEmpty; p = c.nest_in_car ? car(p) : cdr(p)) ++length;
    EXPECT_EQ(length, kLength);
    EXPECT_EQ(stray_marks(), 0);
  }
}

// A spine deep in the car direction: level i is (level i-1 . (i)), so that marking depth
// first leaves the cell (i) waiting at every level, and the spine is several times deeper than
// the worklist. Every kStride levels the spine runs on through a port, whose file name is an
// atom, and then through that atom's bindings, plist or function in turn, so that the marking
// of what does not fit the worklist passes through every kind of field.
struct DeepSpine {
  static constexpr int kLevels = 3 * kMarkWorklistSize;
  static constexpr int kStride = kLevels / 12 + 1;
  static constexpr std::uint32_t kAtomFields[] = {offsetof(AtomRecord, bindings),
                                                  offsetof(AtomRecord, plist),
                                                  offsetof(AtomRecord, function)};

  // The atom of the n-th detour, with the spine below it in field n % 3.
  static Value detour(int n, Value below) {
    Value atom = intern(("detour-" + std::to_string(n)).c_str());
    Value port = alloc_cell(TagPort);
    port_at(port)->file_name = atom;
    switch (n % 3) {
      case 0: atom_at(atom)->bindings = cons(below, kEmpty); break;
      case 1: atom_at(atom)->plist = below; break;
      case 2: install_function(FnUser, below, nullptr, atom); break;
    }
    return port;
  }

  static Value below_detour(Value port, int n) {
    AtomRecord* a = atom_at(port_at(port)->file_name);
    return n % 3 == 0 ? car(a->bindings) : n % 3 == 1 ? a->plist : a->function;
  }

  // Builds the spine into *top, which must be registered.
  static void build(Value* top) {
    Value level = kEmpty;
    Root r(level);
    for (int i = 1; i <= kLevels; ++i) {
      level = cons(make_float(i), kEmpty);
      *top = cons(*top, level);
      if (i % kStride == 0) *top = cons(detour(i / kStride, *top), kEmpty);
    }
  }

  // Walks the spine from the top, checking every level; returns the number of levels found.
  static int walk(Value top, const std::function<void(Value)>& visit) {
    int i = kLevels;
    for (Value p = top; p != kEmpty; p = car(p), --i) {
      visit(p);
      if (i % kStride == 0 && tag_of(car(p)) == TagPort) {
        visit(car(p));
        p = below_detour(car(p), i / kStride);
        visit(p);
      }
      if (!is_list_cell(cdr(p)) || !is_float(car(cdr(p))) || float_value(car(cdr(p))) != i)
        return kLevels - i;
      visit(cdr(p));
      visit(car(cdr(p)));
    }
    return kLevels - i;
  }
};

// Objects that still carry a marking step in their header.
int stepped_objects() {
  int n = 0;
  for_each_cell([&](Value v) { n += (header_of(v) & kMarkStepMask) != 0 ? 1 : 0; });
  for_each_record([&](Value v) { n += (header_of(v) & kMarkStepMask) != 0 ? 1 : 0; });
  return n;
}

TEST_F(LongLists, MarkingFarDeeperThanTheWorklistMarksEverythingAndNothingMore) {
  const struct {
    const char* root;
    bool from_atom;  // the top is an atom's value instead of a registered variable
  } cases[] = {{"a registered variable", false}, {"the value of an atom", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.root);
    collect_now();
    Value top = kEmpty, garbage = kEmpty;
    Root r_top(top);
    std::int64_t live = 0;
    {
      NoStressCollections quiet;
      DeepSpine::build(&top);
      live = g_stats.cells_in_use;
      Root r_garbage(garbage);
      // Unreachable cells, which must stay unmarked.
      for (int i = 0; i < kMarkWorklistSize / 2; ++i) garbage = cons(garbage, cons(kEmpty, kEmpty));
      garbage = kEmpty;
      if (c.from_atom) {
        Value holder = intern("deep-holder");
        atom_at(holder)->bindings = cons(top, kEmpty);
        ++live;
        top = kEmpty;
      }
      ASSERT_TRUE(g_in_gc);  // no collection ran meanwhile
    }
    ASSERT_NO_FATAL_FAILURE(collect_with_small_stack());
    EXPECT_EQ(g_stats.cells_in_use, live);
    if (c.from_atom) top = car(atom_at(lookup_atom("deep-holder"))->bindings);
    int unmarked = 0;
    int levels = DeepSpine::walk(top, [&](Value v) {
      if (!is_atom(v) && is_free_cell(v)) ++unmarked;
    });
    EXPECT_EQ(levels, DeepSpine::kLevels);
    EXPECT_EQ(unmarked, 0);
    EXPECT_EQ(stepped_objects(), 0);
    // The next collection starts from clear marks and finds the same.
    collect_now();
    EXPECT_EQ(g_stats.cells_in_use, live);
    EXPECT_EQ(DeepSpine::walk(top, [](Value) {}), DeepSpine::kLevels);
    if (c.from_atom) atom_at(lookup_atom("deep-holder"))->bindings = kEmpty;
    top = kEmpty;
    for (int n = 1; n <= DeepSpine::kLevels / DeepSpine::kStride; ++n) {
      Value atom = lookup_atom(("detour-" + std::to_string(n)).c_str());
      ASSERT_NE(atom, kEmpty);
      atom_at(atom)->bindings = atom_at(atom)->plist = kEmpty;
      atom_at(atom)->function = 0;
      set_header(atom, static_cast<std::uint16_t>(header_of(atom) & ~kKindMask));
    }
  }
}

}  // namespace
}  // namespace lisp
