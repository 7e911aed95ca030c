// Unit tests of the heap consistency check: a sound world passes it through collections and
// compactions, each kind of damage is named, and a failing check ends the program loudly.
#include <gmock/gmock.h>

#include <functional>
#include <string>

#include "atoms/atoms.h"
#include "memory/collector.h"
#include "memory/heap_check.h"
#include "world.h"

namespace lisp {
namespace {

using test::cons;
using test::Keep;
using test::unique_name;
using ::testing::HasSubstr;

struct HeapCheck : World {};

std::string text_of(const char* problem) { return problem == nullptr ? "(none)" : problem; }

// A world with values, properties, garbage and released names, collected and compacted.
void build_busy_world(Keep& keep) {
  for (int i = 0; i < 300; ++i) {
    Value a = keep.sym(unique_name(8 + i % 60).c_str());
    keep.add(cons(a, keep.num(i)));
    intern(unique_name(20 + i % 100).c_str());  // garbage with a name
  }
  collect_now();
  for (int b = 0; b <= g_layout.heap_last; ++b) compact_heap_block(b);
}

void expect_sound() {
  EXPECT_EQ(text_of(reachable_heap_problem(FreeCells::Walk)), "(none)");
  EXPECT_EQ(text_of(reachable_heap_problem(FreeCells::Reclaimed)), "(none)");
  EXPECT_EQ(text_of(structural_heap_problem()), "(none)");
}

TEST_F(HeapCheck, SoundWorldPassesEveryCheck) {
  expect_sound();
  Keep keep;
  build_busy_world(keep);
  expect_sound();
  keep.drop();
  collect_now();
  expect_sound();
}

// The offset of the last object of a heap block.
std::uint32_t last_object(int block) {
  const HeapBlockHeader* h = heap_block(block);
  std::uint32_t last = h->start();
  for (std::uint32_t o = h->start(); o < h->next; o += heap_object_total(o)) last = o;
  return last;
}

// A new kept cell whose car is then set to v, so that v is reachable without any allocation
// after the damage is done.
void keep_without_allocating(Keep& k, Value v) {
  Value holder = k.add(cons(kEmpty, kEmpty));
  set_car(holder, v);
}

Value first_atom_of_bucket_other_than(int bucket) {
  for (int b = 0; b < kBuckets; ++b)
    if (b != bucket && g_atom_table[b] != kEmpty) return g_atom_table[b];
  return kEmpty;
}

// Each damage is done after the last allocation of its case, since in a build that checks the
// heap around every collection an allocation would find it first.
// Which check must name a damage: the one after a sweep, or the one before a mark phase, told
// the free cells by the cons cursor and the marks or by the stress mode's reclaimed mark.
enum Check { kStructure, kReachableWalk, kReachableReclaimed };

struct Damage {
  const char* name;
  Check check;
  std::function<void(Keep&)> inflict;
  const char* expected;
};

const Damage kDamages[] = {
    {"a cons cursor between two cells", kStructure, [](Keep&) { g_cons_cursor += 1; },
     "is not at a cell of cons space"},
    {"a cons cursor past the end of cons space", kStructure,
     [](Keep&) { g_cons_cursor = g_cons_end + kCellSize; }, "is not at a cell of cons space"},
    {"a cons space that has lost its bounds", kStructure, [](Keep&) { g_cons_end -= kCellSize; },
     "cons space is recorded as"},
    {"the mark past the end of cons space gone", kStructure,
     [](Keep&) { clear_flag(g_cons_end, kMarkBit); }, "the mark past the end of cons space is gone"},
    {"a circular alpha free list", kStructure,
     [](Keep&) { atom_at(atom_at(g_alpha_free)->next_in_bucket)->next_in_bucket = g_alpha_free; },
     "is on the alpha free list twice"},
    {"a cell count that does not match cons space", kStructure, [](Keep&) { ++g_stats.cells_in_use; },
     "cells are in use by the statistics"},
    {"an atom count that does not match the free list", kStructure, [](Keep&) { --g_stats.atoms_in_use; },
     "atom records are in use by the statistics"},
    {"a free atom record that keeps a name", kStructure,
     [](Keep&) { atom_at(g_alpha_free)->print_name = atom_at(g_t)->print_name; }, "free atom record"},
    {"a mark bit left on a cell", kStructure, [](Keep& k) { set_flag(k.add(cons(kEmpty, kEmpty)), kMarkBit); },
     "has its mark bit set"},
    {"a mark bit left on an atom record", kStructure, [](Keep&) { set_flag(g_nil, kMarkBit); },
     "has its mark bit set"},
    {"a live name whose owner byte names another block", kStructure,
     [](Keep&) { g_arena[atom_at(g_t)->print_name - 1] = 7; }, "as its owner"},
    {"a name whose length byte runs past the next free byte", kStructure,
     [](Keep&) { g_arena[last_object(current_heap_block())] = 200; },
     "runs past next"},
    {"a heap block that miscounts its free bytes", kStructure, [](Keep&) { heap_block(0)->free_bytes -= 1; },
     "free bytes"},
    {"heap statistics that miscount the bytes used", kStructure, [](Keep&) { g_stats.heap_used += 3; },
     "heap bytes used"},
    {"an atom in a bucket its name does not hash to", kStructure,
     [](Keep&) {
       Value a = intern("moved");
       int home = hash_name("moved");
       unlink_atom(a);
       Value other = first_atom_of_bucket_other_than(home);
       int b = hash_name(print_name(other));
       atom_at(a)->next_in_bucket = g_atom_table[b];
       g_atom_table[b] = a;
     },
     "but its name hashes to"},
    {"two atoms that share one name", kStructure,
     [](Keep& k) {
       // "ab" and "ba" hash alike, so they share a bucket and "ba", the newer, comes first.
       Value ab = k.sym("ab");
       Value ba = k.sym("ba");
       atom_at(ba)->print_name = atom_at(ab)->print_name;
     },
     "share the name"},
    {"a name that no atom in the table holds", kStructure, [](Keep&) { unlink_atom(intern("lonely")); },
     "belongs to no atom"},
    {"a circular bucket chain", kReachableWalk,
     [](Keep&) {
       Value a = intern("circle");
       atom_at(a)->next_in_bucket = a;
     },
     "is circular"},
    {"an atom that is twice in the table", kStructure,
     [](Keep&) {
       Value a = intern("circle");
       atom_at(a)->next_in_bucket = a;
     },
     "is in the table twice"},
    {"a kept cell that the cons cursor has not passed", kReachableWalk,
     [](Keep& k) { g_cons_cursor = k.add(cons(kEmpty, kEmpty)); }, "is free"},
    {"a kept cell that a stress collection reclaimed", kReachableReclaimed,
     [](Keep& k) {
       Value v = k.add(cons(kEmpty, kEmpty));
       set_cdr(v, kReclaimedCdr);
     },
     "is free"},
    {"a kept reference to a free atom record, found by the reclaimed mark's check too",
     kReachableReclaimed, [](Keep& k) { keep_without_allocating(k, g_alpha_free); },
     "is on the alpha free list"},
    {"a kept reference to a free atom record", kReachableWalk,
     [](Keep& k) { keep_without_allocating(k, g_alpha_free); }, "is on the alpha free list"},
    {"a kept reference into the heap", kReachableWalk,
     [](Keep& k) { keep_without_allocating(k, atom_at(g_t)->print_name); },
     "is neither a cell nor an atom record"},
    {"a reachable float cell with the list bit", kReachableWalk,
     [](Keep& k) { set_flag(k.num(7), kListBit); }, "has a list bit that disagrees with its tag"},
    {"a reachable list cell without the list bit", kReachableWalk,
     [](Keep& k) { clear_flag(k.add(cons(kEmpty, kEmpty)), kListBit); },
     "has a list bit that disagrees with its tag"},
    {"a reachable cell with the atom tag", kReachableWalk,
     [](Keep& k) {
       Value v = k.add(cons(kEmpty, kEmpty));
       set_header(v, static_cast<std::uint16_t>(header_of(v) & ~kTagMask));
     },
     "carries the atom tag"},
    {"a reachable cell left with a marking step", kReachableWalk,
     [](Keep& k) { set_flag(k.add(cons(kEmpty, kEmpty)), 1u << kMarkStepShift); },
     "still carries a marking step"},
    {"a reachable atom left with a marking step", kReachableWalk,
     [](Keep& k) { set_flag(k.sym("stepped"), 2u << kMarkStepShift); },
     "still carries a marking step"},
};

TEST_F(HeapCheck, EachDamageIsNamed) {
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    {
      Keep keep;
      keep.sym("seen");
      d.inflict(keep);
      const char* problem = d.check == kStructure        ? structural_heap_problem()
                            : d.check == kReachableWalk ? reachable_heap_problem(FreeCells::Walk)
                                                        : reachable_heap_problem(FreeCells::Reclaimed);
      EXPECT_THAT(text_of(problem), HasSubstr(d.expected));
    }
    stop();
    start(15, 25, 10);
  }
}

TEST_F(HeapCheck, SoundWorldDoesNotAbort) {
  verify_reachable_heap("in a test");
  verify_heap_structure("in a test");
  SUCCEED();
}

TEST_F(HeapCheck, DamageEndsTheProgramWithTheFault) {
  EXPECT_DEATH(
      {
        g_cons_cursor += 3;
        verify_heap_structure("in a test");
      },
      "lisp86: heap check failed in a test: the cons cursor [0-9]+ is not at a cell of cons space");
  Keep keep;
  EXPECT_DEATH(
      {
        keep_without_allocating(keep, atom_at(g_t)->print_name);
        verify_reachable_heap("before a test");
      },
      "lisp86: heap check failed before a test: [0-9]+, reached from [0-9]+, is neither a cell "
      "nor an atom record");
}

}  // namespace
}  // namespace lisp
