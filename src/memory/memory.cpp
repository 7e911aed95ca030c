// Sizing of memory at start-up and the allocators of cells, atom records and heap objects.
// Invariant: every free cell lies at or after the cons cursor, every free record is on the alpha
// free list, and each heap block's objects lie from start to next, each live one owned by one
// interned atom.
#include "memory/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "memory/collector.h"
#include "memory/control.h"

namespace lisp {

std::uint8_t* g_arena = nullptr;
MemoryStats g_stats;
MemoryLayout g_layout;
bool g_in_gc = false;
Value g_cons_start = kEmpty;
Value g_cons_end = kEmpty;
Value g_cons_cursor = kEmpty;
Value g_alpha_free = kEmpty;

namespace {

int g_current_heap = 0;

// The marks of note_region_marks; they mean something only while an image is kept.
Value g_cons_mark = kEmpty;
Value g_alpha_mark = kEmpty;
std::uint32_t g_heap_marks[kMaxHeapBlockNumber + 1];

// The kept image: the settings it was sized with, the arena's bytes (its end mark included) and
// the allocators' state as they were saved, and the arena itself, which stays allocated between
// runs. No image is kept while bytes is empty.
struct MemoryImage {
  int heap_percent = 0;
  int alpha_percent = 0;
  int block_limit = 0;
  std::vector<std::uint8_t> bytes;
  std::uint8_t* arena = nullptr;
  MemoryStats stats;
  MemoryLayout layout;
  Value cons_cursor = kEmpty;
  Value alpha_free = kEmpty;
  int current_heap = 0;
};

MemoryImage g_image;

// The start-up dialogue ("Wait..", the backspaces over it and the memory report) belongs to
// the console session; script mode starts silently.
void print_wait() {
  if (g_script_mode) return;
  std::fputs("Wait..", stdout);
  std::fflush(stdout);
}

void print_backspaces() {
  if (g_script_mode) return;
  std::fputs("\b\b\b\b\b\b", stdout);
  std::fflush(stdout);
}

void print_memory_report(int blocks, int alpha_percent, int heap_percent) {
  if (g_script_mode) return;
  print_backspaces();
  std::printf("Lisp up with %ld bytes free, %d%% alpha, %d%% heap.\n",
              static_cast<long>(blocks) * kBlockSize, alpha_percent, heap_percent);
}

// Takes up to limit blocks as one contiguous arena, fewer when the system refuses; the arena
// holds one cell more, the mark past the end of cons space.
int obtain_blocks(int limit) {
  for (int n = limit; n > 0; n = n > 64 ? n / 2 : n - 1) {
    void* p = std::malloc(static_cast<std::size_t>(n) * kBlockSize + kCellSize);
    if (p != nullptr) {
      g_arena = static_cast<std::uint8_t*>(p);
      return n;
    }
  }
  return 0;
}

void thread_alpha_blocks() {
  for (int b = g_layout.heap_last + 1; b <= g_layout.alpha_last; ++b) {
    for (std::uint32_t off = 0; off + kAtomSize <= kBlockSize; off += kAtomSize) {
      Value v = block_offset(b) + off;
      AtomRecord* a = atom_at(v);
      a->header = static_cast<std::uint16_t>(TagAtom << kTagShift);
      a->bindings = a->plist = kEmpty;
      a->function = 0;
      a->print_name = 0;
      a->next_in_bucket = g_alpha_free;
      g_alpha_free = v;
      ++g_stats.atoms_total;
    }
  }
}

static_assert(kBlockSize % kCellSize == 0, "cons blocks hold whole cells, so they are one array");

void init_cons_blocks() {
  g_cons_start = block_offset(g_layout.alpha_last + 1);
  g_cons_end = block_offset(g_layout.blocks);
  for (Value v = g_cons_start; v < g_cons_end; v += kCellSize) {
    Cell* c = cell_at(v);
    c->header = cell_header(TagList);
    c->car = kEmpty;
    c->cdr = kEmpty;
    ++g_stats.cells_total;
  }
  Cell* end_mark = cell_at(g_cons_end);
  end_mark->header = static_cast<std::uint16_t>(cell_header(TagList) | kMarkBit);
  end_mark->car = end_mark->cdr = kEmpty;
  g_cons_cursor = g_cons_start;
}

void init_heap_blocks() {
  for (int b = 0; b <= g_layout.heap_last; ++b) {
    HeapBlockHeader* h = heap_block(b);
    h->empty_list_header = kEmptyListHeader;
    h->unused = 0;
    h->end = block_offset(b) + kBlockSize;
    h->next = h->start();
    h->free_bytes = static_cast<std::int32_t>(kBlockSize - sizeof(HeapBlockHeader));
    g_stats.heap_used += sizeof(HeapBlockHeader);
  }
  g_stats.heap_total = static_cast<std::int64_t>(kBlockSize) * (g_layout.heap_last + 1);
  g_current_heap = 0;
}

int heap_last_for(int n, int heap_percent) {
  int h = static_cast<int>(static_cast<long>(n) * heap_percent / 100);
  return h > kMaxHeapBlockNumber ? kMaxHeapBlockNumber : h;
}

int alpha_last_for(int n, int heap_percent, int alpha_percent) {
  return heap_last_for(n, heap_percent) + 1 + static_cast<int>(static_cast<long>(n) * alpha_percent / 100);
}

void refuse_memory(long needed, long available) {
  print_backspaces();
  std::fprintf(message_file(), "Sorry I need > %ld bytes to run but only %ld are available!\n",
               needed, available);
  fatal_end();
}

// Collects before an allocation when the stress mode asks for it; such collections are not
// counted, so the statistics a user sees are those of a normal run.
inline void stress_collect() {
#if LISP86_GC_STRESS
  if (g_arena != nullptr && !g_in_gc) {
    std::int64_t count = g_stats.collections;
    g_in_gc = true;
    collect();
    g_in_gc = false;
    g_stats.collections = count;
  }
#endif
}

// The next free cell from the cursor, clearing the marks of the live cells it passes, or the
// empty list when cons space has none left before the next collection.
Value take_free_cell() {
  for (Value v = g_cons_cursor; v < g_cons_end; v += kCellSize) {
    Cell* c = cell_at(v);
    if (c->header & kMarkBit) {
      c->header = static_cast<std::uint16_t>(c->header & ~kMarkBit);
      continue;
    }
    g_cons_cursor = v + kCellSize;
    return v;
  }
  g_cons_cursor = g_cons_end;
  return kEmpty;
}

}  // namespace

HeapBlockHeader* heap_block(int block) {
  return reinterpret_cast<HeapBlockHeader*>(g_arena + block_offset(block));
}

int current_heap_block() { return g_current_heap; }

namespace {

std::size_t arena_bytes(const MemoryLayout& layout) {
  return static_cast<std::size_t>(layout.blocks) * kBlockSize + kCellSize;
}

// The lowest record written since the last sweep: allocation takes records from the front of
// the free list, which runs downwards, so all it handed out lie above the list's head.
Value alpha_written_from() {
  return g_alpha_free != kEmpty ? g_alpha_free + kAtomSize : block_offset(g_layout.heap_last + 1);
}

// From now on, only what a run writes counts as written.
void start_region_marks() {
  g_cons_mark = g_cons_cursor;
  g_alpha_mark = alpha_written_from();
  for (int b = 0; b <= g_layout.heap_last; ++b) g_heap_marks[b] = heap_block(b)->next;
}

void copy_back(std::uint32_t from, std::uint32_t to) {
  if (from < to) std::memcpy(g_arena + from, g_image.bytes.data() + from, to - from);
}

// Puts the arena back as the image holds it, copying only what the marks say was written.
void put_back_image() {
  note_region_marks();
  for (int b = 0; b <= g_layout.heap_last; ++b) {
    note_heap_block_mark(b);
    copy_back(block_offset(b), g_heap_marks[b]);
  }
  copy_back(g_alpha_mark, block_offset(g_layout.alpha_last + 1));
  copy_back(g_cons_start, g_cons_mark);
}

}  // namespace

void note_region_marks() {
#if LISP86_GC_STRESS
  // The stress mode's collection writes into every free cell.
  g_cons_mark = g_cons_end;
#else
  if (g_cons_cursor > g_cons_mark) g_cons_mark = g_cons_cursor;
#endif
  Value from = alpha_written_from();
  if (from < g_alpha_mark) g_alpha_mark = from;
}

void give_back_cells(Value cursor, std::int64_t in_use) {
  note_region_marks();
  g_cons_cursor = cursor;
  g_stats.cells_in_use = in_use;
}

void note_heap_block_mark(int block) {
  std::uint32_t next = heap_block(block)->next;
  if (next > g_heap_marks[block]) g_heap_marks[block] = next;
}

void save_memory_image(int heap_percent, int alpha_percent, int block_limit) {
  drop_memory_image();
  g_image.heap_percent = heap_percent;
  g_image.alpha_percent = alpha_percent;
  g_image.block_limit = block_limit;
  g_image.bytes.assign(g_arena, g_arena + arena_bytes(g_layout));
  g_image.arena = g_arena;
  g_image.stats = g_stats;
  g_image.layout = g_layout;
  g_image.cons_cursor = g_cons_cursor;
  g_image.alpha_free = g_alpha_free;
  g_image.current_heap = g_current_heap;
  start_region_marks();
}

bool restore_memory_image(int heap_percent, int alpha_percent, int block_limit) {
  if (g_image.bytes.empty() || g_arena != nullptr || heap_percent != g_image.heap_percent ||
      alpha_percent != g_image.alpha_percent || block_limit != g_image.block_limit)
    return false;
  print_wait();
  g_arena = g_image.arena;
  g_stats = g_image.stats;
  g_layout = g_image.layout;
  g_cons_start = block_offset(g_layout.alpha_last + 1);
  g_cons_end = block_offset(g_layout.blocks);
  g_cons_cursor = g_image.cons_cursor;
  g_alpha_free = g_image.alpha_free;
  g_current_heap = g_image.current_heap;
  g_in_gc = false;
  start_region_marks();
  print_memory_report(g_layout.blocks, alpha_percent, heap_percent);
  return true;
}

bool memory_image_intact() {
  return !g_image.bytes.empty() &&
         std::memcmp(g_image.arena, g_image.bytes.data(), g_image.bytes.size()) == 0;
}

void drop_memory_image() {
  if (g_image.arena != nullptr && g_image.arena != g_arena) std::free(g_image.arena);
  g_image = MemoryImage{};
}

void release_memory() {
  if (g_arena != nullptr && g_arena == g_image.arena)
    put_back_image();
  else
    std::free(g_arena);
  g_arena = nullptr;
  g_stats = MemoryStats{};
  g_layout = MemoryLayout{};
  g_cons_start = g_cons_end = g_cons_cursor = g_alpha_free = kEmpty;
  g_in_gc = false;
  g_current_heap = 0;
}

void size_memory(int heap_percent, int alpha_percent, int block_limit) {
  if (heap_percent + alpha_percent > 90) {
    std::fputs("LISP - heap + alpha space cannot exceed 90%.\n", message_file());
    fatal_end();
  }
  print_wait();
  int n = obtain_blocks(block_limit);
  if (n < 3) refuse_memory(3L * kBlockSize, static_cast<long>(n) * kBlockSize);
  int heap_last = heap_last_for(n, heap_percent);
  int alpha_last = alpha_last_for(n, heap_percent, alpha_percent);
  // Every region needs at least one block; a configuration that leaves cons space empty is
  // refused as too little memory, naming the memory that would give cons space a block.
  if (alpha_last + 1 >= n) {
    long needed = n + 1;
    while (needed < 4L * kMaxBlockLimit && alpha_last_for(static_cast<int>(needed), heap_percent,
                                                          alpha_percent) + 1 >= needed)
      ++needed;
    refuse_memory(needed * kBlockSize, static_cast<long>(n) * kBlockSize);
  }
  g_layout = MemoryLayout{n, heap_last, alpha_last};
  thread_alpha_blocks();
  init_cons_blocks();
  init_heap_blocks();
  print_memory_report(n, alpha_percent, heap_percent);
}

Value alloc_cell_slow(TypeTag tag) {
  stress_collect();
  Value v = take_free_cell();
  if (v == kEmpty) {
    g_in_gc = true;
    collect();
    g_in_gc = false;
    v = take_free_cell();
    if (v == kEmpty) fatal_exit("LISP - cons cell memory exhausted.\n");
  }
  return hand_out_cell(v, tag);
}

Value alloc_atom_record() {
  stress_collect();
  if (g_alpha_free == kEmpty) {
    g_in_gc = true;
    collect();
    g_in_gc = false;
    if (g_alpha_free == kEmpty) fatal_exit("LISP - alpha memory exhausted.\n");
  }
  Value v = g_alpha_free;
  AtomRecord* a = atom_at(v);
  g_alpha_free = a->next_in_bucket;
  a->header = static_cast<std::uint16_t>((a->header & ~kTagMask) | (TagAtom << kTagShift));
  ++g_stats.atoms_in_use;
  return v;
}

namespace {

// First heap block, after the current one and wrapping round to it, with more than total
// free bytes; -1 when there is none.
int find_heap_block(std::uint32_t total) {
  int last = g_layout.heap_last;
  for (int i = 1; i <= last + 1; ++i) {
    int b = (g_current_heap + i) % (last + 1);
    if (heap_block(b)->free_bytes > static_cast<std::int32_t>(total)) return b;
  }
  return -1;
}

void choose_heap_block(std::uint32_t total) {
  int b = find_heap_block(total);
  if (b < 0) {
    g_in_gc = true;
    collect();
    g_in_gc = false;
    b = find_heap_block(total);
    if (b < 0) fatal_exit("Lisp - out of heap space\n");
  }
  g_current_heap = b;
  HeapBlockHeader* h = heap_block(b);
  if (h->end - h->next < total) compact_heap_block(b);
}

}  // namespace

std::uint32_t alloc_heap(std::uint32_t n) {
  std::uint32_t total = n + 2;
  if (n == 0 || n > static_cast<std::uint32_t>(kMaxNameLength) + 1)
    fatal_exit("LISP-internal:attempt to allocate > 256 bytes from heap!\n");
  stress_collect();
#if LISP86_GC_STRESS
  compact_heap_block(g_current_heap);
#endif
  HeapBlockHeader* h = heap_block(g_current_heap);
  if (h->end - h->next < total) {
    choose_heap_block(total);
    h = heap_block(g_current_heap);
  }
  std::uint32_t obj = h->next;
  h->next += total;
  h->free_bytes -= static_cast<std::int32_t>(total);
  g_stats.heap_used += total;
  g_arena[obj] = static_cast<std::uint8_t>(n - 1);
  g_arena[obj + 1] = static_cast<std::uint8_t>(g_current_heap);
  return obj + 2;
}

void free_heap(std::uint32_t data_offset) {
  std::uint32_t obj = data_offset - 2;
  int owner = g_arena[obj + 1];
  g_arena[obj + 1] = kReleasedOwner;
  heap_block(owner)->free_bytes += static_cast<std::int32_t>(heap_object_total(obj));
}

}  // namespace lisp
