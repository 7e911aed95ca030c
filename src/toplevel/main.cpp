// The program's entry point: runs the interpreter and returns the status it ends with.
#include "memory/control.h"
#include "toplevel/startup.h"

int main(int argc, char** argv) {
  lisp::open_missing_standard_descriptors();
  try {
    lisp::run_lisp(argc, argv);
  } catch (const lisp::ProgramExit& exit) {
    return exit.status;
  }
}
