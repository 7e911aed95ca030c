// The collector: marks from the MarkStack, the HoldStack and every atom with a binding, a
// property list or a function binding, then sweeps alpha space; cons space is swept by the
// allocator as it goes (memory.h). Marking needs neither the machine stack nor memory of its
// own: a fixed worklist serves the common case, and a value met while it is full is marked by
// pointer reversal. Between collections the only mark bits set are those of live cells the
// allocator has not reached yet, and no object carries a reversal step.
#include "memory/collector.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "atoms/atoms.h"
#include "memory/control.h"
#include "memory/heap_check.h"
#include "memory/memory.h"
#include "memory/roots.h"

namespace lisp {

namespace {

Value g_worklist[kMarkWorklistSize];
int g_work_top = 0;
std::int64_t g_marked_cells = 0;

// A heap block's objects take at least three bytes each, so this many owners fill any run.
Value g_owners[kBlockSize / 3 + 1];

inline void set_mark(Value v, std::uint16_t h) {
  set_header(v, h | kMarkBit);
  if ((h & kTagMask) != 0) ++g_marked_cells;
}

// Pointer reversal. While an object is on the path from the value being marked down to the
// object in hand, the field through which marking left it holds the object it was reached
// from instead of its own value, and the step bits of its header say which field that is:
// step 0 is a list's car, a port's file name or an atom's bindings, step 1 a list's cdr or an
// atom's plist, step 2 the function of a user function or macro.

// Byte offset in the object with header h of the field followed at the given step, or 0 when
// the object has no such field.
inline std::uint32_t field_offset(std::uint16_t h, unsigned step) {
  switch (static_cast<TypeTag>(h >> kTagShift)) {
    case TagList:
      return step == 0 ? offsetof(Cell, car) : step == 1 ? offsetof(Cell, cdr) : 0;
    case TagPort:
      return step == 0 ? offsetof(PortCell, file_name) : 0;
    case TagAtom:
      if (step == 0) return offsetof(AtomRecord, bindings);
      if (step == 1) return offsetof(AtomRecord, plist);
      if (step == 2 && (((h & kKindMask) >> kKindShift) & 5) == 5) return offsetof(AtomRecord, function);
      return 0;
    case TagFloat:
      break;
  }
  return 0;
}

inline Value load_field(Value v, std::uint32_t offset) {
  Value x;
  std::memcpy(&x, g_arena + v + offset, sizeof x);
  return x;
}

inline void store_field(Value v, std::uint32_t offset, Value x) {
  std::memcpy(g_arena + v + offset, &x, sizeof x);
}

// The first step from `step` on whose field holds an object not yet marked, or -1.
int next_unmarked_field(Value v, unsigned step) {
  std::uint16_t h = header_of(v);
  for (std::uint32_t off; (off = field_offset(h, step)) != 0; ++step) {
    Value x = load_field(v, off);
    if (x != kEmpty && !has_flag(x, kMarkBit)) return static_cast<int>(step);
  }
  return -1;
}

// Marks v, unmarked, and everything unmarked reachable from it, in time proportional to what
// it marks and without any memory beyond the objects themselves.
[[gnu::noinline]] void mark_by_reversal(Value v) {
  Value back = kEmpty;  // the object the one in hand was reached from; none for v
  set_mark(v, header_of(v));
  int step = next_unmarked_field(v, 0);
  for (;;) {
    if (step >= 0) {
      std::uint16_t h = header_of(v);
      std::uint32_t off = field_offset(h, static_cast<unsigned>(step));
      Value child = load_field(v, off);
      store_field(v, off, back);
      set_header(v, static_cast<std::uint16_t>((h & ~kMarkStepMask) | (step << kMarkStepShift)));
      back = v;
      v = child;
      set_mark(v, header_of(v));
      step = next_unmarked_field(v, 0);
    } else {
      if (back == kEmpty) return;
      Value parent = back;
      std::uint16_t h = header_of(parent);
      unsigned parent_step = (h & kMarkStepMask) >> kMarkStepShift;
      std::uint32_t off = field_offset(h, parent_step);
      back = load_field(parent, off);
      store_field(parent, off, v);
      set_header(parent, static_cast<std::uint16_t>(h & ~kMarkStepMask));
      v = parent;
      step = next_unmarked_field(v, parent_step + 1);
    }
  }
}

// Puts a root on the worklist, or marks it at once when the worklist is full.
void push_mark(Value v) {
  if (v != kEmpty && !has_flag(v, kMarkBit)) {
    if (g_work_top < kMarkWorklistSize) [[likely]]
      g_worklist[g_work_top++] = v;
    else
      mark_by_reversal(v);
  }
}

// Marks everything reachable from what the worklist holds. The worklist's top, the arena and
// the count stay in locals: the stores of mark bits may alias anything, and would otherwise
// send them back to memory at every step.
void drain_worklist() {
  std::uint8_t* const arena = g_arena;
  Value* const full = g_worklist + kMarkWorklistSize;
  Value* top = g_worklist + g_work_top;
  std::int64_t marked = 0;
  const auto field = [arena](Value v, std::uint32_t offset) {
    Value x;
    std::memcpy(&x, arena + v + offset, sizeof x);
    return x;
  };
  const auto push = [&](Value v) {
    if (v == kEmpty) return;
    std::uint16_t h;
    std::memcpy(&h, arena + v, sizeof h);
    if (h & kMarkBit) return;
    if (top != full) [[likely]] {
      *top++ = v;
      return;
    }
    g_marked_cells += marked;
    marked = 0;
    mark_by_reversal(v);
  };
  while (top != g_worklist) {
    Value v = *--top;
    std::uint16_t h;
    std::memcpy(&h, arena + v, sizeof h);
    if (h & kMarkBit) continue;
    const std::uint16_t marked_header = h | kMarkBit;
    std::memcpy(arena + v, &marked_header, sizeof h);
    switch (static_cast<TypeTag>(h >> kTagShift)) {
      case TagList:
        ++marked;
        push(field(v, offsetof(Cell, cdr)));
        push(field(v, offsetof(Cell, car)));
        break;
      case TagAtom:
        if ((((h & kKindMask) >> kKindShift) & 5) == 5) push(field(v, offsetof(AtomRecord, function)));
        push(field(v, offsetof(AtomRecord, plist)));
        push(field(v, offsetof(AtomRecord, bindings)));
        break;
      case TagPort:
        ++marked;
        push(field(v, offsetof(PortCell, file_name)));
        break;
      case TagFloat:
        ++marked;
        break;
    }
  }
  g_work_top = static_cast<int>(top - g_worklist);
  g_marked_cells += marked;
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
    int owners = 0;
    for (std::uint32_t o = src; o < end_of_run; o += heap_object_total(o)) {
      Value atom = lookup_atom(arena_chars(o + 2));
      if (atom == kEmpty) fatal_exit("Lisp - bad relocation, no atom holds this space\n");
      g_owners[owners++] = atom;
    }
    for (int i = 0; i < owners; ++i) atom_at(g_owners[i])->print_name -= d;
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
