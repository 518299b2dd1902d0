#include "script_text.h"

namespace velloran::script {

namespace {

// The length of the UTF-8 sequence at the start of the bytes, 0 when it is malformed.
std::size_t SequenceLength(std::string_view s, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  char32_t min = 0;
  if (lead < 0x80) {
    cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, cp = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, cp = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, cp = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

}  // namespace

bool IsUtf8(std::string_view bytes) {
  char32_t cp = 0;
  while (!bytes.empty()) {
    const std::size_t n = SequenceLength(bytes, cp);
    if (n == 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

std::u32string CodePoints(std::string_view utf8) {
  std::u32string out;
  char32_t cp = 0;
  while (!utf8.empty()) {
    const std::size_t n = SequenceLength(utf8, cp);
    if (n == 0) throw BadText("the text is not UTF-8");
    out += cp;
    utf8.remove_prefix(n);
  }
  return out;
}

std::string TextArgument(std::string_view rest) {
  if (rest.empty() || rest.front() != '"') return std::string(rest);
  std::string out;
  for (std::size_t i = 1; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '"') {
      if (i + 1 != rest.size()) throw BadText("text after the closing quote");
      return out;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == rest.size()) break;
    switch (rest[i]) {
      case 'r':
        out += '\r';
        break;
      case 'n':
        out += '\n';
        break;
      case '\\':
        out += '\\';
        break;
      case '"':
        out += '"';
        break;
      default:
        throw BadText(std::string("unknown escape \\") + rest[i] + " in a quoted text (\\r \\n \\\\ \\\")");
    }
  }
  throw BadText("a quoted text without its closing quote");
}

std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else if (c == '\\')
      out += "\\\\";
    else
      out += c;
  }
  return out;
}

std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"')
      out += "\\\"";
    else
      out += Escape(std::string_view(&c, 1));
  }
  return out + "\"";
}

}  // namespace velloran::script
