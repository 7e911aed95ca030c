// The table of built-in functions, in registration order: {name, kind, function}.
#include "atoms/registry.h"
#include "builtins/arith.h"
#include "builtins/atomtable.h"
#include "builtins/characters.h"
#include "builtins/lists.h"
#include "builtins/mathfns.h"
#include "builtins/ports.h"
#include "builtins/properties.h"
#include "builtins/system.h"
#include "eval/forms.h"
#include "eval/errors.h"
#include "screen/screen.h"
#include "toplevel/load.h"

namespace lisp {

// Ties each Lisp name to the C++ function that runs it and to the way its arguments arrive. For an
// FnBuiltin row the evaluator first builds a new list of evaluated arguments; for an
// FnBuiltinNoEval row the function gets the rest of the call form as written and evaluates what it
// needs itself. So def and putd share one implementation and differ in kind alone, and setq can
// take a bare name where set takes an evaluated one. Because and and or are FnBuiltin, their
// arguments have all been evaluated before either looks at the first. Changing a row's kind
// therefore changes what its function receives.
const BuiltinEntry kBuiltinTable[] = {
    {"memstat", FnBuiltin, builtin_memstat},
    {"quote", FnBuiltinNoEval, builtin_quote},
    {"car", FnBuiltin, builtin_car},
    {"cdr", FnBuiltin, builtin_cdr},
    {"cons", FnBuiltin, builtin_cons},
    {"atom", FnBuiltin, builtin_atom},
    {"eq", FnBuiltin, builtin_eq},
    {"null", FnBuiltin, builtin_null},
    {"putprop", FnBuiltin, builtin_putprop},
    {"get", FnBuiltin, builtin_get},
    {"def", FnBuiltinNoEval, builtin_def},
    {"cond", FnBuiltinNoEval, builtin_cond},
    {"assoc", FnBuiltin, builtin_assoc},
    {"pairlis", FnBuiltin, builtin_pairlis},
    {"+", FnBuiltin, builtin_plus},
    {"-", FnBuiltin, builtin_minus},
    {"*", FnBuiltin, builtin_times},
    {"/", FnBuiltin, builtin_quotient},
    {"=", FnBuiltin, builtin_numeq},
    {"<", FnBuiltin, builtin_lessp},
    {">", FnBuiltin, builtin_greaterp},
    {"mod", FnBuiltin, builtin_mod},
    {"max", FnBuiltin, builtin_max},
    {"min", FnBuiltin, builtin_min},
    {"prog", FnBuiltinNoEval, builtin_prog},
    {"set", FnBuiltin, builtin_set},
    {"return", FnBuiltin, builtin_return},
    {"go", FnBuiltin, builtin_go},
    {"reverse", FnBuiltin, builtin_reverse},
    {"append", FnBuiltin, builtin_append},
    {"explode", FnBuiltin, builtin_explode},
    {"implode", FnBuiltin, builtin_implode},
    {"exploden", FnBuiltin, builtin_exploden},
    {"list", FnBuiltin, builtin_list},
    {"ascii", FnBuiltin, builtin_ascii},
    {"print", FnBuiltin, builtin_print},
    {"patom", FnBuiltin, builtin_patom},
    {"readc", FnBuiltin, builtin_readc},
    {"read", FnBuiltin, builtin_read},
    {"eval", FnBuiltin, builtin_eval},
    {"apply", FnBuiltin, builtin_apply},
    {"mapcar", FnBuiltin, builtin_mapcar},
    {"nth", FnBuiltin, builtin_nth},
    {"not", FnBuiltin, builtin_not},
    {"length", FnBuiltin, builtin_length},
    {"fileopen", FnBuiltin, builtin_fileopen},
    {"close", FnBuiltin, builtin_close},
    {"and", FnBuiltin, builtin_and},
    {"or", FnBuiltin, builtin_or},
    {"exit", FnBuiltin, builtin_exit},
    {"setq", FnBuiltinNoEval, builtin_setq},
    {"plist", FnBuiltin, builtin_plist},
    {"gc", FnBuiltin, builtin_gc},
    {"getenv", FnBuiltin, builtin_getenv},
    {"defun", FnBuiltinNoEval, builtin_defun},
    {"putd", FnBuiltin, builtin_putd},
    {"getd", FnBuiltin, builtin_getd},
    {"oblist", FnBuiltin, builtin_oblist},
    {"hashtabstat", FnBuiltin, builtin_hashtabstat},
    {"equal", FnBuiltin, builtin_equal},
    {"alphalessp", FnBuiltin, builtin_alphalessp},
    {"nthchar", FnBuiltin, builtin_nthchar},
    {"boundp", FnBuiltin, builtin_boundp},
    {"gensym", FnBuiltin, builtin_gensym},
    {"listp", FnBuiltin, builtin_listp},
    {"floatp", FnBuiltin, builtin_floatp},
    {"portp", FnBuiltin, builtin_portp},
    {"type", FnBuiltin, builtin_type},
    {"load", FnBuiltin, builtin_load},
    {"setplist", FnBuiltin, builtin_setplist},
    {"remprop", FnBuiltin, builtin_remprop},
    {"abs", FnBuiltin, builtin_abs},
    {"acos", FnBuiltin, builtin_acos},
    {"asin", FnBuiltin, builtin_asin},
    {"atan", FnBuiltin, builtin_atan},
    {"cos", FnBuiltin, builtin_cos},
    {"exp", FnBuiltin, builtin_exp},
    {"expt", FnBuiltin, builtin_expt},
    {"fact", FnBuiltin, builtin_fact},
    {"log", FnBuiltin, builtin_log},
    {"log10", FnBuiltin, builtin_log10},
    {"sin", FnBuiltin, builtin_sin},
    {"sqrt", FnBuiltin, builtin_sqrt},
    {"random", FnBuiltin, builtin_random},
    {"trace", FnBuiltinNoEval, builtin_trace},
    {"untrace", FnBuiltinNoEval, builtin_untrace},
    {"macroexpand", FnBuiltin, builtin_macroexpand},
    {"showstack", FnBuiltin, builtin_showstack},
    {"#scrmde#", FnBuiltin, builtin_scrmde},
    {"#scrscp#", FnBuiltin, builtin_scrscp},
    {"#scrsct#", FnBuiltin, builtin_scrsct},
    {"#scrsap#", FnBuiltin, builtin_scrsap},
    {"#scrwdot#", FnBuiltin, builtin_scrwdot},
    {"#scrline#", FnBuiltin, builtin_scrline},
};

// The bytes of the whole array divided by the bytes of one row give the number of rows, so the
// count follows the table without an edit here. This works only where the array's full definition
// is visible, as it is at this point; sizeof on a pointer to the rows would give the pointer's
// size instead.
const int kBuiltinCount = sizeof(kBuiltinTable) / sizeof(kBuiltinTable[0]);
// Checked while compiling, so a row lost or added by accident stops the build: dropping one makes
// the quotient 93 and the test fails. A deliberate change to the table has to change this number
// too. Only the count is compared; swapped rows, a repeated name or a wrong kind still give 94.
static_assert(sizeof(kBuiltinTable) / sizeof(kBuiltinTable[0]) == 94, "the system has 94 built-ins");

}  // namespace lisp
