// Mark-and-sweep collection of cells and atom records, compaction of one heap block at a time,
// and the usage statistics.
#pragma once

#include <cstdint>

#include "memory/value.h"

namespace lisp {

// What the stress mode's collection writes into the cdr of every cell it finds free, so that a
// reclaimed cell still in use fails loudly; it is no Value.
inline constexpr Value kReclaimedCdr = 0xFFFFFFF0u;

// Marks from every root, then sweeps alpha space and hands cons space back to the allocator;
// the caller sets and clears g_in_gc.
void collect();
void compact_heap_block(int block);

// Percentage in use of a region (0 cons, 1 alpha, 2 heap), truncated; -1 for another number.
long usage_percent(int region);
void print_gc_statistics();

// Entries of the marking worklist; what does not fit is marked by pointer reversal instead.
// The stress mode keeps it small, so that its collections take that way all the time.
#if LISP86_GC_STRESS
inline constexpr int kMarkWorklistSize = 16;
#else
inline constexpr int kMarkWorklistSize = 16384;
#endif

// Marks a value and everything reachable from it; only during a collection.
void mark_root(Value v);

// A collection started by the program itself (the gc built-in).
void collect_now();

}  // namespace lisp
