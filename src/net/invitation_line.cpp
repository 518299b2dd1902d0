// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/invitation_line.h"

#include <optional>

#include "toolkit/error.h"
#include "toolkit/utf8.h"

namespace velloran::net {
namespace {

// Writes and reads the one-line invitation that carries a duel's address and code. Formatting
// escapes the address so that it cannot contain the separators around it. Parsing peels the fixed
// parts off the front of a view, splits the rest at the next slash and only then decodes each
// half, which lets an escaped slash stay inside the address. The helpers share no state, and a
// line of the wrong shape ends in tk::Error.
constexpr std::string_view JoinPath = "join";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Takes `word` off the front of `text`, in any ASCII letter case.
bool TakePrefix(std::string_view& text, std::string_view word) {
  if (text.size() < word.size()) return false;
  // Only `text` is folded, so `word` must be given in lower case. On a mismatch `text` is left as
  // it was.
  for (std::size_t i = 0; i < word.size(); ++i)
    if (AsciiLower(text[i]) != word[i]) return false;
  text.remove_prefix(word.size());
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A part of the line with its %XX decoded; nothing for a broken escape, a
// control character or text that is not UTF-8.
std::optional<std::string> Decoded(std::string_view part) {
  std::string out;
  for (std::size_t i = 0; i < part.size(); ++i) {
    char c = part[i];
    if (c == '%') {
      // Both digits must exist: "%4" has size 2 and fails as 0 + 2 >= 2, while "%41" passes.
      if (i + 2 >= part.size()) return std::nullopt;
      const int high = HexDigit(part[i + 1]), low = HexDigit(part[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      c = static_cast<char>(high * 16 + low);
      i += 2;
    }
    // Where char is signed, the bytes of Cyrillic letters are negative and would fail the control
    // test without this cast. Testing after decoding catches "%0A" as well as a raw line feed.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return std::nullopt;
    out += c;
  }
  // Checked on the whole string, because one letter may arrive as several escapes.
  if (!tk::isUtf8(out)) return std::nullopt;
  return out;
}

// The address as a line holds it: what would end its part, or read as an
// escape, escaped itself.
std::string Escaped(std::string_view part) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : part) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '%' || c == '/' || c == '?' || c == '#' || u <= 0x20 || u == 0x7F) {
      out += '%';
      // A space, 0x20, gives digits 2 and 0, so "%20".
      out += Hex[u >> 4];
      out += Hex[u & 15];
    } else {
      out += c;
    }
  }
  return out;
}

[[noreturn]] void NotAnInvitation() { throw tk::Error("Это не приглашение в сетевой бой"); }

}  // namespace

bool IsInvitationLine(std::string_view text) {
  text = Trimmed(text);
  // Looser than the parser: "velloran:x" counts as an invitation here, though ParseInvitationLine
  // then throws for it.
  return TakePrefix(text, InvitationScheme) && !text.empty() && text.front() == ':';
}

std::string FormatInvitationLine(const DuelAddress& address, const InvitationCode& code) {
  std::string line = std::string(InvitationScheme) + "://" + std::string(JoinPath) + "/";
  line += Escaped(ShownDuelAddress(address)) + "/";
  for (std::size_t i = 0; i < code.words.size(); ++i) {
    if (i > 0) line += '-';
    // An index is one byte, at most 255, so it stays within the 256 words.
    line += CodeWordList[code.words[i]];
  }
  return line;
}

Invitation ParseInvitationLine(std::string_view line) {
  line = Trimmed(line);
  if (line.size() > MaxInvitationLineBytes) throw tk::Error("Слишком длинное приглашение в сетевой бой");
  if (!TakePrefix(line, InvitationScheme) || !TakePrefix(line, "://") || !TakePrefix(line, JoinPath) ||
      !TakePrefix(line, "/"))
    NotAnInvitation();
  const std::size_t slash = line.find('/');
  if (slash == std::string_view::npos) throw tk::Error("В приглашении нет кода");
  const std::string_view where = line.substr(0, slash);
  std::string_view code = line.substr(slash + 1);
  // One slash is forgiven; a second one stays and is rejected below.
  if (code.ends_with('/')) code.remove_suffix(1);
  // A query, a fragment or another part: no line the game writes.
  if (code.find_first_of("/?#") != std::string_view::npos || where.find_first_of("?#") != std::string_view::npos)
    NotAnInvitation();
  const auto host = Decoded(where);
  if (!host || host->empty()) throw tk::Error("В приглашении неверный адрес");
  Invitation out{ParseDuelAddress(*host), {}};
  const auto words = Decoded(code);
  const auto read = words ? ReadInvitationCode(*words) : std::nullopt;
  if (!read) throw tk::Error("В приглашении неверный код");
  out.code = *read;
  return out;
}

}  // namespace velloran::net
