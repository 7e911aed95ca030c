// The heap consistency check. It reads the regions only through the layout, the cons cursor and
// the alpha free list and keeps its own maps, so it never changes a mark bit or anything else it looks at.
#include "memory/heap_check.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "atoms/atoms.h"
#include "memory/collector.h"
#include "memory/memory.h"
#include "memory/roots.h"

namespace lisp {

namespace {

char g_problem[512];

const char* problem(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(g_problem, sizeof g_problem, format, args);
  va_end(args);
  return g_problem;
}

int first_cons_block() { return g_layout.alpha_last + 1; }
int first_alpha_block() { return g_layout.heap_last + 1; }

// A block holds a whole number of cells and of records, so each region is one array: the
// index of a cell of cons space (0 upwards), or -1 when v is not one; likewise for records.
static_assert(kBlockSize % kCellSize == 0 && kBlockSize % kAtomSize == 0);

long region_index(Value v, int first_block, int end_block, std::uint32_t size) {
  Value base = block_offset(first_block), end = block_offset(end_block);
  if (v < base || v >= end || (v - base) % size != 0) return -1;
  return static_cast<long>((v - base) / size);
}

long cell_index(Value v) { return region_index(v, first_cons_block(), g_layout.blocks, kCellSize); }
long atom_index(Value v) { return region_index(v, first_alpha_block(), g_layout.alpha_last + 1, kAtomSize); }

Value atom_at_index(long i) { return block_offset(first_alpha_block()) + static_cast<Value>(i) * kAtomSize; }

// One byte per cell or record; kept from one check to the next, since the stress mode checks
// around every allocation.
struct FreeSets {
  std::vector<std::uint8_t> cells;
  std::vector<std::uint8_t> atoms;
  long free_cells = 0;
  long free_atoms = 0;
};

FreeSets g_free;
std::vector<std::uint8_t> g_seen_cells, g_seen_atoms, g_in_table;

void clear_map(std::vector<std::uint8_t>& map, std::int64_t size) {
  map.assign(static_cast<std::size_t>(size), 0);
}

// The link to the next free atom record.
Value next_free_atom(Value v) { return atom_at(v)->next_in_bucket; }

// Fills the map of free entries of a region from its free list, and with check_marks finds a
// mark bit set on any entry in the same pass. A sweep builds the list in descending address
// order and allocation only takes from its front, so the list must always run downwards: one
// pass from the top of the region meets its entries in list order. When it does not, the list
// is walked to name the fault.
template <Value (*next)(Value)>
const char* collect_free(std::vector<std::uint8_t>& map, long& count, Value head, int first_block,
                         std::uint32_t size, std::int64_t total, const char* list, const char* region,
                         const char* what, bool check_marks) {
  clear_map(map, total);
  count = 0;
  const Value base = block_offset(first_block);
  // Without branches on what is free, and in locals only (the map's bytes may alias anything):
  // the stress mode runs this around every allocation.
  Value expected = head;
  std::uint16_t headers = 0;
  long found = 0;
  std::uint8_t* free_map = map.data();
  for (std::int64_t i = total - 1; i >= 0; --i) {
    Value v = base + static_cast<Value>(i) * size;
    headers = static_cast<std::uint16_t>(headers | header_of(v));
    Value after = next(v);
    bool on_list = v == expected;
    free_map[i] = on_list;
    found += on_list;
    expected = on_list ? after : expected;
  }
  count = found;
  if (check_marks && (headers & kMarkBit)) {
    for (std::int64_t i = total - 1; i >= 0; --i) {
      Value v = base + static_cast<Value>(i) * size;
      if (header_of(v) & kMarkBit) return problem("%s %u has its mark bit set", what, v);
    }
  }
  if (expected == kEmpty) return nullptr;
  clear_map(map, total);
  Value previous = kEmpty;
  for (Value v = head; v != kEmpty; previous = v, v = next(v)) {
    long i = region_index(v, first_block, first_block + static_cast<int>(total * size / kBlockSize), size);
    if (i < 0) return problem("the %s leaves %s at %u", list, region, v);
    if (map[static_cast<std::size_t>(i)]) return problem("%s %u is on the %s twice", what, v, list);
    map[static_cast<std::size_t>(i)] = 1;
    if (previous != kEmpty && v > previous)
      return problem("the %s runs upwards from %u to %u", list, previous, v);
  }
  return problem("the %s is broken", list);  // not reached: the pass above would have passed
}

// Fills the map of free cells: those at or after the cons cursor without a mark. No cell below
// the cursor may carry a mark, since the allocator clears the mark of each cell it passes.
const char* collect_free_cells(FreeSets& f) {
  clear_map(f.cells, g_stats.cells_total);
  f.free_cells = 0;
  const Value start = block_offset(first_cons_block()), end = block_offset(g_layout.blocks);
  if (g_cons_start != start || g_cons_end != end)
    return problem("cons space is recorded as %u to %u but lies from %u to %u", g_cons_start,
                   g_cons_end, start, end);
  if (g_cons_cursor < start || g_cons_cursor > end || (g_cons_cursor - start) % kCellSize != 0)
    return problem("the cons cursor %u is not at a cell of cons space", g_cons_cursor);
  if (!has_flag(end, kMarkBit)) return problem("the mark past the end of cons space is gone");
  const long at = static_cast<long>((g_cons_cursor - start) / kCellSize);
  // Without branches on what is free: the stress mode runs this around every allocation.
  std::uint16_t below = 0;
  long i = 0;
  for (Value v = start; i < at; ++i, v += kCellSize) below = static_cast<std::uint16_t>(below | header_of(v));
  if (below & kMarkBit) {
    for (Value v = start; v < g_cons_cursor; v += kCellSize)
      if (has_flag(v, kMarkBit)) return problem("cell %u, below the cons cursor, has its mark bit set", v);
  }
  std::uint8_t* free_map = f.cells.data();
  long found = 0;
  for (Value v = g_cons_cursor; i < g_stats.cells_total; ++i, v += kCellSize) {
    bool free = (header_of(v) & kMarkBit) == 0;
    free_map[i] = free;
    found += free;
  }
  f.free_cells = found;
  return nullptr;
}

const char* collect_free_atoms(FreeSets& f, bool check_marks) {
  return collect_free<next_free_atom>(f.atoms, f.free_atoms, g_alpha_free, first_alpha_block(), kAtomSize,
                                      g_stats.atoms_total, "alpha free list", "alpha space",
                                      "atom record", check_marks);
}

// The atoms of one bucket chain, newest first; a chain longer than alpha space is circular.
template <typename Visit>
const char* walk_bucket(int b, Visit visit) {
  long steps = 0;
  for (Value a = g_atom_table[b]; a != kEmpty; a = atom_at(a)->next_in_bucket) {
    if (++steps > g_stats.atoms_total) return problem("the chain of bucket %d is circular", b);
    if (atom_index(a) < 0) return problem("bucket %d holds %u, which is no atom record", b, a);
    if (const char* p = visit(a)) return p;
  }
  return nullptr;
}

const char* collect_free_sets(FreeSets& f, bool check_marks) {
  if (const char* p = collect_free_cells(f)) return p;
  return collect_free_atoms(f, check_marks);
}

}  // namespace

const char* reachable_heap_problem(FreeCells how) {
  if (g_arena == nullptr) return nullptr;
  FreeSets& f = g_free;
  const bool walk = how == FreeCells::Walk;
  if (walk) {
    if (const char* p = collect_free_sets(f, false)) return p;
  }
  bool atoms_walked = walk;

  std::vector<std::uint8_t>& seen_cells = g_seen_cells;
  std::vector<std::uint8_t>& seen_atoms = g_seen_atoms;
  clear_map(seen_cells, g_stats.cells_total);
  clear_map(seen_atoms, g_stats.atoms_total);
  static std::vector<std::pair<Value, Value>> work;  // (value, where it was found)
  work.clear();
  auto push = [](Value v, Value from) {
    if (v != kEmpty) work.emplace_back(v, from);
  };
  for (int i = 0; i < g_mark_top; ++i) push(*g_mark_stack[i], 0);
  for (int i = 0; i < hold_count(); ++i) push(held_form(i), 0);
  for (int b = 0; b < kBuckets; ++b) {
    const char* p = walk_bucket(b, [&](Value a) -> const char* {
      push(a, 0);
      return nullptr;
    });
    if (p) return p;
  }

  while (!work.empty()) {
    auto [v, from] = work.back();
    work.pop_back();
    long ci = cell_index(v);
    if (ci >= 0 && ci < g_stats.cells_total) {
      if (seen_cells[ci]) continue;
      seen_cells[ci] = true;
      if (walk ? f.cells[ci] != 0 : cell_at(v)->cdr == kReclaimedCdr)
        return problem("cell %u, reached from %u, is free", v, from);
      const TypeTag tag = tag_of(v);
      if (tag == TagAtom) return problem("cell %u, reached from %u, carries the atom tag", v, from);
      if (has_flag(v, kListBit) != (tag == TagList))
        return problem("cell %u, reached from %u, has a list bit that disagrees with its tag", v, from);
      if (header_of(v) & kMarkStepMask)
        return problem("cell %u, reached from %u, still carries a marking step", v, from);
      switch (tag) {
        case TagList:
          push(cdr(v), v);
          push(car(v), v);
          break;
        case TagPort:
          push(port_at(v)->file_name, v);
          break;
        case TagFloat:
        case TagAtom:
          break;
      }
      continue;
    }
    long ai = atom_index(v);
    if (ai >= 0 && ai < g_stats.atoms_total) {
      if (seen_atoms[ai]) continue;
      seen_atoms[ai] = true;
      // Only a record without a name can be free: walk the free records once one is met.
      AtomRecord* a = atom_at(v);
      if (a->print_name == 0 && !atoms_walked) {
        if (const char* p = collect_free_atoms(f, false)) return p;
        atoms_walked = true;
      }
      if (a->print_name == 0 && f.atoms[ai])
        return problem("atom record %u, reached from %u, is on the alpha free list", v, from);
      if (tag_of(v) != TagAtom || has_flag(v, kListBit))
        return problem("atom record %u, reached from %u, has a cell tag", v, from);
      if (header_of(v) & kMarkStepMask)
        return problem("atom record %u, reached from %u, still carries a marking step", v, from);
      // A record without a name that is not free is one being made, reached through its maker.
      push(a->plist, v);
      push(a->bindings, v);
      if ((fn_kind(v) & 5) == 5) push(a->function, v);
      continue;
    }
    return problem("%u, reached from %u, is neither a cell nor an atom record", v, from);
  }
  return nullptr;
}

const char* structural_heap_problem() {
  if (g_arena == nullptr) return nullptr;
  FreeSets& f = g_free;
  if (const char* p = collect_free_sets(f, true)) return p;
  if (g_stats.cells_in_use != g_stats.cells_total - f.free_cells)
    return problem("%ld cells are in use by the statistics but %ld by cons space",
                   static_cast<long>(g_stats.cells_in_use),
                   static_cast<long>(g_stats.cells_total - f.free_cells));
  if (g_stats.atoms_in_use != g_stats.atoms_total - f.free_atoms)
    return problem("%ld atom records are in use by the statistics but %ld by the free list",
                   static_cast<long>(g_stats.atoms_in_use),
                   static_cast<long>(g_stats.atoms_total - f.free_atoms));
  for (long i = 0; i < g_stats.atoms_total; ++i) {
    if (!f.atoms[i]) continue;
    Value v = atom_at_index(i);
    if (tag_of(v) != TagAtom || has_flag(v, kPermanentBit) || atom_at(v)->print_name != 0)
      return problem("free atom record %u still has a tag, a name or the permanent bit", v);
  }

  // The heap blocks: every live object, by its data offset, with the atom that claims it.
  static std::vector<std::pair<std::uint32_t, Value>> names;
  names.clear();
  std::int64_t used = 0;
  if (current_heap_block() < 0 || current_heap_block() > g_layout.heap_last)
    return problem("the current heap block %d is not a heap block", current_heap_block());
  for (int b = 0; b <= g_layout.heap_last; ++b) {
    const HeapBlockHeader* h = heap_block(b);
    std::uint32_t base = block_offset(b);
    if (h->empty_list_header != kEmptyListHeader || h->end != base + kBlockSize ||
        h->next < h->start() || h->next > h->end)
      return problem("heap block %d has a broken header (tag %04x, next %u, end %u)", b,
                     h->empty_list_header, h->next, h->end);
    std::int64_t released = 0;
    std::uint32_t o = h->start();
    while (o < h->next) {
      std::uint32_t total = heap_object_total(o);
      if (o + total > h->next)
        return problem("the object at %u in heap block %d runs past next (%u)", o, b, h->next);
      std::uint8_t owner = g_arena[o + 1];
      if (owner == kReleasedOwner) {
        released += total;
      } else if (owner != b) {
        return problem("the object at %u in heap block %d names block %d as its owner", o, b, owner);
      } else {
        std::uint32_t len = g_arena[o];
        if (g_arena[o + 2 + len] != '\0' || std::strlen(arena_chars(o + 2)) != len)
          return problem("the name at %u in heap block %d does not have its length %u", o, b, len);
        names.emplace_back(o + 2, kEmpty);
      }
      o += total;
    }
    if (o != h->next) return problem("the objects of heap block %d end at %u, not at next %u", b, o, h->next);
    if (h->free_bytes != static_cast<std::int64_t>(h->end - h->next) + released)
      return problem("heap block %d counts %d free bytes but holds %ld", b, h->free_bytes,
                     static_cast<long>(h->end - h->next + released));
    used += sizeof(HeapBlockHeader) + (h->next - h->start());
  }
  if (g_stats.heap_used != used)
    return problem("the statistics count %ld heap bytes used, the blocks %ld",
                   static_cast<long>(g_stats.heap_used), static_cast<long>(used));
  if (g_stats.heap_total != static_cast<std::int64_t>(kBlockSize) * (g_layout.heap_last + 1))
    return problem("the statistics count %ld heap bytes in the heap", static_cast<long>(g_stats.heap_total));

  // The atom table: each atom in its own bucket, in use, and holding exactly one live name.
  std::vector<std::uint8_t>& in_table = g_in_table;
  clear_map(in_table, g_stats.atoms_total);
  for (int b = 0; b < kBuckets; ++b) {
    const char* p = walk_bucket(b, [&](Value a) -> const char* {
      long i = atom_index(a);
      if (f.atoms[i]) return problem("atom record %u is in bucket %d and on the free list", a, b);
      if (in_table[i]) return problem("atom record %u is in the table twice", a);
      in_table[i] = true;
      std::uint32_t name = atom_at(a)->print_name;
      auto it = std::lower_bound(names.begin(), names.end(), std::make_pair(name, Value{0}));
      if (it == names.end() || it->first != name)
        return problem("atom %u in bucket %d has the name offset %u, which is no live heap name", a, b, name);
      if (it->second != kEmpty) return problem("atoms %u and %u share the name at %u", it->second, a, name);
      it->second = a;
      if (hash_name(arena_chars(name)) != b)
        return problem("atom |%s| is in bucket %d but its name hashes to %d", arena_chars(name), b,
                       hash_name(arena_chars(name)));
      return nullptr;
    });
    if (p) return p;
  }
  for (const auto& [name, atom] : names) {
    if (atom == kEmpty) return problem("the heap name |%s| at %u belongs to no atom", arena_chars(name), name);
    if (lookup_atom(arena_chars(name)) != atom)
      return problem("lookup of |%s| does not find its atom %u", arena_chars(name), atom);
  }
  // An atom record in use is in the table, except one being made, which has no name yet.
  for (long i = 0; i < g_stats.atoms_total; ++i) {
    if (f.atoms[i] || in_table[i]) continue;
    Value v = atom_at_index(i);
    if (atom_at(v)->print_name != 0) return problem("atom record %u has a name but is not in the table", v);
  }
  return nullptr;
}

namespace {

void fail_if(const char* fault, const char* when) {
  if (fault == nullptr) return;
  std::fflush(stdout);
  std::fprintf(stderr, "lisp86: heap check failed %s: %s\n", when, fault);
  std::abort();
}

}  // namespace

void verify_reachable_heap(const char* when, FreeCells how) { fail_if(reachable_heap_problem(how), when); }
void verify_heap_structure(const char* when) { fail_if(structural_heap_problem(), when); }

}  // namespace lisp
