// Unit tests of memory sizing and the three allocators: block geometry, region ranges, the
// start-up report and its refusals, free-list order, heap block choice and exhaustion, and
// requests of the C++ runtime that the system refuses.
#include <unistd.h>

#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "memory/collector.h"
#include "memory/control.h"
#include "world.h"

namespace lisp {
namespace {

using test::fill_heap_block;
using test::Keep;
using test::unique_name;

const std::string kBackspaces = "\b\b\b\b\b\b";

// Runs body with standard output captured; reports whether it ended the program.
template <class Body>
std::string captured(Body body, bool* exited = nullptr) {
  testing::internal::CaptureStdout();
  bool ended = false;
  try {
    body();
  } catch (const ProgramExit& e) {
    ended = true;
    EXPECT_EQ(e.status, 0);
  }
  std::string out = testing::internal::GetCapturedStdout();
  if (exited != nullptr) *exited = ended;
  return out;
}

// Sizing without a Lisp world on top; each test sizes memory itself.
struct Sizing : ::testing::Test {
  void SetUp() override { World::clear_shared_state(); clear_atom_table(); }
  void TearDown() override { World::stop(); }
};

TEST(BlockGeometry, BlockHoldsWholeCellsAndRecords) {
  EXPECT_EQ(kCellSize, 10u);
  EXPECT_EQ(kAtomSize, 22u);
  EXPECT_EQ(kBlockSize, 16280u);
  EXPECT_EQ(kBlockSize % kCellSize, 0u);
  EXPECT_EQ(kBlockSize % kAtomSize, 0u);
  EXPECT_EQ(kBlockSize / kCellSize, 1628u);
  EXPECT_EQ(kBlockSize / kAtomSize, 740u);
  // The largest such multiple: one more step would pass 16384.
  EXPECT_GT(kBlockSize + kCellSize * kAtomSize, 16384u);
}

struct LayoutCase {
  int blocks, heap_percent, alpha_percent;
  int heap_last, alpha_last;
};

TEST_F(Sizing, RegionRangesAndTotals) {
  const LayoutCase cases[] = {
      {30, 15, 25, 4, 12},  {10, 15, 25, 1, 4},   {3, 15, 25, 0, 1},
      {50, 15, 25, 7, 20},  {30, 15, 75, 4, 27},  {100, 10, 10, 10, 21},
      {600, 50, 40, 254, 495},  // heap block numbers stop at 254
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.blocks << " blocks, " << c.heap_percent << "/"
                                    << c.alpha_percent);
    captured([&] { size_memory(c.heap_percent, c.alpha_percent, c.blocks); });
    EXPECT_EQ(g_layout.blocks, c.blocks);
    EXPECT_EQ(g_layout.heap_last, c.heap_last);
    EXPECT_EQ(g_layout.alpha_last, c.alpha_last);
    EXPECT_EQ(g_stats.cells_total, (c.blocks - 1 - c.alpha_last) * 1628);
    EXPECT_EQ(g_stats.atoms_total, (c.alpha_last - c.heap_last) * 740);
    EXPECT_EQ(g_stats.heap_total, (c.heap_last + 1) * 16280);
    EXPECT_EQ(g_stats.heap_used, (c.heap_last + 1) * 16);  // the block headers
    EXPECT_EQ(g_stats.cells_in_use, 0);
    EXPECT_EQ(g_stats.atoms_in_use, 0);
    EXPECT_EQ(g_stats.collections, 0);
    EXPECT_EQ(current_heap_block(), 0);
    for (int b = 0; b <= c.heap_last; ++b) {
      const HeapBlockHeader* h = heap_block(b);
      EXPECT_EQ(h->start(), b * 16280u + 16);
      EXPECT_EQ(h->next, h->start());
      EXPECT_EQ(h->end, (b + 1) * 16280u);
      EXPECT_EQ(h->free_bytes, 16264);
    }
    World::stop();
  }
}

TEST_F(Sizing, StartupReportNamesRequestedPercentages) {
  const struct {
    int heap, alpha;
    const char* line;
  } cases[] = {
      {15, 25, "Lisp up with 488400 bytes free, 25% alpha, 15% heap.\n"},
      {15, 75, "Lisp up with 488400 bytes free, 75% alpha, 15% heap.\n"},  // sum 90 accepted
  };
  for (const auto& c : cases) {
    bool exited = true;
    std::string out = captured([&] { size_memory(c.heap, c.alpha, 30); }, &exited);
    EXPECT_FALSE(exited);
    EXPECT_EQ(out, "Wait.." + kBackspaces + c.line);
    World::stop();
  }
}

TEST_F(Sizing, MoreThanNinetyPercentIsRefusedBeforeTakingMemory) {
  bool exited = false;
  std::string out = captured([] { size_memory(16, 75, 30); }, &exited);
  EXPECT_TRUE(exited);
  EXPECT_EQ(out, "LISP - heap + alpha space cannot exceed 90%.\n");
  EXPECT_EQ(g_arena, nullptr);
}

TEST_F(Sizing, TooFewBlocksAreRefused) {
  const struct {
    int blocks;
    const char* line;
  } cases[] = {
      {2, "Sorry I need > 48840 bytes to run but only 32560 are available!\n"},
      {1, "Sorry I need > 48840 bytes to run but only 16280 are available!\n"},
  };
  for (const auto& c : cases) {
    bool exited = false;
    std::string out = captured([&] { size_memory(15, 25, c.blocks); }, &exited);
    EXPECT_TRUE(exited);
    EXPECT_EQ(out, "Wait.." + kBackspaces + c.line);
    World::stop();
  }
}

TEST_F(Sizing, RangesLeavingConsSpaceEmptyAreRefused) {
  bool exited = false;
  std::string out = captured([] { size_memory(45, 45, 3); }, &exited);
  EXPECT_TRUE(exited);
  EXPECT_EQ(out.rfind("Wait.." + kBackspaces + "Sorry I need > ", 0), 0u) << out;
}

TEST_F(Sizing, CellsComeUpFromTheFirstCellAndRecordsDownFromTheLastRecord) {
  captured([] { size_memory(15, 25, 10); });  // alpha blocks 2-4, cons blocks 5-9
  Value cell = alloc_cell(TagList);
  Root rc(cell);
  EXPECT_EQ(cell, block_offset(5));
  Value record = alloc_atom_record();
  Root rr(record);
  EXPECT_EQ(record, block_offset(5) - kAtomSize);
  EXPECT_EQ(tag_of(record), TagAtom);
  // Later cells come upwards from there, records downwards.
  EXPECT_EQ(alloc_cell(TagList), cell + kCellSize);
  EXPECT_EQ(alloc_atom_record(), record - kAtomSize);
}

TEST_F(World, FixedAtomTIsTheFirstRecordHandedOut) {
  EXPECT_EQ(g_t, block_offset(g_layout.alpha_last + 1) - kAtomSize);
  EXPECT_EQ(g_nil, g_t - kAtomSize);
}

TEST_F(World, AllocCellClearsBothFieldsAndSetsTheTag) {
  for (TypeTag tag : {TagList, TagFloat, TagPort}) {
    SCOPED_TRACE(static_cast<int>(tag));
    // Dirty a cell, let the collector reclaim it: the allocator starts again from the bottom of
    // cons space and reaches it, fields cleared, before any cell above it.
    collect_now();
    Value dirty = alloc_cell(TagList);
    set_car(dirty, g_t);
    set_cdr(dirty, g_nil);
    collect_now();
    Value fresh = kEmpty;
    while (g_cons_cursor <= dirty) fresh = alloc_cell(tag);
    EXPECT_EQ(fresh, dirty);
    EXPECT_EQ(tag_of(fresh), tag);
    EXPECT_EQ(cell_at(fresh)->car, kEmpty);
    EXPECT_EQ(cell_at(fresh)->cdr, kEmpty);
    EXPECT_FALSE(has_flag(fresh, kMarkBit));
  }
}

TEST_F(World, CountersRiseWithEachAllocation) {
  Keep keep;
  collect_now();  // counts now hold only what is live
  for (int i = 1; i <= 5; ++i) {
    std::int64_t cells = g_stats.cells_in_use;
    Value c = alloc_cell(TagList);
    keep.add(c);  // one more cell to hold it
    EXPECT_EQ(g_stats.cells_in_use, cells + 2);
  }
  for (std::size_t len : {1u, 10u, 255u}) {
    std::int64_t records = g_stats.atoms_in_use;
    std::int64_t heap = g_stats.heap_used;
    std::string name(len, 'q');
    name[0] = static_cast<char>('a' + len % 26);
    keep.add(create_atom(name.c_str(), false));
    EXPECT_EQ(g_stats.atoms_in_use, records + 1);
    EXPECT_EQ(g_stats.heap_used, heap + static_cast<std::int64_t>(len) + 3);
  }
}

TEST_F(World, NamesUpTo255CharactersFitAndReadBack) {
  Keep keep;
  for (std::size_t len : {0u, 1u, 2u, 253u, 254u, 255u}) {
    SCOPED_TRACE(len);
    std::string name(len, static_cast<char>('k' + len % 7));
    std::int64_t heap = g_stats.heap_used;
    Value atom = keep.add(create_atom(name.c_str(), false));
    std::uint32_t text = atom_at(atom)->print_name;
    EXPECT_EQ(print_name(atom), name);
    EXPECT_EQ(lookup_atom(name.c_str()), atom);
    EXPECT_EQ(g_arena[text - 2], len);                       // length byte: the name's length
    EXPECT_EQ(g_arena[text - 1], current_heap_block());      // owner byte
    EXPECT_EQ(heap_object_total(text - 2), len + 3);
    EXPECT_EQ(g_stats.heap_used - heap, static_cast<std::int64_t>(len) + 3);
  }
}

TEST_F(World, LongerNamesEndTheProgramWithTheHeapMessage) {
  for (std::size_t len : {256u, 300u}) {
    std::string name(len, 'x');
    bool exited = false;
    std::string out = captured([&] { create_atom(name.c_str(), false); }, &exited);
    EXPECT_TRUE(exited);
    EXPECT_EQ(out, "LISP-internal:attempt to allocate > 256 bytes from heap!\n");
  }
}

// ---------------------------------------------------------------------------------------------
// Heap block choice. Atoms are created with names of chosen lengths so that each block is
// left with an exact number of free bytes at its end.

void make_permanent(const std::string& name) { create_atom(name.c_str(), true); }

std::uint32_t offset_in_heap_block(Value atom, int block) {
  return atom_at(atom)->print_name - block_offset(block);
}

// Three heap blocks (0-2). Block 0 is left with exactly 60 free bytes, block 1 is filled with
// atoms that are then dropped (so its free bytes lie among released names), block 2 is current
// and full.
using HeapChoice = WorldOf<20, 25, 10>;

void prepare_heap_choice() {
  ASSERT_EQ(g_layout.heap_last, 2);
  fill_heap_block(60, make_permanent);
  Keep doomed;
  doomed.add(create_atom(unique_name(255).c_str(), false));  // moves to block 1
  ASSERT_EQ(current_heap_block(), 1);
  fill_heap_block(10, [&](const std::string& n) { doomed.add(create_atom(n.c_str(), false)); });
  make_permanent(unique_name(255));  // moves to block 2
  ASSERT_EQ(current_heap_block(), 2);
  fill_heap_block(10, make_permanent);
  doomed.drop();
  collect_now();
  ASSERT_EQ(heap_block(0)->free_bytes, 60);
  ASSERT_EQ(heap_block(1)->free_bytes, 16264);  // everything after the header released
  ASSERT_EQ(heap_block(1)->end - heap_block(1)->next, 10u);
  ASSERT_EQ(heap_block(2)->free_bytes, 10);
}

TEST_F(HeapChoice, BlockWithExactlyTheRequestedFreeBytesIsSkipped) {
  const struct {
    std::uint32_t total;  // name length + 3
    int chosen;
    std::uint32_t name_offset;  // within the chosen block
  } cases[] = {
      {59, 0, kBlockSize - 60 + 2},  // 60 > 59: block 0, at its end
      {60, 1, 16 + 2},               // 60 is not > 60: block 1, compacted to empty first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    ASSERT_NO_FATAL_FAILURE(prepare_heap_choice());
    Keep keep;
    Value atom = keep.add(create_atom(unique_name(c.total - 3).c_str(), false));
    EXPECT_EQ(current_heap_block(), c.chosen);
    EXPECT_EQ(offset_in_heap_block(atom, c.chosen), c.name_offset);
    World::stop();
    World::start(20, 25, 10);
  }
}

TEST_F(HeapChoice, AllocationContinuesInTheBlockItMovedTo) {
  ASSERT_NO_FATAL_FAILURE(prepare_heap_choice());
  Keep keep;
  Value first = keep.add(create_atom(unique_name(57).c_str(), false));  // total 60 -> block 1
  ASSERT_EQ(current_heap_block(), 1);
  // Block 0 still has room for these, but the current block is used while it has room.
  std::uint32_t expected = atom_at(first)->print_name + 60;
  for (std::uint32_t total : {10u, 40u, 258u}) {
    Value atom = keep.add(create_atom(unique_name(total - 3).c_str(), false));
    EXPECT_EQ(current_heap_block(), 1);
    EXPECT_EQ(atom_at(atom)->print_name, expected);
    expected += total;
  }
  EXPECT_EQ(heap_block(0)->free_bytes, 60);
}

// ---------------------------------------------------------------------------------------------
// Exhaustion in the smallest memory start-up accepts: one block per region.

using Tiny = WorldOf<15, 25, 3>;

TEST_F(Tiny, ConsSpaceExhaustionEndsTheProgram) {
  Keep keep;
  std::int64_t added = 0;
  const std::int64_t live_before = g_stats.cells_in_use;  // t, nil and the keep list's head
  bool exited = false;
  std::string out = captured([&] {
    for (;;) {
      keep.add(g_nil);
      ++added;
      ASSERT_LE(added, 1628);
    }
  }, &exited);
  EXPECT_TRUE(exited);
  EXPECT_EQ(out, "LISP - cons cell memory exhausted.\n");
  EXPECT_EQ(added, 1628 - live_before);  // every cell could be used
}

TEST_F(Tiny, AlphaSpaceExhaustionEndsTheProgram) {
  Keep keep;
  collect_now();
  const int live_before = static_cast<int>(g_stats.atoms_in_use);  // fixed atoms and built-ins
  ASSERT_EQ(live_before, 8 + kBuiltinCount);
  int created = 0;
  bool exited = false;
  std::string out = captured([&] {
    for (;;) {
      std::string name(1, 'a');
      name += std::to_string(created);
      keep.add(create_atom(name.c_str(), false));
      ++created;
      ASSERT_LE(created, 740);
    }
  }, &exited);
  EXPECT_TRUE(exited);
  EXPECT_EQ(out, "LISP - alpha memory exhausted.\n");
  EXPECT_EQ(created, 740 - live_before);
}

#if LISP86_GC_STRESS
constexpr bool kStressMode = true;
#else
constexpr bool kStressMode = false;
#endif

TEST_F(Tiny, RecordSurvivesTheCollectionItsOwnNameStarts) {
  // The heap is full of names that are no longer wanted: the next name's allocation has to
  // collect, while the record just taken for it is referred to by nothing yet.
  {
    Keep doomed;
    fill_heap_block(10, [&](const std::string& n) { doomed.add(create_atom(n.c_str(), false)); });
  }
  const std::int64_t collections = g_stats.collections;
  Keep keep;
  const std::string first_name = unique_name(255);
  Value first = keep.add(create_atom(first_name.c_str(), false));
  if (!kStressMode) {
    // The stress mode collects and compacts before every allocation, so no collection is due.
    EXPECT_EQ(g_stats.collections, collections + 1);
  }
  for (Value p = g_alpha_free; p != kEmpty; p = atom_at(p)->next_in_bucket) ASSERT_NE(p, first);
  const std::string second_name = unique_name(20);
  Value second = keep.add(create_atom(second_name.c_str(), false));
  EXPECT_NE(second, first);
  EXPECT_EQ(print_name(first), first_name);
  EXPECT_EQ(lookup_atom(first_name.c_str()), first);
  EXPECT_EQ(lookup_atom(second_name.c_str()), second);
  EXPECT_FALSE(has_flag(first, kPermanentBit));
}

TEST_F(Tiny, HeapExhaustionEndsTheProgram) {
  Keep keep;
  const std::int64_t room = 16264 - (g_stats.heap_used - 16);  // left after the built-in names
  int created = 0;
  bool exited = false;
  std::string out = captured([&] {
    for (;;) {
      keep.add(create_atom(unique_name(255).c_str(), false));
      ++created;
      ASSERT_LE(created, 64);
    }
  }, &exited);
  EXPECT_TRUE(exited);
  EXPECT_EQ(out, "Lisp - out of heap space\n");
  EXPECT_EQ(created, room / 258);
  EXPECT_EQ(heap_block(0)->free_bytes, room % 258);
}

// ---------------------------------------------------------------------------------------------
// A request of the C++ runtime that the system refuses ends the program like the exhaustion of
// a region: the message, the clean-up of every way out, status 0, and no abort.

[[maybe_unused]] void report_files_closed() { std::fputs("files closed\n", stdout); }

TEST(RuntimeMemory, RefusedRequestEndsTheProgramWithTheMemoryMessage) {
#if LISP86_ASAN
  GTEST_SKIP() << "the sanitizers' allocator reports a refused request itself";
#else
  EXPECT_EXIT(
      {
        // The message goes to standard output; the death test reads standard error.
        std::fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        g_exit_hooks.close_files = report_files_closed;
        install_memory_handler();
        volatile std::size_t huge = std::numeric_limits<std::size_t>::max() / 2;
        void* p = ::operator new(huge);
        std::printf("got %p\n", p);
      },
      ::testing::ExitedWithCode(0), "LISP - system memory exhausted\\.\nfiles closed\n");
#endif
}

}  // namespace
}  // namespace lisp
