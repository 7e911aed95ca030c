// Port built-ins. A port cell holds a handle to one opening of a stream and the atom naming
// its file; once the stream is closed the handle no longer resolves, so a closed port can
// never reach the stream (or a later file that reuses its table entry). An unreachable port
// keeps its stream open.
#include "builtins/ports.h"

#include "atoms/atoms.h"
#include "builtins/args.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "reader/parser.h"
#include "reader/printer.h"
#include "reader/streams.h"

namespace lisp {

namespace {

// The stream of a port argument that is still open; anything else fails naming the built-in.
int open_port_stream(Value port, const char* name) {
  if (!is_port(port)) builtin_error(name);
  int s = stream_of_handle(port_at(port)->stream);
  if (s < 0) builtin_error(name);
  return s;
}

// The end-of-file value of (read port [eof]) and (readc port [eof]).
Value eof_value(Value args) { return is_list_cell(cdr(args)) ? car(cdr(args)) : g_nil; }

Value character_atom(int c) {
  char name[2] = {static_cast<char>(c), '\0'};
  return intern(name);
}

Value print_with(Value args, bool escape, const char* name) {
  if (!is_list_cell(args)) builtin_error(name);
  int s = kStdout;
  if (is_list_cell(cdr(args))) s = open_port_stream(car(cdr(args)), name);
  print_value(s, car(args), escape, kEmpty);
  if (s == kStdout) check_standard_output();
  return car(args);
}

}  // namespace

// (fileopen name mode)
Value builtin_fileopen(Value args) {
  Value a[2];
  leading_args(args, 2, a, "fileopen");
  Value file = atom_arg(a[0], "fileopen");
  atom_arg(a[1], "fileopen");
  int s = open_stream(print_name(file), print_name(a[1]));
  if (s < 0) return g_nil;
  Root r_file(file);
  Value port = alloc_cell(TagPort);
  port_at(port)->stream = stream_handle(s);
  port_at(port)->file_name = file;
  return port;
}

// (close port)
Value builtin_close(Value args) {
  if (!is_list_cell(args) || !is_port(car(args))) builtin_error("close");
  // Closing a port a second time leaves everything as it is.
  int s = stream_of_handle(port_at(car(args))->stream);
  if (s >= 0) close_stream(s);
  return g_t;
}

// (read [port [eof]])
Value builtin_read(Value args) {
  if (!is_list_cell(args)) return read_expression(kStdin);
  int s = open_port_stream(car(args), "read");
  Root r_args(args);
  Value r = read_expression(s);
  return r == kEmpty ? eof_value(args) : r;
}

// (readc [port [eof]])
// Only the end of the stream is end of file: a byte 255 is the character 255. The mark that
// read leaves in the pushback slot at the end of the input (a blank, or the end-of-file code)
// is taken as the end too, since it is no character of the input.
Value builtin_readc(Value args) {
  if (!is_list_cell(args)) {
    int c = read_input_char(kStdin);
    return c < 0 ? g_nil : character_atom(c);
  }
  int s = open_port_stream(car(args), "readc");
  int c = read_input_char(s);
  return c < 0 ? eof_value(args) : character_atom(c);
}

// (print value [port])
Value builtin_print(Value args) { return print_with(args, true, "print"); }

// (patom value [port])
Value builtin_patom(Value args) { return print_with(args, false, "patom"); }

}  // namespace lisp
