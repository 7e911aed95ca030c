// The recursive-descent reader: tokens become atoms, float cells and list structure.
#pragma once

#include "memory/value.h"

namespace lisp {

Value read_expression(int stream);
Value read_datum(int stream);
Value read_list_tail(int stream, int position);
Value token_value();
double parse_number(const char* text);
[[noreturn]] void fail_syntax(const char* message);

}  // namespace lisp
