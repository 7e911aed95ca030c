// The MarkStack, the HoldStack and the stack-overflow report.
#include "memory/roots.h"

#include <pthread.h>
#include <sys/resource.h>

#include <cstdio>

#include "eval/errors.h"
#include "memory/collector.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "reader/printer.h"
#include "reader/streams.h"

namespace lisp {

Value* g_mark_stack[kMarkStackSize];
int g_mark_top = 0;
std::uintptr_t g_stack_limit = 0;

namespace {

Value g_hold[kHoldStackSize];
int g_hold_count = 0;

}  // namespace

void mark_reset() { g_mark_top = 0; }

void report_stack_overflow() {
  std::fputs("\n--- Stack OverFlow", message_file());
  // Capture has to come before the reset, because it reads the MarkStack entries below g_mark_top
  // that the reset discards.
  hold_capture();
  mark_reset();
  if (g_in_gc) std::fputs(" in gc, Lisp now unstable suggest you exit!", message_file());
  std::fputs(" ---\n", message_file());
  g_trace_depth = 0;
  return_to_top_level();
}

// Walks the MarkStack from the newest entry down, so index 0 is the innermost form; older forms
// beyond kHoldStackSize are dropped.
void hold_capture() {
  g_hold_count = 0;
  for (int i = g_mark_top - 1; i >= 0 && g_hold_count < kHoldStackSize; --i) {
    Value v = *g_mark_stack[i];
    if (v == kEmpty) continue;
    if (is_list_cell(v)) {
      Value h = car(v);
      // The function field holds a builtin's number plus one, so nonzero covers builtin 0 too.
      if (is_atom(h) && atom_at(h)->function != 0) g_hold[g_hold_count++] = v;
    } else if (is_atom(v) && atom_at(v)->function != 0 && i + 1 < g_mark_top) {
      // A bare function atom is joined with the entry pushed just after it into one (atom . entry)
      // cell. The count rises only once that cell is filled, so a collection during alloc_cell
      // finds only finished forms in g_hold.
      Value call = alloc_cell(TagList);
      set_car(call, *g_mark_stack[i]);
      set_cdr(call, *g_mark_stack[i + 1]);
      g_hold[g_hold_count++] = call;
    }
  }
}

void hold_mark() {
  for (int i = 0; i < g_hold_count; ++i) mark_root(g_hold[i]);
}

int hold_count() { return g_hold_count; }
// No range check: i must lie in 0..hold_count()-1.
Value held_form(int i) { return g_hold[i]; }

void hold_print() { hold_print_to(kStdout); }

void hold_print_to(int stream) {
  std::FILE* out = stream_file(stream);
  std::fputs("\n", out);
  Value stop = kEmpty;
  for (int i = 0; i < g_hold_count; ++i) {
    std::fputs("[] ", out);
    print_value(stream, g_hold[i], true, stop);
    std::fputs("\n", out);
    // The next, older form is printed with this one as its stop value; the first gets kEmpty.
    stop = g_hold[i];
  }
  std::fputs("\n", out);
}

void hold_stack_operation(int op) {
  switch (op) {
    case 0: hold_print(); break;
    case 1: hold_capture(); break;
    case 2: hold_mark(); break;
    default: builtin_error("Internal - HoldStackOperation");
  }
}

namespace {

// The lowest address of the thread's stack, or 0 when the system does not say. Finding it reads
// the process's memory map for the main thread, so a process that starts many runs asks once.
std::uintptr_t stack_low_end() {
  std::uintptr_t low = 0;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* addr = nullptr;
    std::size_t size = 0;
    if (pthread_attr_getstack(&attr, &addr, &size) == 0) low = reinterpret_cast<std::uintptr_t>(addr);
    pthread_attr_destroy(&attr);
  }
  return low;
}

}  // namespace

void init_stack_limit() {
  std::uintptr_t here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  static const std::uintptr_t stack_low = stack_low_end();
  std::uintptr_t low = stack_low;
  // Zero means the query failed. The fallback assumes an eighth of the stack is already used: with
  // 8 MiB, low lands 7 MiB below here.
  if (low == 0 || low >= here) {
    struct rlimit rl;
    std::uintptr_t size = 8u << 20;
    if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) size = rl.rlim_cur;
    low = here - size + (size / 8);
  }
#if LISP86_ASAN
  std::uintptr_t margin = (here - low) / 4 + (256u << 10);
#else
  // With 8 MiB below here, this gives 512 + 64 = 576 KiB.
  std::uintptr_t margin = (here - low) / 16 + (64u << 10);
#endif
  // Keeps the limit below here on small stacks: 100 KiB would give a margin of 70.25 KiB, so it
  // becomes 50.
  if (here - low < 2 * margin) margin = (here - low) / 2;
  g_stack_limit = low + margin;
}

}  // namespace lisp
