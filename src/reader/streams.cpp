// The stream table and the console input buffer. Entries 0-2 are the standard streams; the
// others hold files opened by fileopen, load and start-up. An entry's pushback slot is 0 when
// empty and is emptied whenever the entry's stream is closed. Every wait for a file (an open
// that waits for the other end of a FIFO, a read or write on a FIFO or device) can be stopped
// by the break key; waiting for the console cannot.
#include "reader/streams.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>

#include "memory/control.h"
#include "memory/memory.h"
#include "toplevel/repl.h"

namespace lisp {

namespace {

// A file that is not a regular file (a FIFO, a device, a socket) is read and written through
// this, on a non-blocking descriptor, so that each wait is one that a break ends.
struct WaitingFile {
  int fd = -1;
  bool interrupted = false;  // the last read gave up because of a break
};

struct StreamEntry {
  std::FILE* file = nullptr;
  WaitingFile* waiting = nullptr;  // set for files that are not regular files
  bool open = false;
};

// An entry's handles carry the generation of its opening in the bits above the entry number;
// generations run from 1 to kMaxGeneration, and 0 is never an opening's.
constexpr std::uint32_t kEntryBits = 5;
constexpr std::uint32_t kEntryMask = (1u << kEntryBits) - 1;
constexpr std::uint32_t kMaxGeneration = (1u << (32 - kEntryBits)) - 1;
static_assert(kStreamTableSize <= static_cast<int>(kEntryMask) + 1);

StreamEntry g_streams[kStreamTableSize];
std::uint8_t g_pushback[kStreamTableSize];
// The slot holds the mark the reader leaves at end of input (a blank, or the end-of-file code
// 255), which readc takes as end of input rather than as a character.
bool g_end_mark[kStreamTableSize];
std::uint32_t g_generation[kStreamTableSize];
// The line each file stream's next character is on, counting from 1; a newline given back to
// the pushback slot is taken off the count again.
long g_line[kStreamTableSize];

constexpr long kConsoleBufferSize = 4096;
char g_console_buffer[kConsoleBufferSize];
long g_console_pos = 0;
long g_console_len = 0;
// At end of console input every read gives the end until the console input is reset. On a
// terminal the end (Ctrl-D) lasts only until the next prompt, which waits for the user again;
// redirected input stays at its end.
bool g_console_eof = false;
bool g_console_eof_until_prompt = false;

// While it lives, the break signal interrupts system calls instead of letting them restart,
// so that an open() waiting for the other end of a FIFO returns when a break arrives.
class BreakStopsWaits {
 public:
  BreakStopsWaits() {
    if (sigaction(SIGINT, nullptr, &saved_) != 0 || (saved_.sa_flags & SA_SIGINFO) != 0) return;
    if (saved_.sa_handler == SIG_DFL || saved_.sa_handler == SIG_IGN) return;
    if ((saved_.sa_flags & SA_RESTART) == 0) return;
    struct sigaction interrupting = saved_;
    interrupting.sa_flags &= ~SA_RESTART;
    changed_ = sigaction(SIGINT, &interrupting, nullptr) == 0;
  }
  ~BreakStopsWaits() {
    if (changed_) sigaction(SIGINT, &saved_, nullptr);
  }
  BreakStopsWaits(const BreakStopsWaits&) = delete;
  BreakStopsWaits& operator=(const BreakStopsWaits&) = delete;

