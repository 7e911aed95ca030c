// The lexer's tables and state machine. The scanner always reads one character beyond a token
// and leaves it in the stream's pushback slot; a token longer than 255 characters keeps its
// first 255 and the rest of it is read and dropped.
#include "reader/lexer.h"

#include <cstring>

#include "memory/control.h"
#include "reader/streams.h"
#include "toplevel/repl.h"

namespace lisp {

namespace {

constexpr std::uint16_t C(CharClass k) { return static_cast<std::uint16_t>(k << 8); }

constexpr std::uint16_t kLeave = 0x0100;
constexpr std::uint16_t S(int state) { return static_cast<std::uint16_t>(0x8000 | (state << 9)); }
constexpr std::uint16_t Sx(int state) { return static_cast<std::uint16_t>(S(state) | kLeave); }
constexpr std::uint16_t T(int token) { return static_cast<std::uint16_t>(token << 9); }
constexpr std::uint16_t Tx(int token) { return static_cast<std::uint16_t>(T(token) | kLeave); }

constexpr auto B = C(ClassBlank);
constexpr auto K = C(ClassConstituent);
constexpr auto D = C(ClassDigit);

std::int16_t g_paren_depth = 0;
std::int16_t g_pending_closes = 0;

}  // namespace

const std::uint16_t char_class_table[129] = {
    C(ClassEnd),
    // 0-15: NUL..SI; 9 is tab, 10 line feed, 13 carriage return
    B, B, B, B, B, B, B, B, B, B, C(ClassNewline), B, B, C(ClassNewline), B, B,
    // 16-31
    B, B, B, B, B, B, B, B, B, B, B, B, B, B, B, B,
    // 32-47: space ! " # $ % & ' ( ) * + , - . /
    B, K, K, K, K, K, K, C(ClassQuote), C(ClassOpen), C(ClassClose), K, C(ClassSign), B,
    C(ClassSign), C(ClassDot), K,
    // 48-63: 0-9 : ; < = > ?
    D, D, D, D, D, D, D, D, D, D, K, C(ClassComment), K, K, K, K,
    // 64-79: @ A-O
    K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K,
    // 80-95: P-Z [ \ ] ^ _
    K, K, K, K, K, K, K, K, K, K, K, C(ClassSuperOpen), K, C(ClassSuperClose), K, K,
    // 96-111: ` a-o
    K, K, K, K, K, K, K, K, K, K, K, K, K, K, K, K,
    // 112-127: p-z { | } ~ DEL
    K, K, K, K, K, K, K, K, K, K, K, C(ClassOpen), C(ClassBar), C(ClassClose), K, B,
};

const std::uint16_t transition_table[14][8] = {
    //           start    dot     fraction integer  sign     symbol   comment  bars
    /* open  */ {T(1),    Tx(5),  Tx(7),   Tx(7),   Tx(6),   Tx(6),   S(6),    S(7)},
    /* close */ {T(2),    Tx(5),  Tx(7),   Tx(7),   Tx(6),   Tx(6),   S(6),    S(7)},
    /* bar   */ {S(7),    Tx(5),  Tx(7),   Tx(7),   Tx(6),   Tx(6),   S(6),    T(3)},
    /* ]     */ {T(4),    Tx(5),  Tx(7),   Tx(7),   Tx(6),   Tx(6),   S(6),    S(7)},
    /* dot   */ {S(1),    Tx(5),  Tx(7),   S(2),    Tx(6),   S(5),    S(6),    S(7)},
    /* blank */ {S(0),    Tx(5),  Tx(7),   Tx(7),   Tx(6),   Tx(6),   S(6),    S(7)},
    /* digit */ {S(3),    S(2),   S(2),    S(3),    S(3),    S(5),    S(6),    S(7)},
    /* sign  */ {S(4),    Tx(5),  Tx(7),   Tx(7),   Tx(6),   S(5),    S(6),    S(7)},
    /* const */ {S(5),    Tx(5),  Tx(7),   Tx(7),   Tx(6),   S(5),    S(6),    S(7)},
    /* ;     */ {S(6),    Tx(5),  Tx(7),   Tx(7),   Tx(6),   Tx(6),   S(6),    S(7)},
    /* nl    */ {S(0),    Tx(5),  Tx(7),   Tx(7),   Tx(6),   Tx(6),   S(0),    S(7)},
    /* end   */ {Tx(0),   Tx(5),  Tx(7),   Tx(7),   Tx(6),   Tx(6),   Sx(0),   T(3)},
    /* quote */ {T(8),    Tx(5),  Tx(7),   Tx(7),   Tx(6),   Tx(6),   S(6),    S(7)},
    /* [     */ {T(13),   Tx(5),  Tx(7),   Tx(7),   Tx(6),   Tx(6),   S(6),    S(7)},
};

char token_text[kTokenTextSize];
int current_token = TokenEnd;

CharClass char_class(int c) {
  if (c == 255) return static_cast<CharClass>(char_class_table[0] >> 8);
  if (c >= 128) return ClassConstituent;
  return static_cast<CharClass>(char_class_table[c + 1] >> 8);
}

namespace {

struct Scan {
  int kind;
  bool truncated;
  int length;  // bytes of text, which may hold zero bytes of its own
};

inline int read_byte(int stream) { return read_char(stream) & 0xFF; }

Scan scan_token(int stream, char* text) {
  int state = StateStart;
  int token = -1;
  int len = 0;
  bool truncated = false;
  int c = read_byte(stream);
  if (c == 255) c = ' ';
  while (token < 0) {
    if (state == StateStart || state == StateComment) {
      len = 0;
      truncated = false;
    }
    std::uint16_t action = transition_table[char_class(c)][state];
    int target = (action >> 9) & 0x3F;
    if (action & 0x8000)
      state = target;
    else
      token = target;
    if (!(action & kLeave)) {
      if (len < kTokenTextSize - 1)
        text[len++] = static_cast<char>(c);
      else
        truncated = true;
      if (stream != kStdin && break_counter != 0) report_interrupt();
      c = read_byte(stream);
    }
  }
  text[len] = '\0';
  if (token == TokenEnd)
    unread_end_blank(stream);
  else
    unread_char(c, stream);
  return {token, truncated, len};
}

}  // namespace

int next_token(int stream, char* text) {
  if (g_pending_closes > 0) {
    --g_pending_closes;
    return TokenClose;
  }
  Scan scan = scan_token(stream, text);
  switch (scan.kind) {
    case TokenOpen:
      ++g_paren_depth;
      return TokenOpen;
    case TokenClose:
      --g_paren_depth;
      return TokenClose;
    case TokenSuperOpen:
      g_paren_depth = 1;
      return TokenOpen;
    case TokenSuperClose:
      g_pending_closes = static_cast<std::int16_t>(g_paren_depth - 1);
      g_paren_depth = 0;
      return TokenClose;
    case TokenBarAtom: {
      // Drop the opening bar, and the closing bar (or end-of-file byte) when it was kept. The
      // length is the scanner's: a zero byte inside the bars ends the name there, and must
      // not be taken for the end of the text.
      int len = scan.length;
      if (!scan.truncated && len > 0) --len;
      int name_length = len > 0 ? len - 1 : 0;
      std::memmove(text, text + 1, static_cast<std::size_t>(name_length));
      text[name_length] = '\0';
      return TokenAtom;
    }
    case TokenQuote:
      std::strcpy(text, "quote");
      return TokenQuote;
    default:
      return scan.kind;
  }
}

void reset_reader() {
  g_paren_depth = 0;
  g_pending_closes = 0;
}

ReaderCounts reader_counts() { return {g_paren_depth, g_pending_closes}; }

void set_reader_counts(ReaderCounts counts) {
  g_paren_depth = counts.paren_depth;
  g_pending_closes = counts.pending_closes;
}

bool is_plain_name(const char* name) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(name);
  if (*p == '\0') return true;
  CharClass first = char_class(*p);
  if (first != ClassSign && first != ClassConstituent) return false;
  for (++p; *p; ++p) {
    CharClass k = char_class(*p);
    if (k != ClassDot && k != ClassDigit && k != ClassSign && k != ClassConstituent) return false;
  }
  return true;
}

}  // namespace lisp
