#include "toolkit/text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <iconv.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "toolkit/error.h"

namespace tk {
namespace {

std::string convert(std::string_view in, const char* to, const char* from, const char* what) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) throw Error(std::string("Cannot convert text: ") + std::strerror(errno));
  std::string out;
  out.resize(in.size() * 4 + 4);
  char* src = const_cast<char*>(in.data());
  std::size_t srcLeft = in.size();
  char* dst = out.data();
  std::size_t dstLeft = out.size();
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) {
      iconv_close(cd);
      throw Error(std::string(what) + ": \"" + std::string(in) + "\"");
    }
  }
  iconv_close(cd);
  out.resize(out.size() - dstLeft);
  return out;
}

}  // namespace

std::string utf8ToCp1251(std::string_view utf8) {
  return convert(utf8, "CP1251", "UTF-8", "The text cannot be written in Windows-1251");
}

std::string cp1251ToUtf8(std::string_view bytes) {
  // 0x98 is the one byte Windows-1251 leaves undefined; read it as a question mark.
  std::string cleaned(bytes);
  for (char& c : cleaned)
    if (static_cast<unsigned char>(c) == 0x98) c = '?';
  return convert(cleaned, "UTF-8", "CP1251", "The text is not Windows-1251");
}

std::string normaliseLineBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string_view> textLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> splitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::string_view line : textLines(bytes)) lines.push_back(cp1251ToUtf8(line));
  return lines;
}

std::string readFileBytes(const std::filesystem::path& path, const std::string& missingMessage) {
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path)) throw Error(missingMessage);
  std::ostringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) throw Error(missingMessage);
  return buffer.str();
}

std::string foldCase(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 'A' && c <= 'Z') {
      out += static_cast<char>(c - 'A' + 'a');
    } else if (c == 0xD0 && i + 1 < s.size()) {
      const unsigned char d = static_cast<unsigned char>(s[i + 1]);
      if (d >= 0x90 && d <= 0x9F) {  // А..П -> а..п
        out += static_cast<char>(0xD0);
        out += static_cast<char>(d + 0x20);
      } else if (d >= 0xA0 && d <= 0xAF) {  // Р..Я -> р..я
        out += static_cast<char>(0xD1);
        out += static_cast<char>(d - 0x20);
      } else if (d == 0x81) {  // Ё -> ё
        out += static_cast<char>(0xD1);
        out += static_cast<char>(0x91);
      } else {
        out += static_cast<char>(c);
        out += static_cast<char>(d);
      }
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::filesystem::path resolveCase(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return path;
  std::filesystem::path current;
  for (const auto& part : path) {
    std::filesystem::path next = current.empty() ? part : current / part;
    if (!std::filesystem::exists(next, ec) && part != "." && part != "..") {
      const std::filesystem::path folder = current.empty() ? std::filesystem::path(".") : current;
      const std::string wanted = foldCase(part.string());
      std::filesystem::path found;
      int matches = 0;
      for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (foldCase(entry.path().filename().string()) == wanted) {
          found = entry.path().filename();
          ++matches;
        }
      }
      if (matches != 1) return path;
      next = current.empty() ? found : current / found;
    }
    current = next;
  }
  return current;
}

std::string displayPath(const std::filesystem::path& path) { return path.generic_string(); }

}  // namespace tk
