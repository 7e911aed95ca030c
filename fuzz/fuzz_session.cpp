// Fuzz target for whole sessions: each input is what the user types at the console, one line
// at a time, and a complete run of the interpreter (start-up, both console levels, the end of
// the program) happens on it. exit, the end of input and the fatal memory conditions all end
// the run as a ProgramExit, after which every piece of global state is reset for the next.
//
// Each run sees an environment of its own that holds only the settings below, and starts from
// an image of the world that the first run built: the reset after a run puts back just the
// memory the run wrote, and checks that the image is then whole again.
//
// Two things keep a run short and harmless. A timer on the process's own CPU time presses the
// break key every few milliseconds, so an endless loop is interrupted like one at the console
// (a loop that does not stop then is a fault, and libFuzzer reports it as a timeout); after a
// few presses the console has nothing more to type, so that an input of many endless loops
// does not cost a few milliseconds for each of them. And
// every file the interpreter opens must be named without a slash, and is opened in a scratch
// directory made for the campaign.
#include <dirent.h>
#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "memory/control.h"
#include "memory/memory.h"
#include "reader/streams.h"
#include "toplevel/reset.h"
#include "toplevel/startup.h"

namespace lisp::fuzz {

namespace {

std::string g_scratch;

}  // namespace

}  // namespace lisp::fuzz

extern "C" std::FILE* __real_fopen(const char* path, const char* mode);

// Every fopen of the program comes here (the link wraps them all, libFuzzer's own included).
// The interpreter opens files only with the modes its stream table takes, r, w or a with an
// optional +; such an open may only name a file without a slash, which is opened in the
// scratch directory. Other modes ("wb" for the corpus and crash files) pass through.
extern "C" std::FILE* __wrap_fopen(const char* path, const char* mode) {
  using lisp::fuzz::g_scratch;
  bool stream_mode = (mode[0] == 'r' || mode[0] == 'w' || mode[0] == 'a') &&
                     (mode[1] == '\0' || (mode[1] == '+' && mode[2] == '\0'));
  if (!stream_mode) return __real_fopen(path, mode);
  if (g_scratch.empty() || std::strchr(path, '/') != nullptr || std::strcmp(path, "..") == 0) {
    errno = EACCES;
    return nullptr;
  }
  return __real_fopen((g_scratch + "/" + path).c_str(), mode);
}

// The interpreter opens its files by name through one function; here it may only name a file
// without a slash, which is opened in the scratch directory.
int open_in_scratch(const char* path, int flags, int permissions) {
  using lisp::fuzz::g_scratch;
  if (g_scratch.empty() || std::strchr(path, '/') != nullptr || std::strcmp(path, "..") == 0) {
    errno = EACCES;
    return -1;
  }
  return ::open((g_scratch + "/" + path).c_str(), flags, static_cast<mode_t>(permissions));
}

namespace lisp::fuzz {

namespace {

constexpr long kBreakIntervalMicroseconds = 5000;

// The environment of every run: no line editor, no window, no picture, no library directory,
// the default percentages and LISP_BLOCKS blocks (10 unless the campaign sets it). A run thus
// does not depend on the environment the campaign started in, and looking up a setting that is
// absent, which reads the whole environment, stays cheap.
std::string g_blocks_setting;
std::vector<char*> g_run_environment;

void make_run_environment() {
  const char* blocks = std::getenv("LISP_BLOCKS");
  g_blocks_setting = std::string("LISP_BLOCKS=") + (blocks != nullptr ? blocks : "10");
  static char edit[] = "LISP_EDIT=0";
  static char window[] = "LISP_WINDOW=0";
  g_run_environment = {edit, window, g_blocks_setting.data(), nullptr};
}

const std::uint8_t* g_input = nullptr;
std::size_t g_input_size = 0;
std::size_t g_input_pos = 0;

// Presses of the break key in this run; once there have been this many, the input ends.
constexpr int kPressesBeforeTheEnd = 4;
volatile std::sig_atomic_t g_presses = 0;

// The console source: the next line of the input, line feed included.
long next_console_line(char* buffer, long size) {
  if (g_presses >= kPressesBeforeTheEnd) return 0;
  std::size_t n = 0;
  while (g_input_pos + n < g_input_size && static_cast<long>(n) < size) {
    if (g_input[g_input_pos + n++] == '\n') break;
  }
  std::memcpy(buffer, g_input + g_input_pos, n);
  g_input_pos += n;
  return static_cast<long>(n);
}

extern "C" void press_break(int) {
  break_counter = break_counter + 1;
  g_presses = g_presses + 1;
}

void set_break_timer(long microseconds) {
  itimerval t{};
  t.it_interval.tv_usec = microseconds;
  t.it_value.tv_usec = microseconds;
  if (setitimer(ITIMER_VIRTUAL, &t, nullptr) != 0) broken("cannot set the break timer");
}

void remove_scratch() {
  if (g_scratch.empty()) return;
  if (DIR* dir = opendir(g_scratch.c_str())) {
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
        unlink((g_scratch + "/" + e->d_name).c_str());
    }
    closedir(dir);
  }
  rmdir(g_scratch.c_str());
}

void enter_scratch_directory() {
  char name[] = "/tmp/lisp86-fuzz-XXXXXX";
  if (mkdtemp(name) == nullptr) broken("cannot make the scratch directory");
  g_scratch = name;
  set_file_opener(open_in_scratch);
  std::atexit(remove_scratch);
}

}  // namespace

}  // namespace lisp::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  using namespace lisp::fuzz;
  quiet_standard_output();
  enter_scratch_directory();
  make_run_environment();
  struct sigaction sa {};
  sa.sa_handler = press_break;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGVTALRM, &sa, nullptr);
  lisp::keep_world_image();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace lisp::fuzz;
  g_input = data;
  g_input_size = size;
  g_input_pos = 0;
  g_presses = 0;
  lisp::reset_interpreter_state();
  lisp::set_console_source(next_console_line);
  char program[] = "lisp86";
  char* argv[] = {program, nullptr};
  char** campaign_environment = environ;
  environ = g_run_environment.data();
  set_break_timer(kBreakIntervalMicroseconds);
  try {
    lisp::run_lisp(1, argv);
  } catch (const lisp::ProgramExit&) {
  }
  set_break_timer(0);
  environ = campaign_environment;
  lisp::reset_interpreter_state();
  lisp::set_console_source(nullptr);
  if (!lisp::memory_image_intact())
    broken("the reset after a run left memory unlike the image of the world");
  return 0;
}