 private:
  struct sigaction saved_ {};
  bool changed_ = false;
};

// Waits for the console whatever signals arrive; a standard input left non-blocking by the
// parent is waited for, not taken as its end. In a console session a wait for console input
// is never interrupted: a break is counted and acts at the next evaluation step. In script
// mode standard input is the program's data, read as a file is, so a break stops the wait.
long read_standard_input(char* buffer, long size) {
  std::optional<BreakStopsWaits> breaks_stop_the_wait;
  if (g_script_mode) breaks_stop_the_wait.emplace();
  for (;;) {
    if (g_script_mode && break_counter != 0) report_interrupt();
    ssize_t n = ::read(0, buffer, static_cast<std::size_t>(size));
    if (n >= 0) return static_cast<long>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd p = {0, POLLIN, 0};
      ::poll(&p, 1, -1);
    } else if (errno != EINTR) {
      return 0;
    }
  }
}

ConsoleSource g_console_source = read_standard_input;
ConsoleWaitHook g_console_wait_hook = nullptr;

bool g_editor_prompts = false;
std::string g_editor_prompt;
bool g_editor_prompt_shown = false;

void init_standard_streams() {
  if (g_streams[kStdin].open) return;
  g_streams[kStdin] = {stdin, nullptr, true};
  g_streams[kStdout] = {stdout, nullptr, true};
  g_streams[kStderr] = {stderr, nullptr, true};
}

int console_getc() {
  if (g_console_pos < g_console_len) return static_cast<unsigned char>(g_console_buffer[g_console_pos++]);
  if (g_console_eof) return -1;
  std::fflush(stdout);
  check_standard_output();
  if (g_console_wait_hook != nullptr) g_console_wait_hook();
  long n = g_console_source(g_console_buffer, kConsoleBufferSize);
  if (n <= 0) {
    g_console_eof = true;
    g_console_eof_until_prompt = ::isatty(STDIN_FILENO) == 1;
    g_console_pos = g_console_len = 0;
    return -1;
  }
  g_console_len = n;
  g_console_pos = 1;
  return static_cast<unsigned char>(g_console_buffer[0]);
}

bool valid_mode(const char* mode) {
  if (mode[0] != 'r' && mode[0] != 'w' && mode[0] != 'a') return false;
  return mode[1] == '\0' || (mode[1] == '+' && mode[2] == '\0');
}

}  // namespace

namespace {

// The first free entry after the standard streams, or -1.
int free_entry() {
  init_standard_streams();
  for (int i = 3; i < kStreamTableSize; ++i)
    if (!g_streams[i].open) return i;
  return -1;
}

// Every port that names entry s is made to name no opening at all. Runs when the entry's
// generations start again from 1, so that a port left from an earlier round of generations
// can never reach a later opening. Free cells are rewritten too, which does no harm.
void forget_ports_of_entry(int s) {
  for (Value v = g_cons_start; v < g_cons_end; v += kCellSize)
    if (tag_of(v) == TagPort && (port_at(v)->stream & kEntryMask) == static_cast<std::uint32_t>(s))
      port_at(v)->stream = static_cast<std::uint32_t>(s);
}

int enter_stream(int s, std::FILE* f, WaitingFile* waiting = nullptr) {
  if (f == nullptr) return -1;
  if (++g_generation[s] > kMaxGeneration) {
    forget_ports_of_entry(s);
    g_generation[s] = 1;
  }
  g_streams[s] = {f, waiting, true};
  g_pushback[s] = 0;
  g_end_mark[s] = false;
  g_line[s] = 1;
  return s;
}

// Waits until fd is ready for events; false when a break is pending or arrives meanwhile.
// The break signal is blocked while the counter is tested and let through only inside the
// wait itself, so a break that comes just before the wait still ends it.
bool wait_for(int fd, short events) {
  sigset_t block, during;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  if (pthread_sigmask(SIG_BLOCK, &block, &during) != 0) return break_counter == 0;
  sigdelset(&during, SIGINT);
  bool ready = false;
  while (break_counter == 0) {
    pollfd p = {fd, events, 0};
    if (::ppoll(&p, 1, nullptr, &during) >= 0 || errno != EINTR) {
      ready = true;
      break;
    }
  }
  pthread_sigmask(SIG_UNBLOCK, &block, nullptr);
  return ready;
}

ssize_t waiting_read(void* cookie, char* buffer, std::size_t size) {
  WaitingFile* w = static_cast<WaitingFile*>(cookie);
  for (;;) {
    ssize_t n = ::read(w->fd, buffer, size);
    if (n >= 0) return n;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
    if (!wait_for(w->fd, POLLIN)) {
      w->interrupted = true;
      errno = EINTR;
      return -1;
    }
  }
}

// Stdio calls this until everything is written or it fails; a write stopped by a break fails.
ssize_t waiting_write(void* cookie, const char* buffer, std::size_t size) {
  WaitingFile* w = static_cast<WaitingFile*>(cookie);
  for (;;) {
    ssize_t n = ::write(w->fd, buffer, size);
    if (n > 0) return n;
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return -1;
    if (!wait_for(w->fd, POLLOUT)) {
      errno = EINTR;
      return -1;
    }
  }
}

int waiting_close(void* cookie) {
  WaitingFile* w = static_cast<WaitingFile*>(cookie);
  int r = ::close(w->fd);
  delete w;
  return r;
}

int open_flags(const char* mode) {
  int access = mode[1] == '+' ? O_RDWR : (mode[0] == 'r' ? O_RDONLY : O_WRONLY);
  if (mode[0] == 'w') return access | O_CREAT | O_TRUNC;
  if (mode[0] == 'a') return access | O_CREAT | O_APPEND;
  return access;
}

int open_by_name(const char* path, int flags, int permissions) {
  return ::open(path, flags, static_cast<mode_t>(permissions));
}

FileOpener g_file_opener = open_by_name;

// open() that a break can stop; a break before or during the wait is reported as an interrupt.
int open_descriptor(const char* name, int flags) {
  int fd = -1;
  bool interrupted = false;
  {
    BreakStopsWaits guard;
    for (;;) {
      interrupted = break_counter != 0;
      if (interrupted) break;
      fd = g_file_opener(name, flags, 0666);
      if (fd >= 0 || errno != EINTR) break;  // EINTR without a break: another signal
    }
  }
  if (interrupted) report_interrupt();
  return fd;
}

// A stream over an open descriptor: regular files through stdio as they are, other files
// through a WaitingFile; a directory is not a file and is refused.
std::FILE* stream_over(int fd, const char* mode, WaitingFile*& waiting) {
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return nullptr;
  if (S_ISREG(st.st_mode)) return ::fdopen(fd, mode);
  int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status | O_NONBLOCK) < 0) return nullptr;
  waiting = new WaitingFile{fd, false};
  std::FILE* f = ::fopencookie(waiting, mode, {waiting_read, waiting_write, nullptr, waiting_close});
  if (f == nullptr) {
    delete waiting;
    waiting = nullptr;
  }
  return f;
}

}  // namespace

