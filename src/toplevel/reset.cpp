// The return of all global state to its state before a first run. Each module's part is reset
// through that module's own interface; the order matters only in that the loads in progress
// and the stream table are closed before memory is released.
#include "toplevel/reset.h"

#include "atoms/atoms.h"
#include "builtins/atomtable.h"
#include "builtins/mathfns.h"
#include "eval/errors.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "reader/lexer.h"
#include "reader/streams.h"
#include "screen/screen.h"
#include "screen/video.h"
#include "toplevel/load.h"
#include "toplevel/repl.h"
#include "toplevel/startup.h"

namespace lisp {

void reset_interpreter_state() {
  restore_break_handler();
  close_abandoned_loads();
  reset_streams();
  command_file = -1;
  show_stats = false;

  reset_reader();
  current_token = TokenEnd;
  token_text[0] = '\0';

  // With the MarkStack empty, a capture only empties the HoldStack.
  mark_reset();
  hold_capture();
  clear_atom_table();
  g_t = g_nil = g_lambda = g_nlambda = g_macro = g_label = kEmpty;
  g_go_marker = g_return_marker = kEmpty;
  release_memory();

  reset_gensym_counter();
  reset_random_seed();
  g_trace_depth = 0;
  if (current_video_mode != 2) display_set_mode(2);
  current_video_mode = 2;
  break_counter = 0;
  g_exit_hooks = ExitHooks{};
}

}  // namespace lisp
