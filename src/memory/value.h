// The value model: every Lisp datum is a 32-bit reference into the memory arena, to a
// 10-byte cell (list, float or port) or a 22-byte atom record; reference 0 is the empty list.
#pragma once

#include <cstdint>
#include <cstring>

namespace lisp {

// A reference is the byte offset of an object's header word from the start of the arena.
// Offset 0 is the header of heap block 0 and never an object, so it serves as the empty list.
using Value = std::uint32_t;
inline constexpr Value kEmpty = 0;

enum TypeTag : std::uint16_t { TagAtom = 0, TagFloat = 1, TagList = 2, TagPort = 3 };

enum FnKind : std::uint16_t {
  FnNone = 0,
  FnMacro = 5,
  FnBuiltin = 9,
  FnBuiltinNoEval = 11,
  FnUser = 13,
};

// Header word bits.
inline constexpr std::uint16_t kTagShift = 14;
inline constexpr std::uint16_t kTagMask = 0xC000;
inline constexpr std::uint16_t kMarkBit = 1u << 13;
inline constexpr std::uint16_t kPermanentBit = 1u << 12;
inline constexpr std::uint16_t kKindShift = 8;
inline constexpr std::uint16_t kKindMask = 0x0F00;
inline constexpr std::uint16_t kTracedBit = 1u << 7;
inline constexpr std::uint16_t kCxrBit = 1u << 6;
inline constexpr std::uint16_t kGlobalBoundBit = 1u << 5;
// Set in the header of every list cell beside its tag, so that the commonest type test is a
// single bit test; no other object has it.
inline constexpr std::uint16_t kListBit = 1u << 0;
// Set in the header of a call form whose shape the evaluator's pure path (eval/pure_calls.h)
// cannot take, so that it goes straight to the general path; only a hint, never relied on: a
// new cell starts without it, and a form that changes keeps it or loses it with no other effect
// than which of the two equivalent paths evaluates it.
inline constexpr std::uint16_t kNotPureBit = 1u << 3;
// Bits 2-1: which field of the object marking by pointer reversal has followed; nonzero only
// in the middle of a mark phase (collector.cpp).
inline constexpr std::uint16_t kMarkStepShift = 1;
inline constexpr std::uint16_t kMarkStepMask = 3u << kMarkStepShift;

// The header of a new cell with the given tag.
inline constexpr std::uint16_t cell_header(std::uint16_t tag) {
  return static_cast<std::uint16_t>((tag << kTagShift) | (tag == TagList ? kListBit : 0));
}

struct [[gnu::packed]] Cell {
  std::uint16_t header;
  Value car;
  Value cdr;
};

struct [[gnu::packed]] FloatCell {
  std::uint16_t header;
  float number;
  std::uint32_t unused;
};

struct [[gnu::packed]] PortCell {
  std::uint16_t header;
  std::uint32_t stream;  // stream handle (slot and serial), never followed by the collector
  Value file_name;
};

struct [[gnu::packed]] AtomRecord {
  std::uint16_t header;
  Value bindings;        // binding stack, innermost first
  Value plist;           // ((indicator . value) ...), newest first
  Value next_in_bucket;  // next atom of the bucket, or next free record
  std::uint32_t function;  // builtin number + 1, or the defining expression
  std::uint32_t print_name;  // arena offset of the NUL-terminated name; 0 while free
};

static_assert(sizeof(Cell) == 10 && sizeof(FloatCell) == 10 && sizeof(PortCell) == 10);
static_assert(sizeof(AtomRecord) == 22);
inline constexpr std::uint32_t kCellSize = sizeof(Cell);
inline constexpr std::uint32_t kAtomSize = sizeof(AtomRecord);

// Base of the arena that holds every block; set once by the sizing at start-up.
extern std::uint8_t* g_arena;

inline Cell* cell_at(Value v) { return reinterpret_cast<Cell*>(g_arena + v); }
inline FloatCell* float_at(Value v) { return reinterpret_cast<FloatCell*>(g_arena + v); }
inline PortCell* port_at(Value v) { return reinterpret_cast<PortCell*>(g_arena + v); }
inline AtomRecord* atom_at(Value v) { return reinterpret_cast<AtomRecord*>(g_arena + v); }
inline char* arena_chars(std::uint32_t off) { return reinterpret_cast<char*>(g_arena + off); }

inline std::uint16_t header_of(Value v) {
  std::uint16_t h;
  std::memcpy(&h, g_arena + v, 2);
  return h;
}
inline void set_header(Value v, std::uint16_t h) { std::memcpy(g_arena + v, &h, 2); }

// The two bytes at reference 0 (the empty list) read as a port header: the sizing puts them
// there, at the start of heap block 0. The list, atom and float tests therefore need no
// comparison with zero; the port test keeps it.
inline constexpr std::uint16_t kEmptyListHeader = static_cast<std::uint16_t>(TagPort << kTagShift);

inline TypeTag tag_of(Value v) { return static_cast<TypeTag>(header_of(v) >> kTagShift); }
inline bool is_atom(Value v) { return (header_of(v) & kTagMask) == 0; }
inline bool is_float(Value v) { return tag_of(v) == TagFloat; }
inline bool is_list_cell(Value v) { return (header_of(v) & kListBit) != 0; }
inline bool is_port(Value v) { return v != kEmpty && tag_of(v) == TagPort; }

inline Value car(Value v) { return cell_at(v)->car; }
inline Value cdr(Value v) { return cell_at(v)->cdr; }
inline void set_car(Value v, Value x) { cell_at(v)->car = x; }
inline void set_cdr(Value v, Value x) { cell_at(v)->cdr = x; }
inline float float_value(Value v) { return float_at(v)->number; }

inline unsigned fn_kind(Value atom) { return (header_of(atom) & kKindMask) >> kKindShift; }
// The kind field in place, and a kind or kind pattern shifted to its place, for tests that
// need no shift at run time.
inline unsigned kind_field(Value atom) { return header_of(atom) & kKindMask; }
inline constexpr unsigned in_kind_field(unsigned kind) { return kind << kKindShift; }
inline bool has_flag(Value v, std::uint16_t bit) { return (header_of(v) & bit) != 0; }
inline void set_flag(Value v, std::uint16_t bit) { set_header(v, header_of(v) | bit); }
inline void clear_flag(Value v, std::uint16_t bit) {
  set_header(v, static_cast<std::uint16_t>(header_of(v) & ~bit));
}

inline const char* print_name(Value atom) { return arena_chars(atom_at(atom)->print_name); }

// The current value of a bound atom: the car of its first binding cell.
inline Value current_value(Value atom) { return car(atom_at(atom)->bindings); }

}  // namespace lisp
