// Root stacks: the MarkStack of registered variables that the collector reads, the HoldStack
// of forms captured at the last error, and the check of the remaining machine stack.
// Invariant: every registered slot holds the empty list or a valid Value whenever an
// allocation can happen.
#pragma once

#include <cstdint>

#include "memory/value.h"

namespace lisp {

inline constexpr int kMarkStackSize = 8000;
inline constexpr int kHoldStackSize = 20;

extern Value* g_mark_stack[kMarkStackSize];
extern int g_mark_top;

// Prints the stack-overflow report and returns to the top level.
[[noreturn]] void report_stack_overflow();

inline void mark_push(Value* slot) {
  if (g_mark_top >= kMarkStackSize) [[unlikely]] report_stack_overflow();
  g_mark_stack[g_mark_top++] = slot;
}
inline void mark_pop(int n) { g_mark_top -= n; }
void mark_reset();

// Registers one variable for the lifetime of the guard, cutting the MarkStack back to its
// height before the registration on scope exit. An error report empties the stack and then
// unwinds to the top level; the guards unwound on the way restore heights that end, at the
// outermost one, with the height the stack had before the abandoned evaluation began.
class Root {
 public:
  explicit Root(Value& slot) : height_(g_mark_top) { mark_push(&slot); }
  ~Root() { g_mark_top = height_; }
  Root(const Root&) = delete;
  Root& operator=(const Root&) = delete;

 private:
  int height_;
};

// Two registrations in order under one guard: one check of the room left, then both entries.
// Near the limit it registers them one at a time, so the overflow comes at the same entry.
class Root2 {
 public:
  Root2(Value& first, Value& second) : height_(g_mark_top) {
    if (height_ < kMarkStackSize - 1) [[likely]] {
      g_mark_stack[height_] = &first;
      g_mark_stack[height_ + 1] = &second;
      g_mark_top = height_ + 2;
    } else {
      mark_push(&first);
      mark_push(&second);
    }
  }
  ~Root2() { g_mark_top = height_; }
  Root2(const Root2&) = delete;
  Root2& operator=(const Root2&) = delete;

 private:
  int height_;
};

// The HoldStack operations behind one entry point: 0 print, 1 capture, 2 mark.
void hold_stack_operation(int op);
void hold_capture();
void hold_mark();
void hold_print();
// The same on another stream of the stream table (standard error in script mode).
void hold_print_to(int stream);
int hold_count();
Value held_form(int i);

// The machine stack: the lowest address a recursive routine may reach before it reports an
// overflow, computed at start-up with room left for the report itself.
extern std::uintptr_t g_stack_limit;
void init_stack_limit();

// The current stack pointer; read directly where the instruction set allows, so that the
// routines that check it need no frame pointer of their own.
inline std::uintptr_t stack_pointer() {
#if defined(__x86_64__)
  std::uintptr_t sp;
  asm volatile("mov %%rsp, %0" : "=r"(sp));
  return sp;
#elif defined(__aarch64__)
  std::uintptr_t sp;
  asm volatile("mov %0, sp" : "=r"(sp));
  return sp;
#else
  return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
#endif
}

#define LISP_CHECK_STACK()                                                \
  do {                                                                    \
    if (::lisp::stack_pointer() < ::lisp::g_stack_limit) [[unlikely]]     \
      ::lisp::report_stack_overflow();                                    \
  } while (0)

}  // namespace lisp