void set_file_opener(FileOpener opener) { g_file_opener = opener != nullptr ? opener : open_by_name; }

int open_stream(const char* name, const char* mode) {
  init_standard_streams();
  if (!valid_mode(mode)) return -1;
  int s = free_entry();
  if (s < 0) return -1;
  int fd = open_descriptor(name, open_flags(mode));
  if (fd < 0) return -1;
  WaitingFile* waiting = nullptr;
  std::FILE* f = stream_over(fd, mode, waiting);
  if (f == nullptr) {
    ::close(fd);
    return -1;
  }
  return enter_stream(s, f, waiting);
}

int open_memory_stream(void* data, std::size_t size, const char* mode) {
  static char nothing[1];
  if (std::strcmp(mode, "r") != 0 && std::strcmp(mode, "w") != 0) return -1;
  int s = free_entry();
  if (s < 0) return -1;
  return enter_stream(s, ::fmemopen(data != nullptr ? data : nothing, size, mode));
}

void close_stream(int s) {
  g_pushback[s] = 0;
  g_end_mark[s] = false;
  if (s < 3 || !g_streams[s].open) return;
  std::fclose(g_streams[s].file);
  g_streams[s] = {};
}

bool stream_is_open(int s) {
  init_standard_streams();
  return s >= 0 && s < kStreamTableSize && g_streams[s].open;
}

std::FILE* stream_file(int s) {
  init_standard_streams();
  return g_streams[s].file;
}

std::uint32_t stream_handle(int s) {
  return (g_generation[s] << kEntryBits) | static_cast<std::uint32_t>(s);
}

int stream_of_handle(std::uint32_t handle) {
  int s = static_cast<int>(handle & kEntryMask);
  if (s < 3 || s >= kStreamTableSize || !stream_is_open(s)) return -1;
  return g_generation[s] == (handle >> kEntryBits) ? s : -1;
}

void set_stream_generations(std::uint32_t generation) {
  for (std::uint32_t& g : g_generation) g = generation;
}

void close_all_streams() {
  for (int i = 3; i < kStreamTableSize; ++i) close_stream(i);
  std::fflush(stdout);
}

