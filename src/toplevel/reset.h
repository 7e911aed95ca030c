// Puts every piece of the interpreter's global state back as it is before a first run, so that
// one process can run many whole sessions one after another (the fuzz targets do).
#pragma once

namespace lisp {

// Frees the memory regions and forgets everything that referred into them: the root stacks,
// the atom table, the reader's bracket counts and token, open files, pushback slots and
// console input, loads in progress, the gensym counter, the random seed, the trace depth, the
// video mode, the break counter and the start-up options. The next run sizes memory afresh.
void reset_interpreter_state();

}  // namespace lisp
