// The stream table: console input, standard output and the files opened by the program, each
// with the one-character pushback slot that the reader and readc share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace lisp {

inline constexpr int kStreamTableSize = 20;
inline constexpr int kStdin = 0;
inline constexpr int kStdout = 1;
inline constexpr int kStderr = 2;

// Opens a file by name with a mode of r, w or a, optionally followed by +; returns the stream
// number, or -1 when the mode is not one of these, the table is full, the name is a directory
// or the open fails. A break while the open waits (a FIFO with no one at its other end) is
// reported as an interrupt; so is a break while a read from a FIFO or device waits.
int open_stream(const char* name, const char* mode);
// How a file is opened by name, open(2) unless replaced: the fuzz harness confines every file
// the interpreter opens to a scratch directory.
using FileOpener = int (*)(const char* path, int flags, int permissions);
void set_file_opener(FileOpener opener);
// Opens the size bytes at data as a stream of the table, like a file holding them, with a
// mode of r or w (writing stops at the end of the bytes and adds a zero byte when there is
// room); the bytes must stay in place until the stream is closed. -1 when the mode is not
// one of these or the table is full.
int open_memory_stream(void* data, std::size_t size, const char* mode);
void close_stream(int s);
bool stream_is_open(int s);
std::FILE* stream_file(int s);
// A handle that names one opening of a stream, so that a port cannot reach a later stream
// that reuses its table entry. However many files are opened, a handle of a closed opening
// never resolves again.
std::uint32_t stream_handle(int s);
int stream_of_handle(std::uint32_t handle);  // -1 when that opening has been closed
// For tests: the generation that every entry's next opening follows (the handles of an entry
// start again from 1 after 2^27 - 1 openings of it).
void set_stream_generations(std::uint32_t generation);
void close_all_streams();
// Closes every file and forgets all console input and every pushback, as before a first run;
// the console source and wait hook stay as they are.
void reset_streams();

// Characters 0-255, or -1 at end of input; the pushback slot is honoured.
int read_char(int s);
void unread_char(int c, int s);
// The line of a file stream that its next character is on, counting from 1.
long stream_line(int s);
// Skips a first line that begins with "#!" (the interpreter line of an executable script) in
// a file just opened; anything else is left to be read.
void skip_script_line(int s);
// The blank the reader leaves in the slot after it met end of input: read_char returns it as
// a blank, read_input_char as end of input (-1), so readc never sees a character that is not
// in the input.
void unread_end_blank(int s);
int read_input_char(int s);

// The console: standard input, read through a source that flushes standard output first.
void reset_console_input();
// Ends the program, as at the end of console input, once standard output is gone (a pipe
// whose reader has left, a terminal that hung up); other output errors are not examined.
void check_standard_output();
// Replaces how console lines are obtained (for the line editor); returns bytes read, 0 at end.
using ConsoleSource = long (*)(char* buffer, long size);
void set_console_source(ConsoleSource source);
// Called each time the console is about to wait for input (the display refreshes itself).
using ConsoleWaitHook = void (*)();
void set_console_wait_hook(ConsoleWaitHook hook);

// Shows the prompt before the next console read: printed and flushed at once, or, while a line
// editor shows the prompts itself, kept for the editor's next line. A prompt given while the
// current line still holds unread characters is printed at once in either case.
void console_prompt(const char* prompt);
void set_console_editor_prompts(bool editor_shows_them);
// For the line editor: the prompt of the line it is about to read, and "" for every later line
// until console_prompt is called again. `shown` is set when the prompt is already on the screen
// (printed at once) and the cursor stands right after it.
const char* take_console_prompt(bool& shown);

}  // namespace lisp
