// What the fuzz targets share: quieting the interpreter's standard output, and the one way a
// target reports a broken property (a message on standard error, then abort, which libFuzzer
// records as a crash with its input).
#pragma once

#include <cstdio>
#include <cstdlib>

namespace lisp::fuzz {

// Sends standard output to /dev/null unless LISP86_FUZZ_STDOUT is set, so that a crash can be
// replayed with the interpreter's output in view.
inline void quiet_standard_output() {
  if (std::getenv("LISP86_FUZZ_STDOUT") == nullptr && std::freopen("/dev/null", "w", stdout) == nullptr)
    std::abort();
}

[[noreturn]] inline void broken(const char* what) {
  std::fflush(stdout);
  std::fprintf(stderr, "lisp86 fuzz: %s\n", what);
  std::abort();
}

}  // namespace lisp::fuzz
