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
  if (g_mark_top >= kMarkStackSize) report_stack_overflow();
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

// The HoldStack operations behind one entry point: 0 print, 1 capture, 2 mark.
void hold_stack_operation(int op);
void hold_capture();
void hold_mark();
void hold_print();
int hold_count();
Value held_form(int i);

// The machine stack: the lowest address a recursive routine may reach before it reports an
// overflow, computed at start-up with room left for the report itself.
extern std::uintptr_t g_stack_limit;
void init_stack_limit();

#define LISP_CHECK_STACK()                                                                   \
  do {                                                                                       \
    if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < ::lisp::g_stack_limit) \
      ::lisp::report_stack_overflow();                                                       \
  } while (0)

}  // namespace lisp
