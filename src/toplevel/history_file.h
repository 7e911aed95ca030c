// The line editor's history file: a header line, then one entry a line in the escaped form the
// editor library reads. It is read and replaced under a lock, so sessions sharing it keep each
// other's lines, and it is only ever replaced whole, so a failed write leaves it as it was.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lisp {

// At most this many bytes are read from a history file: its newest lines, if it is longer.
inline constexpr std::size_t kHistoryReadLimit = std::size_t{4} << 20;

// An entry as a line of the file, without the newline: every byte other than printable ASCII,
// and the backslash, becomes a three-digit octal escape. The entry holds no zero byte.
std::string encode_history_entry(std::string_view entry);
// A line of the file as an entry (octal escapes and the other backslash forms of the editor
// library undone); nullopt when the entry would hold a zero byte.
std::optional<std::string> decode_history_line(std::string_view line);

// The newest `keep` entries of the history file at path; a file that does not exist, or is
// empty, holds none. A path that is not a regular file, a file that does not start with the
// header line, or one that cannot be read, gives nullopt after one warning line on standard
// error.
std::optional<std::vector<std::string>> read_history_file(const std::string& path,
                                                          std::size_t keep);

// Adds entries to those the file holds now, keeps the newest `keep` of them, and puts a new
// file written beside it in its place. Entries holding a zero byte, and an entry that repeats
// the one before it, are left out. Returns false after one warning line on standard error
// when the file could not be replaced, or is not a history file; it is then left as it was.
bool add_to_history_file(const std::string& path, const std::vector<std::string>& entries,
                         std::size_t keep);

}  // namespace lisp
