// The table of built-in functions, in registration order: {name, kind, function}.
#include "atoms/registry.h"
#include "builtins/lists.h"
#include "builtins/system.h"
#include "eval/errors.h"

namespace lisp {

const BuiltinEntry kBuiltinTable[] = {
    {"memstat", FnBuiltin, builtin_memstat},
    {"quote", FnBuiltinNoEval, builtin_quote},
    {"gc", FnBuiltin, builtin_gc},
    {"trace", FnBuiltinNoEval, builtin_trace},
    {"untrace", FnBuiltinNoEval, builtin_untrace},
    {"showstack", FnBuiltin, builtin_showstack},
};

const int kBuiltinCount = sizeof(kBuiltinTable) / sizeof(kBuiltinTable[0]);

}  // namespace lisp
