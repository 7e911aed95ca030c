// The collector: marks from the MarkStack, the HoldStack and every atom with a binding, a
// property list or a function binding, then sweeps alpha space; cons space is swept by the
// allocator as it goes (memory.h). Marking uses an explicit worklist outside the collected
// regions, so it needs no machine stack. Between collections the only mark bits set are those
// of live cells the allocator has not reached yet.
#include "memory/collector.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "atoms/atoms.h"
#include "memory/control.h"
#include "memory/heap_check.h"
#include "memory/memory.h"
#include "memory/roots.h"

namespace lisp {

namespace {

std::vector<Value> g_worklist;
std::vector<Value> g_owners;
std::int64_t g_marked_cells = 0;

inline void push_mark(Value v) {
  if (v != kEmpty && !has_flag(v, kMarkBit)) g_worklist.push_back(v);
}

void drain_worklist() {
  while (!g_worklist.empty()) {
    Value v = g_worklist.back();
    g_worklist.pop_back();
    std::uint16_t h = header_of(v);
    if (h & kMarkBit) continue;
    set_header(v, h | kMarkBit);
    const TypeTag tag = static_cast<TypeTag>(h >> kTagShift);
    if (tag != TagAtom) ++g_marked_cells;
    switch (tag) {
      case TagList: {
        Cell* c = cell_at(v);
        push_mark(c->cdr);
        push_mark(c->car);
        break;
      }
      case TagAtom: {
        AtomRecord* a = atom_at(v);
        if ((((h & kKindMask) >> kKindShift) & 5) == 5) push_mark(a->function);
        push_mark(a->plist);
        push_mark(a->bindings);
        break;
      }
      case TagPort:
        push_mark(port_at(v)->file_name);
        break;
      case TagFloat:
        break;
    }
  }
}

void mark_table_atoms() {
  for (int b = 0; b < kBuckets; ++b) {
    for (Value a = g_atom_table[b]; a != kEmpty; a = atom_at(a)->next_in_bucket) {
      AtomRecord* r = atom_at(a);
      if (has_flag(a, kMarkBit)) continue;
      if (r->bindings == kEmpty && r->plist == kEmpty && r->function == 0) continue;
      set_flag(a, kMarkBit);
      push_mark(r->plist);
      push_mark(r->bindings);
      if ((fn_kind(a) & 5) == 5) push_mark(r->function);
      drain_worklist();
    }
  }
}

// Clears the marks of the live cells the allocator has not passed since the last collection,
// so that a new mark phase starts with every mark clear.
void finish_cons_sweep() {
  for (Value v = g_cons_cursor; v < g_cons_end; v += kCellSize) {
    Cell* c = cell_at(v);
    c->header = static_cast<std::uint16_t>(c->header & ~kMarkBit);
  }
  g_cons_cursor = g_cons_end;
}

// After marking: the allocator starts again from the bottom of cons space.
void restart_cons_space() {
  g_stats.cells_in_use = g_marked_cells;
  g_cons_cursor = g_cons_start;
#if LISP86_GC_STRESS
  for (Value v = g_cons_start; v < g_cons_end; v += kCellSize)
    if (!has_flag(v, kMarkBit)) cell_at(v)->cdr = kReclaimedCdr;
#endif
}

void sweep_alpha() {
  g_alpha_free = kEmpty;
  g_stats.atoms_in_use = g_stats.atoms_total;
  for (int b = g_layout.heap_last + 1; b <= g_layout.alpha_last; ++b) {
    std::uint32_t base = block_offset(b);
    for (std::uint32_t off = 0; off + kAtomSize <= kBlockSize; off += kAtomSize) {
      Value v = base + off;
      AtomRecord* a = atom_at(v);
      std::uint16_t h = a->header;
      if (h & (kMarkBit | kPermanentBit)) {
        a->header = static_cast<std::uint16_t>(h & ~kMarkBit);
        continue;
      }
      if (a->print_name != 0) {
        unlink_atom(v);
        free_heap(a->print_name);
        a->print_name = 0;
      }
      a->next_in_bucket = g_alpha_free;
      g_alpha_free = v;
      --g_stats.atoms_in_use;
    }
  }
}

// Offset of the first object at or after pos whose owner byte says released (or live), or next.
std::uint32_t find_object(std::uint32_t pos, std::uint32_t next, bool released) {
  while (pos < next && ((g_arena[pos + 1] == kReleasedOwner) != released))
    pos += heap_object_total(pos);
  return pos;
}

}  // namespace

void mark_root(Value v) {
  push_mark(v);
  drain_worklist();
}

void collect() {
#if LISP86_HEAP_CHECK && LISP86_GC_STRESS
  verify_reachable_heap("before a collection", FreeCells::Reclaimed);
#elif LISP86_HEAP_CHECK
  verify_reachable_heap("before a collection", FreeCells::Walk);
#endif
  note_region_marks();
  finish_cons_sweep();
  g_worklist.reserve(1024);
  g_marked_cells = 0;
  for (int i = 0; i < g_mark_top; ++i) mark_root(*g_mark_stack[i]);
  hold_mark();
  mark_table_atoms();
  ++g_stats.collections;
  restart_cons_space();
  sweep_alpha();
#if LISP86_HEAP_CHECK
  verify_heap_structure("after a collection");
#endif
}

void collect_now() {
  g_in_gc = true;
  collect();
  g_in_gc = false;
}

void compact_heap_block(int block) {
  note_heap_block_mark(block);
  HeapBlockHeader* h = heap_block(block);
  std::uint32_t next = h->next;
  std::uint32_t dst = find_object(h->start(), next, true);
  if (dst >= next) return;
  std::uint32_t src = find_object(dst, next, false);
  while (src < next) {
    std::uint32_t end_of_run = find_object(src, next, true);
    std::uint32_t d = src - dst;
    // Find every owner first, then move them all: a lookup must never compare against a
    // name whose atom already points at its new place before the bytes are there.
    g_owners.clear();
    for (std::uint32_t o = src; o < end_of_run; o += heap_object_total(o)) {
      Value atom = lookup_atom(arena_chars(o + 2));
      if (atom == kEmpty) fatal_exit("Lisp - bad relocation, no atom holds this space\n");
      g_owners.push_back(atom);
    }
    for (Value atom : g_owners) atom_at(atom)->print_name -= d;
    std::uint32_t len = end_of_run - src;
    std::memmove(g_arena + dst, g_arena + src, len);
    dst += len;
    src = find_object(end_of_run, next, false);
  }
  g_stats.heap_used -= next - dst;
  h->next = dst;
  h->free_bytes = static_cast<std::int32_t>(h->end - dst);
#if LISP86_HEAP_CHECK
  verify_heap_structure("after compacting a heap block");
#endif
}

long usage_percent(int region) {
  std::int64_t used, total;
  switch (region) {
    case 0: used = g_stats.cells_in_use; total = g_stats.cells_total; break;
    case 1: used = g_stats.atoms_in_use; total = g_stats.atoms_total; break;
    case 2: used = g_stats.heap_used; total = g_stats.heap_total; break;
    default: return -1;
  }
  return total > 0 ? static_cast<long>(used * 100 / total) : 0;
}

void print_gc_statistics() {
  long p[3];
  for (int r = 0; r < 3; ++r) {
    p[r] = usage_percent(r);
    if (p[r] <= 1) p[r] = 1;
  }
  std::printf("--- gc=%ld times, cons=%ld%%, alpha=%ld%%, heap=%ld%% ---\n",
              static_cast<long>(g_stats.collections), p[0], p[1], p[2]);
}

}  // namespace lisp
