// The return of all global state to its state before a first run, and the image of a freshly
// built world that a process running many sessions keeps. Each module's part is reset through
// that module's own interface; the order matters only in that the loads in progress and the
// stream table are closed before memory is released.
#include "toplevel/reset.h"

#include <algorithm>
#include <iterator>

#include "atoms/atoms.h"
#include "atoms/registry.h"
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

namespace {

// The atoms that start-up makes and the rest of the system holds in variables.
Value* const kFixedAtoms[] = {&g_t, &g_nil, &g_lambda, &g_nlambda, &g_macro, &g_label,
                              &g_go_marker, &g_return_marker};

// What the kept world holds besides memory: the atom table and the fixed atoms.
struct AtomsImage {
  Value buckets[kBuckets];
  Value fixed[std::size(kFixedAtoms)];
};

bool g_keep_world = false;
AtomsImage g_atoms_image;

void save_world_image(int heap_percent, int alpha_percent, int block_limit) {
  save_memory_image(heap_percent, alpha_percent, block_limit);
  std::copy(std::begin(g_atom_table), std::end(g_atom_table), g_atoms_image.buckets);
  for (std::size_t i = 0; i < std::size(kFixedAtoms); ++i) g_atoms_image.fixed[i] = *kFixedAtoms[i];
}

void restore_atoms_image() {
  std::copy(std::begin(g_atoms_image.buckets), std::end(g_atoms_image.buckets), g_atom_table);
  for (std::size_t i = 0; i < std::size(kFixedAtoms); ++i) *kFixedAtoms[i] = g_atoms_image.fixed[i];
}

}  // namespace

void keep_world_image() { g_keep_world = true; }

void make_world(int heap_percent, int alpha_percent, int block_limit) {
  if (restore_memory_image(heap_percent, alpha_percent, block_limit)) {
    restore_atoms_image();
    return;
  }
  size_memory(heap_percent, alpha_percent, block_limit);
  clear_atom_table();
  init_builtins();
  if (g_keep_world) {
    save_world_image(heap_percent, alpha_percent, block_limit);
    g_keep_world = false;
  }
}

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
  for (Value* fixed : kFixedAtoms) *fixed = kEmpty;
  release_memory();

  reset_gensym_counter();
  reset_random_seed();
  g_trace_depth = 0;
  if (current_video_mode != 2) display_set_mode(2);
  current_video_mode = 2;
  break_counter = 0;
  g_last_transfer_was_break = false;
  g_exit_hooks = ExitHooks{};
}

}  // namespace lisp
