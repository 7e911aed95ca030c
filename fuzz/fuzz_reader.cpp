// Fuzz target for the reader. Each input is read twice from an in-memory stream: first cut into
// tokens, then read as expressions. Every expression is printed, and where its printed form
// should read back (no name that the printer cannot write so that it reads as itself), the
// text is read again and must give the same structure.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "atoms/atoms.h"
#include "atoms/registry.h"
#include "builtins/lists.h"
#include "fuzz_support.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "reader/lexer.h"
#include "reader/parser.h"
#include "reader/printer.h"
#include "reader/streams.h"
#include "toplevel/reset.h"

namespace lisp::fuzz {

namespace {

constexpr int kBlocks = 8;
constexpr int kMaxExpressions = 4096;

bool g_world_ready = false;
std::vector<char> g_printed;

void start_world() {
  reset_interpreter_state();
  size_memory(15, 25, kBlocks);
  clear_atom_table();
  init_builtins();
  g_world_ready = true;
}

// Closes a stream of the table when the scope ends, also when an error report unwinds it.
class OpenStream {
 public:
  explicit OpenStream(int s) : s_(s) {
    if (s_ < 0) broken("the stream table has no room for an in-memory stream");
  }
  ~OpenStream() { close_stream(s_); }
  OpenStream(const OpenStream&) = delete;
  OpenStream& operator=(const OpenStream&) = delete;
  int id() const { return s_; }

