// Loading files. Each load in progress has its stream on a small stack, so that the recovery
// after an error can close the streams of the loads it abandoned; a load that reaches the end
// of its file closes its own stream and pops it.
#include "toplevel/load.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "atoms/atoms.h"
#include "builtins/args.h"
#include "eval/eval.h"
#include "memory/roots.h"
#include "reader/lexer.h"
#include "reader/parser.h"
#include "reader/streams.h"
#include "toplevel/startup.h"

namespace lisp {

namespace {

constexpr std::size_t kMaxPathLength = 255;

// The directories of the library of lisp86 code (lib/ in the sources), both set by the build:
// where it is installed, and the build tree, which holds a copy beside the binary.
#ifndef LISP86_INSTALLED_LIB
#define LISP86_INSTALLED_LIB ""
#endif
#ifndef LISP86_BUILD_DIR
#define LISP86_BUILD_DIR ""
#endif

// True when the running program lies inside the build tree it was built in: that tree's
// library then belongs to it, and an installed one may be older.
bool running_in_build_tree() {
  static const bool inside = [] {
    std::error_code ec;
    if (*LISP86_BUILD_DIR == '\0') return false;
    std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return false;
    std::filesystem::path tree = std::filesystem::canonical(LISP86_BUILD_DIR, ec);
    if (ec) return false;
    auto [t, e] = std::mismatch(tree.begin(), tree.end(), exe.begin(), exe.end());
    return t == tree.end() && e != exe.end();
  }();
  return inside;
}

// The library directories to search after LISP%LIB, in order.
const std::vector<std::string>& library_dirs() {
  static const std::vector<std::string> dirs = [] {
    std::vector<std::string> found;
    if (running_in_build_tree()) found.push_back(std::string(LISP86_BUILD_DIR) + "/lib");
    if (*LISP86_INSTALLED_LIB != '\0') found.emplace_back(LISP86_INSTALLED_LIB);
    return found;
  }();
  return dirs;
}

bool is_regular_file(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// Loads nest at most as deep as there are stream table entries.
int g_load_streams[kStreamTableSize];
int g_load_depth = 0;

// Opens the first candidate that exists, for reading; path receives its name.
int open_candidate(const char* name, std::string& path) {
  std::vector<std::string> candidates = {name, std::string(name) + ".l"};
  if (const char* lib = env_lookup_setting("LISP%LIB")) {
    // The library directory with the backslash separator first, then the separator of the
    // platform the interpreter runs on.
    std::string dir(lib);
    for (const char* sep : {"\\", "/"}) {
      candidates.push_back(dir + sep + name);
      candidates.push_back(dir + sep + name + ".l");
    }
  }
  // Then lisp86's own library; only a regular file there counts, not a directory.
  std::size_t own = candidates.size();
  for (const std::string& dir : library_dirs()) {
    candidates.push_back(dir + "/" + name);
    candidates.push_back(dir + "/" + name + ".l");
  }
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (candidates[i].size() > kMaxPathLength) continue;
    if (i >= own && !is_regular_file(candidates[i])) continue;
    int s = open_stream(candidates[i].c_str(), "r");
    if (s >= 0) {
      path = candidates[i];
      return s;
    }
  }
  return -1;
}

// Reads and evaluates every expression of the stream, dropping the values.
void evaluate_stream(int s) {
  Value expression = kEmpty;
  Root r_expr(expression);
  for (;;) {
    current_token = next_token(s, token_text);
    if (current_token == TokenEnd) return;
    expression = (current_token == TokenAtom || current_token == TokenNumber) ? token_value()
                                                                              : read_datum(s);
    eval(expression);
  }
}

}  // namespace

int load_file(const char* name) {
  std::string path;
  int s = open_candidate(name, path);
  if (s < 0) return 0;
  g_load_streams[g_load_depth++] = s;
  std::printf("--- loading [%s] ---\n", path.c_str());
  evaluate_stream(s);
  close_stream(s);
  --g_load_depth;
  return 1;
}

void close_abandoned_loads() {
  while (g_load_depth > 0) close_stream(g_load_streams[--g_load_depth]);
}

// (load name)
Value builtin_load(Value args) {
  Value file = atom_arg(one_arg(args, "load"), "load");
  // The name is copied: evaluating the file creates atoms, which can move print names.
  std::string name(print_name(file));
  return load_file(name.c_str()) ? g_t : g_nil;
}

}  // namespace lisp
