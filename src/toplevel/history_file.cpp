// Reading and replacing the history file. Only a regular file is ever opened for reading, and
// without waiting (a FIFO or a device named by mistake is refused, never read); the file is
// locked with flock while it is read or replaced, and replaced by rename, so a reader sees the
// old file or the new one, never a part of either.
#include "toplevel/history_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace lisp {

namespace {

constexpr std::string_view kHeader = "_HiStOrY_V2_\n";
constexpr int kLockAttempts = 500;           // tries of 10 ms each: five seconds
constexpr int kReplacedRetries = 20;         // times the file may be replaced under us
// Reasons a file is not used that have no errno of their own.
constexpr int kNotRegular = -1;
constexpr int kNotHistory = -2;

// A history file opened and locked; the lock goes with the descriptor.
struct OpenHistory {
  int fd = -1;
  off_t size = 0;
  mode_t mode = 0600;
};

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// One backslash form at text[i] (just after the backslash); appends its byte, if any, and
// returns the index after it.
std::size_t decode_escape(std::string_view text, std::size_t i, std::string& out) {
  char c = text[i];
  if (is_octal(c)) {
    int value = 0, digits = 0;
    for (; digits < 3 && i < text.size() && is_octal(text[i]); ++digits, ++i)
      value = value * 8 + (text[i] - '0');
    out += static_cast<char>(value & 0xFF);
    return i;
  }
  int meta = 0;
  if (c == 'M' && i + 2 < text.size() && (text[i + 1] == '-' || text[i + 1] == '^')) {
    meta = 0x80;
    i += 1;
    c = text[i];
    if (c == '-') {
      out += static_cast<char>(static_cast<unsigned char>(text[i + 1]) | meta);
      return i + 2;
    }
  }
  if (c == '^' && i + 1 < text.size()) {
    char k = text[i + 1];
    out += static_cast<char>((k == '?' ? 0x7F : (k & 0x1F)) | meta);
    return i + 2;
  }
  switch (c) {
    case 'n': out += '\n'; break;
    case 'r': out += '\r'; break;
    case 't': out += '\t'; break;
    case 'b': out += '\b'; break;
    case 'a': out += '\a'; break;
    case 'v': out += '\v'; break;
    case 'f': out += '\f'; break;
    case 's': out += ' '; break;
    case 'E': out += '\x1b'; break;
    case '$': case '\n': break;  // marks that stand for no byte
    default: out += c; break;    // the backslash itself, and anything unknown, stand for it
  }
  return i + 1;
}

// One line on standard error: what became of the history file, and why.
void warn(const std::string& path, const char* what, int error) {
  const char* why = error == kNotRegular   ? "not a regular file"
                    : error == kNotHistory ? "not a history file"
                                           : std::strerror(error);
  std::fprintf(stderr, "lisp86: history file %s %s: %s\n", path.c_str(), what, why);
}

// Waits a bounded time for the lock: a session that holds it only reads or writes a small
// file. Locks that the file system does not offer are done without.
void take_lock(int fd, int kind) {
  for (int i = 0; i < kLockAttempts; ++i) {
    if (flock(fd, kind | LOCK_NB) == 0) return;
    if (errno != EWOULDBLOCK && errno != EINTR) return;
    struct timespec pause = {0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the regular file at path and locks it. When another session put a new file in its
// place while this one waited for the lock, the new file is taken instead. Sets error (an
// errno or kNotRegular) and returns fd -1 when the file cannot be used; a missing file gives
// fd -1 and error ENOENT unless create is set.
OpenHistory open_locked(const std::string& path, int kind, bool create, int& error) {
  for (int attempt = 0; attempt < kReplacedRetries; ++attempt) {
    struct stat named;
    bool exists = ::stat(path.c_str(), &named) == 0;
    if (!exists && (errno != ENOENT || !create)) {
      error = errno;
      return {};
    }
    if (exists && !S_ISREG(named.st_mode)) {
      error = kNotRegular;
      return {};
    }
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (exists ? 0 : O_CREAT);
    int fd = ::open(path.c_str(), flags, 0600);
    if (fd < 0) {
      error = errno;
      return {};
    }
    struct stat opened;
    bool known = fstat(fd, &opened) == 0;
    if (!known || !S_ISREG(opened.st_mode)) {
      error = known ? kNotRegular : errno;
      ::close(fd);
      return {};
    }
    take_lock(fd, kind);
    if (::stat(path.c_str(), &named) == 0 && same_file(named, opened))
      return {fd, opened.st_size, static_cast<mode_t>(opened.st_mode & 0777)};
    ::close(fd);
  }
  error = EAGAIN;
  return {};
}

// Up to limit bytes from offset, fewer at the end of the file.
bool read_bytes(int fd, off_t offset, std::size_t limit, std::string& out) {
  out.resize(limit);
  std::size_t got = 0;
  while (got < limit) {
    ssize_t n = ::pread(fd, out.data() + got, limit - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(got);
  return true;
}

// The entries of an open history file, at most its last kHistoryReadLimit bytes; an empty
// file holds none. Returns 0, or the errno of a failed read, or kNotHistory for a file that
// does not start with the header (which is no file of ours to read or to replace).
int read_entries(const OpenHistory& file, std::vector<std::string>& entries) {
  if (file.size == 0) return 0;
  std::string head;
  if (!read_bytes(file.fd, 0, kHeader.size(), head)) return errno;
  if (head != kHeader) return kNotHistory;
  off_t start = static_cast<off_t>(kHeader.size());
  if (file.size - start > static_cast<off_t>(kHistoryReadLimit))
    start = file.size - static_cast<off_t>(kHistoryReadLimit);
  std::string text;
  // From one byte early, so that a start inside a line can skip to the next whole one.
  if (!read_bytes(file.fd, start - 1, kHistoryReadLimit + 1, text)) return errno;
  std::string_view rest(text);
  std::size_t first = rest.find('\n');
  if (first == std::string_view::npos) return 0;  // all of it is part of one huge line
  rest.remove_prefix(first + 1);
  while (!rest.empty()) {
    std::size_t end = std::min(rest.find('\n'), rest.size());
    std::optional<std::string> entry = decode_history_line(rest.substr(0, end));
    if (entry && !entry->empty()) entries.push_back(std::move(*entry));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return 0;
}

void keep_newest(std::vector<std::string>& entries, std::size_t keep) {
  if (entries.size() > keep)
    entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(keep));
}

bool write_all(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Writes the entries to a new file beside path and renames it over path. Returns the error of
// the step that failed, or 0; on failure the new file is removed again.
int replace_file(const std::string& path, mode_t mode, const std::vector<std::string>& entries) {
  std::string text(kHeader);
  for (const std::string& e : entries) {
    text += encode_history_entry(e);
    text += '\n';
  }
  std::string temp = path + ".XXXXXX";
  int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  int error = 0;
  if (fchmod(fd, mode) != 0 || !write_all(fd, text) || fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && std::rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) ::unlink(temp.c_str());
  return error;
}

// The file a path names, through any symbolic links, so that a link is kept and its target
// replaced; the path itself when it names nothing yet.
std::string resolved(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string result(real);
  std::free(real);
  return result;
}

}  // namespace

std::string encode_history_entry(std::string_view entry) {
  std::string line;
  line.reserve(entry.size());
  for (char ch : entry) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c > ' ' && c < 0x7F && c != '\\') {
      line += ch;
    } else {
      char escape[5] = {'\\', static_cast<char>('0' + (c >> 6)),
                        static_cast<char>('0' + ((c >> 3) & 7)), static_cast<char>('0' + (c & 7)),
                        '\0'};
      line += escape;
    }
  }
  return line;
}

std::optional<std::string> decode_history_line(std::string_view line) {
  std::string entry;
  entry.reserve(line.size());
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      i = decode_escape(line, i + 1, entry);
    } else {
      entry += line[i++];
    }
  }
  if (entry.find('\0') != std::string::npos) return std::nullopt;
  return entry;
}

std::optional<std::vector<std::string>> read_history_file(const std::string& path,
                                                          std::size_t keep) {
  std::vector<std::string> entries;
  int error = 0;
  OpenHistory file = open_locked(path, LOCK_SH, false, error);
  if (file.fd < 0) {
    if (error == ENOENT) return entries;
    warn(path, "not used", error);
    return std::nullopt;
  }
  error = read_entries(file, entries);
  ::close(file.fd);
  if (error != 0) {
    warn(path, "not used", error);
    return std::nullopt;
  }
  keep_newest(entries, keep);
  return entries;
}

bool add_to_history_file(const std::string& path, const std::vector<std::string>& entries,
                         std::size_t keep) {
  std::string target = resolved(path);
  int error = 0;
  OpenHistory file = open_locked(target, LOCK_EX, true, error);
  if (file.fd < 0) {
    warn(path, "not saved", error);
    return false;
  }
  std::vector<std::string> all;
  error = read_entries(file, all);
  if (error != 0) {
    // The lines now in the file cannot be known: replacing it would lose them.
    warn(path, "not saved", error);
    ::close(file.fd);
    return false;
  }
  for (const std::string& e : entries) {
    if (e.empty() || e.find('\0') != std::string::npos) continue;
    if (!all.empty() && all.back() == e) continue;
    all.push_back(e);
  }
  keep_newest(all, keep);
  error = replace_file(target, file.mode, all);
  ::close(file.fd);  // the lock is held until the new file is in place
  if (error != 0) {
    warn(path, "not saved", error);
    return false;
  }
  return true;
}

}  // namespace lisp
