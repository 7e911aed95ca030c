// The three memory regions (heap of print names, alpha space of atom records, cons space of
// cells), their sizing at start-up and their allocators.
#pragma once

#include <cstdint>

#include "memory/value.h"

namespace lisp {

// Block size: the largest multiple of cell size x atom-record size not above 16384 bytes.
inline constexpr std::uint32_t kBlockSize = (16384 / (kCellSize * kAtomSize)) * kCellSize * kAtomSize;
inline constexpr int kDefaultBlockLimit = 50;
inline constexpr int kMaxHeapBlockNumber = 254;
inline constexpr int kMaxBlockLimit = 65535;
inline constexpr std::uint8_t kReleasedOwner = 255;

// Longest print name a heap object can hold.
inline constexpr int kMaxNameLength = 255;

// The header of a heap block. Its first two bytes read as the header of a port, so that the
// empty list (reference 0, the header of heap block 0) fails the list, atom and float tests
// without a comparison with zero of its own.
struct HeapBlockHeader {
  std::uint16_t empty_list_header;  // kEmptyListHeader
  std::uint16_t unused;
  std::uint32_t end;    // arena offset just past the block
  std::uint32_t next;   // first byte never used since the last compaction
  std::int32_t free_bytes;  // end - next plus released objects not yet compacted away

  // Arena offset of the first object.
  std::uint32_t start() const;
};
static_assert(sizeof(HeapBlockHeader) == 16);

inline std::uint32_t HeapBlockHeader::start() const {
  return end - kBlockSize + static_cast<std::uint32_t>(sizeof(HeapBlockHeader));
}

struct MemoryStats {
  std::int64_t cells_total = 0;
  std::int64_t cells_in_use = 0;
  std::int64_t atoms_total = 0;
  std::int64_t atoms_in_use = 0;
  std::int64_t heap_total = 0;
  std::int64_t heap_used = 0;
  std::int64_t collections = 0;
};

struct MemoryLayout {
  int blocks = 0;        // blocks obtained
  int heap_last = 0;     // heap blocks are 0..heap_last
  int alpha_last = 0;    // alpha blocks are heap_last+1..alpha_last
  // cons blocks are alpha_last+1..blocks-1
};

extern MemoryStats g_stats;
extern MemoryLayout g_layout;
extern bool g_in_gc;

// Start-up sizing: prints "Wait..", takes up to block_limit blocks, prepares cons space, threads
// the alpha free list and prints the memory report; refuses impossible configurations with
// their messages.
void size_memory(int heap_percent, int alpha_percent, int block_limit = kDefaultBlockLimit);

// Frees the arena (for tests that size memory more than once). With an image kept (below), the
// arena stays allocated and is put back as the image holds it instead.
void release_memory();

// An image of memory for processes that run many sessions (the fuzz targets): a copy of the
// arena and the allocators' state, taken once the Lisp world is built. release_memory then copies
// back only the parts of the regions that the run may have written, which the marks below bound,
// and restore_memory_image makes that memory current again, with the output of a sizing for the
// same settings but without taking or threading any memory.
void save_memory_image(int heap_percent, int alpha_percent, int block_limit);
// False, and nothing printed, when no image is kept for these settings.
bool restore_memory_image(int heap_percent, int alpha_percent, int block_limit);
// Whether the kept arena holds the image byte for byte (false without an image); between runs,
// after release_memory, it always should.
bool memory_image_intact();
void drop_memory_image();

// How far a run reached in each region: the cells below the cons mark, the records from the
// alpha mark up, and in each heap block the bytes below its mark are all that anything but the
// sizing has written. The cons cursor, the alpha free list and each block's next show this
// between collections and compactions, which note it before they move them back.
void note_region_marks();
void note_heap_block_mark(int block);

// Allocation when the next cell is live or cons space is used up (and always in the stress
// mode): may collect or end the run.
Value alloc_cell_slow(TypeTag tag);
Value alloc_atom_record();
// Returns the arena offset of n usable bytes (n = name length + 1).
std::uint32_t alloc_heap(std::uint32_t n);
void free_heap(std::uint32_t data_offset);

// Region geometry, used by the collector.
inline std::uint32_t block_offset(int block) { return static_cast<std::uint32_t>(block) * kBlockSize; }
HeapBlockHeader* heap_block(int block);
int current_heap_block();

// Cons space is one array of cells from g_cons_start to g_cons_end (the blocks are adjacent and
// hold whole cells). The sweep is done by the allocator: it takes cells in address order from
// the cursor, and a cell the last collection marked keeps its mark until the cursor passes it,
// which clears the mark and skips the cell. Every cell at or after the cursor without a mark
// is free; a collection comes when the cursor reaches the end. Just past the end lies one
// marked cell that is not part of cons space, so the allocator meets the end as it meets a
// live cell and needs no comparison of its own.
extern Value g_cons_start;
extern Value g_cons_end;
extern Value g_cons_cursor;
// Head of the free list of atom records, rebuilt by the sweep.
extern Value g_alpha_free;

// Makes free cell v a new cell with the given tag and both fields empty.
inline Value hand_out_cell(Value v, TypeTag tag) {
  Cell* c = cell_at(v);
  c->header = cell_header(tag);
  c->car = kEmpty;
  c->cdr = kEmpty;
  ++g_stats.cells_in_use;
  return v;
}

// A cell with the given tag and both fields empty; may start a collection.
inline Value alloc_cell(TypeTag tag) {
#if !LISP86_GC_STRESS
  Value v = g_cons_cursor;
  if ((cell_at(v)->header & kMarkBit) == 0) [[likely]] {
    g_cons_cursor = v + kCellSize;
    return hand_out_cell(v, tag);
  }
#endif
  return alloc_cell_slow(tag);
}

// Evaluation that can give back what it took (eval/pure_calls.cpp) takes cells only from the
// run of free cells at the cursor, where no collection can come: each of these takes the cell at
// the cursor, or fails with nothing taken when that cell is live or is the end mark. A counted
// cell is taken but never written: it stands for a cell that would be garbage before anything
// could see it. Giving the cells back is resetting the cursor and the count (give_back_cells).
inline bool count_cell_in_place() {
  Value v = g_cons_cursor;
  if ((cell_at(v)->header & kMarkBit) != 0) return false;
  g_cons_cursor = v + kCellSize;
  ++g_stats.cells_in_use;
  return true;
}
inline bool take_cell_in_place(TypeTag tag, Value& out) {
  Value v = g_cons_cursor;
  if ((cell_at(v)->header & kMarkBit) != 0) return false;
  g_cons_cursor = v + kCellSize;
  out = hand_out_cell(v, tag);
  return true;
}
// Moves the cursor back to `cursor` with `in_use` cells in use; the cells it passed since are free
// again. The kept image's marks learn how far it had gone first.
void give_back_cells(Value cursor, std::int64_t in_use);

// A heap object: one length byte (the name length, so total = byte + 3), one owner byte, data.
inline std::uint32_t heap_object_total(std::uint32_t object_offset) {
  return static_cast<std::uint32_t>(g_arena[object_offset]) + 3;
}

}  // namespace lisp