 private:
  int s_;
};

bool is_delivered_kind(int k) {
  switch (k) {
    case TokenEnd:
    case TokenOpen:
    case TokenClose:
    case TokenDot:
    case TokenAtom:
    case TokenNumber:
    case TokenQuote:
      return true;
    default:
      return false;
  }
}

bool at_real_end(int s) { return std::feof(stream_file(s)) != 0; }

// Tokens only: each has a delivered kind and a terminated text, there are never more than the
// input can make, and the real end of the input repeats.
void check_tokens(std::uint8_t* data, std::size_t size) {
  OpenStream in(open_memory_stream(data, size, "r"));
  reset_reader();
  char text[kTokenTextSize] = {};
  const std::size_t limit = 2 * size + 4;
  for (std::size_t n = 0;; ++n) {
    if (n > limit) broken("the lexer delivered more tokens than its input can make");
    int k = next_token(in.id(), text);
    if (!is_delivered_kind(k)) broken("the lexer delivered a token kind it never delivers");
    if (std::memchr(text, '\0', sizeof text) == nullptr) broken("a token text has no zero byte");
    if (k != TokenEnd || !at_real_end(in.id())) continue;
    if (next_token(in.id(), text) != TokenEnd) broken("the end of the input did not repeat");
    return;
  }
}

// A name the printer writes so that the reader takes it back as that same one atom.
bool name_reads_back(const char* name) {
  std::size_t len = std::strlen(name);
  if (len == 0 || std::memchr(name, 0xFF, len) != nullptr) return false;
  if (is_plain_name(name)) {
    // Written as it is: a sign followed by anything is two tokens or a number.
    return char_class(static_cast<unsigned char>(name[0])) != ClassSign || len == 1;
  }
  return len + 2 <= kTokenTextSize - 1 && std::strchr(name, '|') == nullptr;
}

// Whether the printed form of v reads back as the same structure; sets has_float when a number
// occurs (numbers read back as numbers, not always as the same one).
bool reads_back(Value v, bool& has_float) {
  std::vector<Value> work{v};
  while (!work.empty()) {
    Value x = work.back();
    work.pop_back();
    if (x == kEmpty) continue;
    switch (tag_of(x)) {
      case TagAtom:
        if (!name_reads_back(print_name(x))) return false;
        continue;
      case TagFloat:
        has_float = true;
        if (!std::isfinite(float_value(x))) return false;
        continue;
      case TagPort:
        return false;
      case TagList:
        break;
    }
    // (quote a b) is written as 'a alone.
    Value head = car(x);
    if (is_atom(head) && std::strcmp(print_name(head), "quote") == 0 && is_list_cell(cdr(x)) &&
        cdr(cdr(x)) != kEmpty)
      return false;
    work.push_back(cdr(x));
    work.push_back(head);
  }
  return true;
}

// Same structure: the same atoms, numbers where numbers are, the same list shape.
bool same_shape(Value a, Value b) {
  std::vector<std::pair<Value, Value>> work{{a, b}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x == kEmpty || y == kEmpty) {
      if (x != y) return false;
      continue;
    }
    if (tag_of(x) != tag_of(y)) return false;
    if (tag_of(x) == TagAtom && x != y) return false;
    if (tag_of(x) != TagList) continue;
    work.emplace_back(cdr(x), cdr(y));
    work.emplace_back(car(x), car(y));
  }
  return true;
}

// Prints the expression into g_printed; the length of the text, or -1 when it did not fit.
long print_to_memory(Value expression) {
  {
    OpenStream out(open_memory_stream(g_printed.data(), g_printed.size(), "w"));
    print_value(out.id(), expression, true, kEmpty);
  }
  std::size_t len = strnlen(g_printed.data(), g_printed.size());
  return len + 1 < g_printed.size() ? static_cast<long>(len) : -1;
}

void print_and_read_back(Value expression) {
  long len = print_to_memory(expression);
  bool has_float = false;
  if (len < 0 || !reads_back(expression, has_float)) return;
  std::string printed(g_printed.data(), static_cast<std::size_t>(len));

  ReaderCounts counts = reader_counts();
  reset_reader();
  Value back = kEmpty;
  Root r_back(back);
  {
    OpenStream in(open_memory_stream(g_printed.data(), static_cast<std::size_t>(len), "r"));
    back = read_expression(in.id());
    if (next_token(in.id(), token_text) != TokenEnd)
      broken(("the printed text holds more than one expression: " + printed).c_str());
  }
  set_reader_counts(counts);
  if (!same_shape(expression, back))
    broken(("the printed text does not read back as the same structure: " + printed).c_str());
  if (!has_float && !equal_values(expression, back))
    broken(("equal says a structure and its printed form read back differ: " + printed).c_str());
}

// Expressions, each read the way the read-eval-print loop reads it; an error abandons one
// expression and reading goes on after it, as at the console.
void check_expressions(std::uint8_t* data, std::size_t size) {
  OpenStream in(open_memory_stream(data, size, "r"));
  reset_reader();
  for (int n = 0; n < kMaxExpressions; ++n) {
    const int height = g_mark_top;
    try {
      Value expression = kEmpty;
      Root r_expression(expression);
      current_token = next_token(in.id(), token_text);
      if (current_token == TokenEnd) {
        if (at_real_end(in.id())) break;
        continue;
      }
      expression = (current_token == TokenAtom || current_token == TokenNumber) ? token_value()
                                                                                : read_datum(in.id());
      if (g_mark_top != height + 1) broken("the reader left registrations on the MarkStack");
      print_and_read_back(expression);
    } catch (const TopLevelTransfer&) {
      reset_reader();
    }
    if (g_mark_top != height) broken("the MarkStack did not return to its height");
  }
}

}  // namespace

}  // namespace lisp::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lisp::fuzz::quiet_standard_output();
  lisp::init_stack_limit();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lisp::fuzz;
  // The stream only reads the bytes; fmemopen merely takes them without const.
  auto* bytes = const_cast<std::uint8_t*>(data);
  g_printed.assign(16 * size + 4096, '\0');
  try {
    if (!g_world_ready) start_world();
    check_tokens(bytes, size);
    check_expressions(bytes, size);
  } catch (const lisp::ProgramExit&) {
    // Memory exhausted by what was read: the next input starts a new world.
    g_world_ready = false;
  }
  lisp::break_counter = 0;
  return 0;
}
