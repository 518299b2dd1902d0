// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/cp1251.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>

#include "toolkit/error.h"

namespace tk {
namespace {

class Converter {
 public:
  // Each conversion opens an iconv descriptor of its own, runs the whole text through it and
  // throws, with no partial result, when iconv rejects a character.
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // iconv's own way to fail is this cast value.
    if (cd_ == reinterpret_cast<iconv_t>(-1))  // NOLINT(performance-no-int-to-ptr)
      throw Error(std::string("Не удалось перекодировать текст: ") + std::strerror(errno));
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // False when the text holds a character the other side has no form for.
  bool convert(std::string_view in, std::string& out) {
    // Room enough that iconv never stops for a full buffer: a Windows-1251 byte takes at most
    // three bytes in UTF-8, and the other direction never grows.
    out.resize(in.size() * 4 + 4);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = out.data();
    std::size_t dstLeft = out.size();
    while (srcLeft > 0)
      if (iconv(cd_, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1)) return false;
    // Cuts off the unused room: two Cyrillic letters from Windows-1251 get 12 bytes, fill 4 and
    // leave 8. Empty input skips the loop and gives an empty string.
    out.resize(out.size() - dstLeft);
    return true;
  }

 private:
  iconv_t cd_;
};

std::string convert(std::string_view in, const char* to, const char* from, const char* what) {
  std::string out;
  if (!Converter(to, from).convert(in, out)) throw Error("Текст \"" + std::string(in) + "\" " + what + ".");
  return out;
}

}  // namespace

std::string utf8ToCp1251(std::string_view utf8) {
  return convert(utf8, "CP1251", "UTF-8", "нельзя записать в Windows-1251");
}

std::string cp1251ToUtf8(std::string_view bytes) {
  std::string cleaned(bytes);
  // Replaced before converting, since iconv would refuse the byte and the whole text would throw.
  for (char& c : cleaned)
    if (static_cast<unsigned char>(c) == 0x98) c = '?';
  return convert(cleaned, "UTF-8", "CP1251", "не в Windows-1251");
}

}  // namespace tk
