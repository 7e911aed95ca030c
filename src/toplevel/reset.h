// Puts every piece of the interpreter's global state back as it is before a first run, so that
// one process can run many whole sessions one after another (the fuzz targets do).
#pragma once

namespace lisp {

// Frees the memory regions and forgets everything that referred into them: the root stacks,
// the atom table, the reader's bracket counts and token, open files, pushback slots and
// console input, loads in progress, the gensym counter, the random seed, the trace depth, the
// video mode, the break counter and the start-up options. The next run sizes memory afresh,
// unless a world image is kept: then the arena stays and is put back as the image holds it.
void reset_interpreter_state();

// Start-up's sizing of memory and building of the Lisp world (the fixed atoms and the
// built-ins). When a world image is kept for the same settings, it puts that image back instead,
// printing what the sizing prints; the world is then the same to the last byte and counter.
void make_world(int heap_percent, int alpha_percent, int block_limit);

// From now on the next world that make_world builds is kept as an image for every run after it
// in this process (the fuzz targets run many sessions, and this spares each the sizing and the
// registration of the built-ins).
void keep_world_image();

}  // namespace lisp
