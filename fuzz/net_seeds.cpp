// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the net_message harness's seeds (a duel that goes well, from each
// side's peer) and its dictionary (the wire's own words).
// Usage: net_seeds SEEDS_FOLDER DICTIONARY
#include <fstream>
#include <iostream>

#include "net/bounds.h"
#include "net_duel.h"

using namespace velloran;

namespace {

// An open that failed also gives false, since the stream keeps its failed state through the
// insertion.
bool Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

// Makes one dictionary line: the token in quotes, with quotes, backslashes and bytes outside
// printable ASCII written as a backslash, an x and two hex digits. For the byte 0xD8 the digits
// are hex[13] and hex[8], D and 8.
std::string Escaped(std::string_view token) {
  std::string out = "\"";
  for (const char ch : token) {
    // A plain char may be signed: 0xFF would then be -1, and the shift below would index before
    // the start of the digits.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x7F) {
      const char* hex = "0123456789ABCDEF";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: net_seeds SEEDS_FOLDER DICTIONARY\n";
    return 2;
  }
  const std::string folder = argv[1];
  // Byte 0 picks the reader, byte 1 the piece size.
  const std::string frames = fuzz::GuestStream() + fuzz::HostStream();
  // The explicit length 2 keeps the zero bytes, at which a bare literal would end. A second byte
  // of 0x3F gives pieces of 1 + 63 = 64 bytes, 0x00 pieces of one byte. The first write that fails
  // skips the rest.
  bool ok = Write(folder + "/frames", std::string("\x00\x3F", 2) + frames) &&
            Write(folder + "/frames-bytewise", std::string("\x00\x00", 2) + frames) &&
            Write(folder + "/to-host", std::string("\x01\x3F", 2) + fuzz::GuestStream()) &&
            Write(folder + "/to-host-in-bytes", std::string("\x01\x00", 2) + fuzz::GuestStream()) &&
            Write(folder + "/to-guest", std::string("\x02\x3F", 2) + fuzz::HostStream()) &&
            Write(folder + "/to-guest-in-bytes", std::string("\x02\x00", 2) + fuzz::HostStream()) &&
            Write(folder + "/exchange-to-host", std::string("\x03\x3F", 2) + fuzz::GuestExchangeStream()) &&
            Write(folder + "/exchange-to-host-in-bytes", std::string("\x03\x00", 2) + fuzz::GuestExchangeStream()) &&
            Write(folder + "/exchange-to-guest", std::string("\x04\x3F", 2) + fuzz::HostExchangeStream());
  std::ofstream dictionary(argv[2], std::ios::binary);
  for (std::string_view token : {"VELLORAN", "Image18", "Image20", "Image4", "Image7", "RightArm", "LeftArm", "Head",
                                 "Body", "Foot", "Ring", "Talisman", "\xFF\xD8", "\xFF\xD9"})
    dictionary << Escaped(token);
  // Each type's byte behind the last byte of a short length.
  for (std::uint8_t type = 0; type < 0xFF; ++type)
    if (net::MaxPayload(type)) dictionary << Escaped(std::string("\x00\x00\x00", 3) + static_cast<char>(type));
  // The dictionary is written even when a seed failed; either failure makes the exit status 1.
  ok = ok && static_cast<bool>(dictionary);
  if (!ok) std::cerr << "net_seeds: cannot write\n";
  return ok ? 0 : 1;
}
