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
#include "memory/control.h"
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

// The files being read and evaluated, outermost first (a command-line file, then the loads
// within it), each with the line where its current top-level form starts, so that an error can
// say where it happened.
struct FileFrame {
  int stream;
  std::string path;
  long form_line;
};
FileFrame g_files[kStreamTableSize + 1];
int g_file_depth = 0;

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
    note_form_start(s);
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
  std::fprintf(message_file(), "--- loading [%s] ---\n", path.c_str());
  skip_script_line(s);
  begin_file(s, path.c_str());
  evaluate_stream(s);
  end_file();
  close_stream(s);
  --g_load_depth;
  return 1;
}

void close_abandoned_loads() {
  while (g_load_depth > 0) close_stream(g_load_streams[--g_load_depth]);
  g_file_depth = 0;
}

void begin_file(int stream, const char* path) {
  if (g_file_depth < kStreamTableSize + 1) g_files[g_file_depth] = {stream, path, stream_line(stream)};
  ++g_file_depth;
}

void end_file() {
  if (g_file_depth > 0) --g_file_depth;
}

void note_form_start(int stream) {
  if (g_file_depth == 0 || g_file_depth > kStreamTableSize + 1) return;
  FileFrame& f = g_files[g_file_depth - 1];
  if (f.stream != stream) return;
  // The token just read has been taken off the stream; a name between bars may hold newlines.
  long line = stream_line(stream);
  for (const char* p = token_text; *p; ++p)
    if (*p == '\n') --line;
  f.form_line = line;
}

void report_error_location() {
  // Standard output first, so that where both reach one terminal the lines come in order.
  std::fflush(stdout);
  int depth = g_file_depth < kStreamTableSize + 1 ? g_file_depth : kStreamTableSize + 1;
  for (int i = depth - 1; i >= 0; --i)
    std::fprintf(stderr, "%s:%ld: error in the form that starts here\n", g_files[i].path.c_str(),
                 g_files[i].form_line);
  std::fflush(stderr);
}

// (load name)
Value builtin_load(Value args) {
  Value file = atom_arg(one_arg(args, "load"), "load");
  // The name is copied: evaluating the file creates atoms, which can move print names.
  std::string name(print_name(file));
  return load_file(name.c_str()) ? g_t : g_nil;
}

}  // namespace lisp
