// Test fixture that brings up a small Lisp world (memory, atom table, built-ins) for each
// test and takes it down again afterwards, with helpers for building values and temp files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "atoms/atoms.h"
#include "atoms/registry.h"
#include "builtins/numbers.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "reader/lexer.h"
#include "reader/streams.h"

namespace lisp::test {
// Bumped by every World::start, so that a Keep outliving its world leaves the next one alone.
inline int world_serial = 0;
}  // namespace lisp::test

struct World : ::testing::Test {
  void SetUp() override { start(15, 25, 10); }
  void TearDown() override { stop(); }

  // Sizes memory and makes the Lisp world in it. Shared state that outlives one world (the
  // held forms of the last error, the reader's bracket counts) is cleared first, since it
  // would otherwise refer into a released arena.
  static void start(int heap_percent, int alpha_percent, int blocks) {
    clear_shared_state();
    ++lisp::test::world_serial;
    lisp::size_memory(heap_percent, alpha_percent, blocks);
    lisp::clear_atom_table();
    lisp::init_builtins();
  }
  static void stop() {
    lisp::mark_reset();
    lisp::hold_capture();  // with the MarkStack empty this only empties the HoldStack
    lisp::clear_atom_table();
    lisp::release_memory();
  }
  static void clear_shared_state() {
    lisp::mark_reset();
    lisp::hold_capture();
    lisp::reset_reader();
    lisp::current_token = lisp::TokenEnd;
  }
};

// A world of another size: WorldOf<heap%, alpha%, blocks>.
template <int HeapPercent, int AlphaPercent, int Blocks>
struct WorldOf : World {
  void SetUp() override { start(HeapPercent, AlphaPercent, Blocks); }
};

namespace lisp::test {

// A cell (car . cdr); both operands stay registered while the cell is allocated.
inline Value cons(Value a, Value d) {
  Root ra(a), rd(d);
  Value c = alloc_cell(TagList);
  set_car(c, a);
  set_cdr(c, d);
  return c;
}

// Keeps whatever a test adds to it alive across collections. Its list hangs from the property
// list of the return marker, a permanent atom that no program reads, so it stays a root even
// when an error report empties the MarkStack; it takes no MarkStack entries, atoms or heap.
class Keep {
 public:
  Keep() : serial_(world_serial) {
    // car: the values kept; cdr: the other Keeps of this world.
    head_ = cons(kEmpty, atom_at(g_return_marker)->plist);
    atom_at(g_return_marker)->plist = head_;
  }
  ~Keep() {
    if (g_arena == nullptr || serial_ != world_serial) return;
    Value prev = kEmpty;
    for (Value p = atom_at(g_return_marker)->plist; p != kEmpty; prev = p, p = cdr(p)) {
      if (p != head_) continue;
      if (prev == kEmpty)
        atom_at(g_return_marker)->plist = cdr(p);
      else
        set_cdr(prev, cdr(p));
      return;
    }
  }
  Keep(const Keep&) = delete;
  Keep& operator=(const Keep&) = delete;

  Value add(Value v) {
    set_car(head_, cons(v, car(head_)));
    return v;
  }
  Value sym(const char* name) { return add(intern(name)); }
  Value num(double x) { return add(make_float(x)); }
  // A proper list of values already kept, ending in tail (itself kept) instead of ().
  Value list(std::initializer_list<Value> items, Value tail = kEmpty) {
    Value result = tail;
    Root rr(result);
    for (auto it = std::rbegin(items); it != std::rend(items); ++it) result = cons(*it, result);
    return add(result);
  }
  // Lets go of everything added so far.
  void drop() { set_car(head_, kEmpty); }

 private:
  Value head_ = kEmpty;
  int serial_;
};

// A name of the given length (at least 8) that no other call returns.
inline std::string unique_name(std::uint32_t length) {
  static int serial = 0;
  std::string name(1, 'n');
  name += std::to_string(++serial);
  name += '_';
  name.resize(length, 'z');
  return name;
}

// Creates atoms through make(name), with names of assorted lengths, in the current heap block
// until exactly leave bytes remain between its next and end. The block must have 30 bytes or
// more to spare beyond leave, or none.
template <class Make>
void fill_heap_block(std::uint32_t leave, Make make) {
  static constexpr std::uint32_t kTotals[] = {258, 41, 130, 30, 200, 77};
  const int block = current_heap_block();
  for (int i = 0;; ++i) {
    const HeapBlockHeader* h = heap_block(block);
    ASSERT_GE(h->end - h->next, leave);
    const std::uint32_t room = h->end - h->next - leave;
    if (room == 0) break;
    ASSERT_GE(room, 30u);
    std::uint32_t total = kTotals[i % 6];  // name length + 3
    if (room < total + 30) total = room <= 258 ? room : room - 30;
    make(unique_name(total - 3));
    ASSERT_EQ(current_heap_block(), block);
  }
}

// A temporary file, removed when the object goes.
class TempFile {
 public:
  explicit TempFile(std::string_view contents = {}) : path_(fresh_path()) {
    std::ofstream out(path_, std::ios::binary);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
  }
  ~TempFile() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const char* path() const { return path_.c_str(); }
  std::string contents() const {
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  static std::string fresh_path() {
    static int serial = 0;
    auto name = "lisp86-unit-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
    return (std::filesystem::temp_directory_path() / name).string();
  }
  std::string path_;
};

// A temporary file holding text, open for reading as a stream of the stream table.
class InputStream {
 public:
  explicit InputStream(std::string_view text) : file_(text), id_(open_stream(file_.path(), "r")) {}
  ~InputStream() {
    if (id_ >= 0) close_stream(id_);
  }
  InputStream(const InputStream&) = delete;
  InputStream& operator=(const InputStream&) = delete;

  int id() const { return id_; }

 private:
  TempFile file_;
  int id_;
};

// The structure of a value, written plainly and independently of the printer: a cdr that is
// not a list is shown after " . ", numbers carry a leading '#', ports are "%port".
inline std::string describe(Value v) {
  if (v == kEmpty) return "()";
  switch (tag_of(v)) {
    case TagAtom:
      return print_name(v);
    case TagFloat: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "#%g", static_cast<double>(float_value(v)));
      return buf;
    }
    case TagPort:
      return "%port";
    case TagList:
      break;
  }
  std::string out = "(";
  for (Value p = v;; p = cdr(p)) {
    out += describe(car(p));
    if (cdr(p) == kEmpty) break;
    if (!is_list_cell(cdr(p))) {
      out += " . " + describe(cdr(p));
      break;
    }
    out += " ";
  }
  return out + ")";
}

}  // namespace lisp::test
