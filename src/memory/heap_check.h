// A consistency check of the three memory regions, run around every collection in builds made
// with LISP86_HEAP_CHECK and callable on its own. A broken heap ends the program at once with
// a message on standard error, before the damage can spread.
#pragma once

namespace lisp {

// How the check before a collection tells the free cells: by their place after the cons cursor
// and their clear mark, or, in the stress mode, by the mark that its collections leave in every
// cell they find free (kReclaimedCdr), which spares the pass before every allocation. Free atom
// records are found by walking their list either way.
enum class FreeCells { Walk, Reclaimed };

// Before a mark phase: every reference reachable from the roots leads to a cell or an atom
// record, and nothing reachable is free. nullptr when all holds, otherwise a description of
// the first fault found (valid until the next check).
const char* reachable_heap_problem(FreeCells how = FreeCells::Walk);

// After a sweep or a compaction: the cons cursor is at a cell of cons space, with the mark past
// the end in place; each free atom record is on its free list exactly once; the counts of the
// statistics match; every heap block's objects walk from start to next exactly, each live one
// owned by its block and the print name of exactly one interned atom, found by lookup; every
// interned atom is in the bucket its name hashes to; no mark bit is set but those of live cells
// the allocator has not reached yet. nullptr when all holds, otherwise the first fault found.
const char* structural_heap_problem();

// Runs the check and, on a fault, prints "lisp86: heap check failed <when>: <fault>" on
// standard error and aborts.
void verify_reachable_heap(const char* when, FreeCells how = FreeCells::Walk);
void verify_heap_structure(const char* when);

}  // namespace lisp
