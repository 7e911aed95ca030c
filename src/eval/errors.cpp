// The built-in error and tracing. Trace lines are indented by the depth of traced calls in
// progress; an error resets the depth, and a failing call never prints its exit line.
#include "eval/errors.h"

#include <cstdio>

#include "atoms/atoms.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "reader/printer.h"
#include "reader/streams.h"
#include "toplevel/repl.h"

namespace lisp {

int g_trace_depth = 0;

void abandon_evaluation() {
  hold_capture();
  mark_reset();
  g_trace_depth = 0;
  return_to_top_level();
}

void builtin_error(const char* name) {
  std::fprintf(message_file(), "--- error evaluating built in function [%s] ---\n", name);
  abandon_evaluation();
}

namespace {

void print_indent() {
  for (int i = 0; i < g_trace_depth; ++i) std::fputc(' ', stdout);
}

}  // namespace

void trace_enter(Value atom, Value args) {
  print_indent();
  std::fputs("<enter> ", stdout);
  print_atom(kStdout, atom, true);
  std::fputc(' ', stdout);
  print_value(kStdout, args, true, kEmpty);
  std::fputc('\n', stdout);
  ++g_trace_depth;
}

void trace_exit(Value atom, Value value) {
  --g_trace_depth;
  print_indent();
  std::fputs("<EXIT>  ", stdout);
  print_atom(kStdout, atom, true);
  std::fputc(' ', stdout);
  print_value(kStdout, value, true, kEmpty);
  std::fputc('\n', stdout);
}

Value traced_atoms() {
  Value result = kEmpty;
  Root rr(result);
  for (int b = 0; b < kBuckets; ++b) {
    for (Value a = g_atom_table[b]; a != kEmpty; a = atom_at(a)->next_in_bucket) {
      if (!has_flag(a, kTracedBit)) continue;
      Value c = alloc_cell(TagList);
      set_car(c, a);
      set_cdr(c, result);
      result = c;
    }
  }
  return result;
}

namespace {

// Sets or clears the traced flag of each argument, which must name a user function.
Value set_tracing(Value args, bool on, const char* name) {
  for (Value p = args; is_list_cell(p); p = cdr(p)) {
    poll_break();
    Value a = car(p);
    if (!is_atom(a) || (fn_kind(a) & 13) != 13) builtin_error(name);
    if (on)
      set_flag(a, kTracedBit);
    else
      clear_flag(a, kTracedBit);
  }
  return args;
}

}  // namespace

// (trace fn ...)
Value builtin_trace(Value args) {
  if (args == kEmpty) return traced_atoms();
  return set_tracing(args, true, "trace");
}

// (untrace fn ...)
Value builtin_untrace(Value args) {
  if (args == kEmpty) args = traced_atoms();
  Root ra(args);
  return set_tracing(args, false, "untrace");
}

}  // namespace lisp