void reset_streams() {
  close_all_streams();
  for (std::uint8_t& slot : g_pushback) slot = 0;
  for (bool& mark : g_end_mark) mark = false;
  set_stream_generations(0);
  reset_console_input();
  g_editor_prompts = false;
  g_editor_prompt.clear();
  g_editor_prompt_shown = false;
}

namespace {

// getc met end of file or an error: a read on a FIFO or device that a break stopped is
// reported as an interrupt, as the reader reports a break between two characters.
int stream_end(int s) {
  WaitingFile* w = g_streams[s].waiting;
  if (w != nullptr && w->interrupted) {
    w->interrupted = false;
    std::clearerr(g_streams[s].file);
    report_interrupt();
  }
  return -1;
}

// True once the stream has reported its end (and nothing has been read after it).
bool stream_at_end(int s) {
  if (s == kStdin) return g_console_eof;
  return g_streams[s].open && std::feof(g_streams[s].file);
}

}  // namespace

int read_char(int s) {
  if (g_pushback[s] != 0) {
    int c = g_pushback[s];
    g_pushback[s] = 0;
    g_end_mark[s] = false;
    if (c == '\n') ++g_line[s];
    return c;
  }
  if (s == kStdin) return console_getc();
  int c = std::getc(g_streams[s].file);
  if (c == '\n') ++g_line[s];
  return c >= 0 ? c : stream_end(s);
}

void unread_char(int c, int s) {
  g_pushback[s] = static_cast<std::uint8_t>(c);
  // The reader turns end of file into the code 255: that one stands for the end, while a
  // byte 255 read from the stream is a character.
  g_end_mark[s] = c == 255 && stream_at_end(s);
  if (c == '\n') --g_line[s];
}

long stream_line(int s) { return g_line[s]; }

void skip_script_line(int s) {
  std::FILE* f = g_streams[s].file;
  int c = std::getc(f);
  if (c != '#') {
    if (c != EOF) std::ungetc(c, f);
    return;
  }
  int d = std::getc(f);
  if (d != '!') {
    // Not a "#!" line: both characters are read again, the first from the pushback slot.
    if (d != EOF) std::ungetc(d, f);
    g_pushback[s] = '#';
    g_end_mark[s] = false;
    return;
  }
  do c = std::getc(f);
  while (c != '\n' && c != EOF);
  if (c == '\n') ++g_line[s];
}

void unread_end_blank(int s) {
  g_pushback[s] = ' ';
  g_end_mark[s] = true;
}

int read_input_char(int s) {
  if (g_end_mark[s] && g_pushback[s] != 0) {
    g_pushback[s] = 0;
    g_end_mark[s] = false;
    return -1;
  }
  return read_char(s);
}

void reset_console_input() {
  g_console_pos = g_console_len = 0;
  g_console_eof = g_console_eof_until_prompt = false;
  g_pushback[kStdin] = 0;
  g_end_mark[kStdin] = false;
}

void check_standard_output() {
  if (!std::ferror(stdout)) return;
  std::clearerr(stdout);
  pollfd p = {STDOUT_FILENO, POLLOUT, 0};
  if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLERR | POLLHUP)) != 0) exit_program(true);
}

void set_console_source(ConsoleSource source) {
  g_console_source = source != nullptr ? source : read_standard_input;
}

void set_console_wait_hook(ConsoleWaitHook hook) { g_console_wait_hook = hook; }

void console_prompt(const char* prompt) {
  if (g_console_eof_until_prompt) g_console_eof = g_console_eof_until_prompt = false;
  bool line_pending = g_console_pos < g_console_len;
  if (!g_editor_prompts || line_pending) {
    std::fputs(prompt, stdout);
    std::fflush(stdout);
    check_standard_output();
  }
  if (!g_editor_prompts) return;
  g_editor_prompt = prompt;
  g_editor_prompt_shown = line_pending;
}

void set_console_editor_prompts(bool editor_shows_them) { g_editor_prompts = editor_shows_them; }

const char* take_console_prompt(bool& shown) {
  static std::string taken;
  taken.swap(g_editor_prompt);
  g_editor_prompt.clear();
  shown = g_editor_prompt_shown;
  g_editor_prompt_shown = false;
  return taken.c_str();
}

}  // namespace lisp
