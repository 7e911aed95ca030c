// Micro-benchmarks of the interpreter's inner parts (Google Benchmark): cell allocation, a full
// collection, the lexer, the atom table and the dispatch of eval, all in one default-sized world.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "atoms/atoms.h"
#include "atoms/registry.h"
#include "builtins/numbers.h"
#include "eval/eval.h"
#include "memory/collector.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "memory/roots.h"
#include "reader/lexer.h"
#include "reader/parser.h"
#include "reader/streams.h"

namespace {

using lisp::Value;

// A file in the temporary directory, removed at the end of the benchmark that made it.
class TempText {
 public:
  explicit TempText(const std::string& text)
      : path_((std::filesystem::temp_directory_path() /
               ("lisp86-micro-" + std::to_string(::getpid()) + "-" + std::to_string(++serial_)))
                  .string()) {
    std::ofstream(path_, std::ios::binary) << text;
  }
  ~TempText() {
    std::error_code ec;
    std::filesystem::remove(path_, ec);
  }
  TempText(const TempText&) = delete;
  TempText& operator=(const TempText&) = delete;
  const char* path() const { return path_.c_str(); }

 private:
  static inline int serial_ = 0;
  std::string path_;
};

// Reads and evaluates every expression of a source text; returns the last value.
Value eval_text(const std::string& text) {
  TempText file(text);
  int s = lisp::open_stream(file.path(), "r");
  lisp::reset_reader();
  Value last = lisp::kEmpty;
  lisp::Root keep(last);
  for (;;) {
    Value form = lisp::read_expression(s);
    if (lisp::current_token == lisp::TokenEnd) break;
    lisp::Root hold(form);
    last = lisp::eval(form);
  }
  lisp::close_stream(s);
  return last;
}

// Reads the first expression of a source text, unevaluated.
Value read_text(const std::string& text) {
  TempText file(text);
  int s = lisp::open_stream(file.path(), "r");
  lisp::reset_reader();
  Value form = lisp::read_expression(s);
  lisp::close_stream(s);
  return form;
}

// Runs body, turning a Lisp error into a benchmark error instead of an escaping exception.
template <class Body>
void guarded(benchmark::State& state, Body body) {
  try {
    body();
  } catch (const lisp::TopLevelTransfer&) {
    lisp::mark_reset();
    state.SkipWithError("a Lisp error returned to the top level");
  } catch (const lisp::ProgramExit&) {
    state.SkipWithError("the program ended");
  }
}

// A list of n fresh cells kept alive by the caller's registration.
Value make_live_list(Value& head, int n) {
  head = lisp::kEmpty;
  for (int i = 0; i < n; ++i) {
    Value c = lisp::alloc_cell(lisp::TagList);
    lisp::set_cdr(c, head);
    head = c;
  }
  return head;
}

// alloc_cell while free cells remain: taking the next one alone. When cons space runs out the
// clock stops while a collection hands it back.
void BM_AllocCell(benchmark::State& state) {
  lisp::collect_now();
  for (auto _ : state) {
    if (lisp::g_cons_cursor >= lisp::g_cons_end) {
      state.PauseTiming();
      lisp::collect_now();
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(lisp::alloc_cell(lisp::TagList));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AllocCell);

// make_float, the allocation behind every arithmetic result, with its collections included.
void BM_MakeFloatWithCollections(benchmark::State& state) {
  double x = 0;
  for (auto _ : state) benchmark::DoNotOptimize(lisp::make_float(x += 1));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MakeFloatWithCollections);

// A full collection of the default-sized heap with the given number of live cells.
void BM_FullCollection(benchmark::State& state) {
  Value live = lisp::kEmpty;
  lisp::Root keep(live);
  lisp::collect_now();
  make_live_list(live, static_cast<int>(state.range(0)));
  for (auto _ : state) lisp::collect_now();
  state.counters["cells"] = static_cast<double>(lisp::g_stats.cells_total);
}
BENCHMARK(BM_FullCollection)->Arg(0)->Arg(4000)->Arg(30000)->Unit(benchmark::kMicrosecond);

// The lexer over a long program text, token by token.
void BM_Lexer(benchmark::State& state) {
  std::string unit =
      "(defun deriv (a)\n"
      "  (cond ((atom a) (cond ((eq a 'x) 1) (t 0)))  ; a comment\n"
      "        ((eq (car a) '+) (cons '+ (mapcar 'deriv (cdr a))))\n"
      "        (t (list '- 12.5 -3 |bar name| [x (y z]))))\n";
  std::string text;
  while (text.size() < 200000) text += unit;
  TempText file(text);
  long tokens = 0;
  guarded(state, [&] {
    for (auto _ : state) {
      int s = lisp::open_stream(file.path(), "r");
      lisp::reset_reader();
      while (lisp::next_token(s, lisp::token_text) != lisp::TokenEnd) ++tokens;
      lisp::close_stream(s);
    }
  });
  state.SetBytesProcessed(state.iterations() * static_cast<long>(text.size()));
  state.counters["tokens"] = benchmark::Counter(static_cast<double>(tokens),
                                                benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Lexer)->Unit(benchmark::kMillisecond);

std::vector<std::string> some_names() {
  std::vector<std::string> names;
  for (int i = 0; i < 200; ++i) names.push_back("name" + std::to_string(i * 7919 % 1000));
  return names;
}

// intern of names already in the table.
void BM_InternExisting(benchmark::State& state) {
  auto names = some_names();
  for (const auto& n : names) lisp::intern(n.c_str());
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lisp::intern(names[i].c_str()));
    if (++i == names.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InternExisting);

// lookup_atom of names that are present and of names that are not.
void BM_LookupAtom(benchmark::State& state) {
  auto names = some_names();
  bool present = state.range(0) != 0;
  if (present) {
    for (const auto& n : names) lisp::intern(n.c_str());
  } else {
    for (auto& n : names) n = "absent-" + n;
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lisp::lookup_atom(names[i].c_str()));
    if (++i == names.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LookupAtom)->Arg(1)->Arg(0);

// eval of one form, repeated; its garbage and the collections it causes are included.
void eval_repeatedly(benchmark::State& state, const std::string& definitions,
                     const std::string& expression) {
  guarded(state, [&] {
    if (!definitions.empty()) eval_text(definitions);
    Value form = read_text(expression);
    lisp::Root keep(form);
    for (auto _ : state) benchmark::DoNotOptimize(lisp::eval(form));
  });
  state.SetItemsProcessed(state.iterations());
}

void BM_EvalVariable(benchmark::State& state) { eval_repeatedly(state, "(setq v 5)", "v"); }
BENCHMARK(BM_EvalVariable);

void BM_EvalAdd(benchmark::State& state) { eval_repeatedly(state, "", "(+ 1 2)"); }
BENCHMARK(BM_EvalAdd);

void BM_EvalCar(benchmark::State& state) { eval_repeatedly(state, "", "(car '(a b))"); }
BENCHMARK(BM_EvalCar);

void BM_EvalCond(benchmark::State& state) {
  eval_repeatedly(state, "(setq v 5)", "(cond ((null v) 1) ((eq v 3) 2) (t v))");
}
BENCHMARK(BM_EvalCond);

void BM_EvalUserCall(benchmark::State& state) {
  eval_repeatedly(state, "(defun id (x) x)", "(id 1)");
}
BENCHMARK(BM_EvalUserCall);

void BM_EvalUserCall3(benchmark::State& state) {
  eval_repeatedly(state, "(defun third-of (x y z) z)", "(third-of 1 2 3)");
}
BENCHMARK(BM_EvalUserCall3);

void BM_EvalProgLoop(benchmark::State& state) {
  eval_repeatedly(state,
                  "(defun count-down (n) (prog () loop (cond ((= n 0) (return n)))"
                  " (setq n (- n 1)) (go loop)))",
                  "(count-down 100)");
}
BENCHMARK(BM_EvalProgLoop)->Unit(benchmark::kMicrosecond);

void BM_EvalMapcar(benchmark::State& state) {
  eval_repeatedly(state, "(setq l '(a b c d e f g h i j))", "(mapcar 'car (mapcar 'list l))");
}
BENCHMARK(BM_EvalMapcar)->Unit(benchmark::kMicrosecond);

// A whole small program: (tak 18 12 6), 63609 calls.
void BM_EvalTak(benchmark::State& state) {
  eval_repeatedly(state,
                  "(defun tak (x y z) (cond ((not (< y x)) z)"
                  " (t (tak (tak (- x 1) y z) (tak (- y 1) z x) (tak (- z 1) x y)))))",
                  "(tak 18 12 6)");
}
BENCHMARK(BM_EvalTak)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // The default world of the interpreter: 50 blocks, 15% heap, 25% alpha. Sizing prints the
  // start-up lines, which stay ahead of the report.
  try {
    lisp::size_memory(15, 25, lisp::kDefaultBlockLimit);
    lisp::clear_atom_table();
    lisp::init_builtins();
    std::fputs("\n", stdout);
    std::fflush(stdout);
    benchmark::RunSpecifiedBenchmarks();
  } catch (const lisp::ProgramExit& e) {
    return e.status;
  }
  benchmark::Shutdown();
  lisp::mark_reset();
  lisp::clear_atom_table();
  lisp::release_memory();
  return 0;
}
