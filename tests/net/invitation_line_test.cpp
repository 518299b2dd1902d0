// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/invitation_line.h"

#include <gtest/gtest.h>

#include <string>

#include "net/bounds.h"
#include "toolkit/error.h"

namespace velloran::testing {
namespace {

using namespace net;

// Checks that an address and a code survive the trip through an invitation line:
// FormatInvitationLine writes them, ParseInvitationLine reads them back or throws tk::Error, and
// IsInvitationLine judges by the scheme alone. The lines that should be taken are compared with
// this one code, however they spell it; those that should be refused are matched against the exact
// message.
const InvitationCode kCode{{92, 131, 37, 102}};  // кот мост гора лес

// Escapes the bytes outside ASCII and "%" itself, leaving the rest as it is. "к" is D0 BA in UTF-8
// and becomes "%D0%BA", while the hyphens between the words stay.
std::string PercentEncoded(std::string_view text) {
  const char* digits = "0123456789ABCDEF";
  std::string out;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x80 && c != '%') {
      out += ch;
    } else {
      out += '%';
      out += digits[c >> 4];
      out += digits[c & 15];
    }
  }
  return out;
}

TEST(InvitationLineTest, TheLineTheHostCopiesReadsBack) {
  EXPECT_EQ(ShownCode(kCode), "кот мост гора лес");
  EXPECT_EQ(FormatInvitationLine({"192.168.1.5", 47470}, kCode), "velloran://join/192.168.1.5:47470/кот-мост-гора-лес");
  // An IPv6 address is put in brackets, or its own colons could not be told from the one before
  // the port.
  EXPECT_EQ(FormatInvitationLine({"2001:db8::1", 47471}, kCode),
            "velloran://join/[2001:db8::1]:47471/кот-мост-гора-лес");
  // Ports 1 and 65535 are the ends of the range a usable port can have.
  for (const DuelAddress& address :
       {DuelAddress{"192.168.1.5", 47470}, DuelAddress{"2001:db8::1", 1}, DuelAddress{"duel.example.org", 65535},
        // A zone: its "%" is escaped in the line, so it reads back the same.
        DuelAddress{"fe80::1%eth0", 2}, DuelAddress{"K::1%D", 2}}) {
    const Invitation read = ParseInvitationLine(FormatInvitationLine(address, kCode));
    EXPECT_EQ(read.address.host, address.host);
    EXPECT_EQ(read.address.port, address.port);
    EXPECT_EQ(read.code, kCode);
  }
}

TEST(InvitationLineTest, TheLineIsTakenAsProgramsPassItOn) {
  // Capitals are accepted in the scheme, in "join" and in the words; the brackets may come
  // escaped; and "лёс" is read as "лес".
  const struct {
    const char* name;
    std::string line;
    std::string host;
    std::uint16_t port;
  } cases[] = {
      {"AsWritten", "velloran://join/192.168.1.5:47470/кот-мост-гора-лес", "192.168.1.5", 47470},
      {"CapitalsAndATrailingSlash", "VELLORAN://Join/host.example:1/Кот-Мост-Гора-Лес/", "host.example", 1},
      {"SpacesAndALineEnd", "  velloran://join/[2001:db8::1]:47471/кот-мост-гора-лес\r\n", "2001:db8::1", 47471},
      {"PercentEncoded", "velloran://join/%5B::1%5D:2/" + PercentEncoded("кот-мост-гора-лес"), "::1", 2},
      {"SpacesBetweenTheWords", "velloran://join/h:3/кот%20мост%20гора%20лёс", "h", 3},
      {"NoPortIsTheGamesOwn", "velloran://join/h/кот-мост-гора-лес", "h", DefaultDuelPort},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both functions must agree on these lines, including the one with spaces in front.
    EXPECT_TRUE(IsInvitationLine(c.line));
    const Invitation read = ParseInvitationLine(c.line);
    EXPECT_EQ(read.address.host, c.host);
    EXPECT_EQ(read.address.port, c.port);
    EXPECT_EQ(read.code, kCode);
  }
}

TEST(InvitationLineTest, AnythingElseIsRefusedWithoutRepeatingTheLine) {
  const std::string code = "кот-мост-гора-лес";
  // Escapes are decoded before the words are split: %20 parts words in the test above, but %0A and
  // %00 do not. In BrokenUtf8, D0 BA is a whole letter and the last D0 lacks its second byte.
  // "лис" is one letter away from a right word and is still refused.
  const struct {
    const char* name;
    std::string line;
    std::string message;
  } cases[] = {
      {"Empty", "", "Это не приглашение в сетевой бой"},
      {"AnotherScheme", "http://join/h:1/" + code, "Это не приглашение в сетевой бой"},
      {"NoSlashes", "velloran:join/h:1/" + code, "Это не приглашение в сетевой бой"},
      {"NotJoin", "velloran://host/h:1/" + code, "Это не приглашение в сетевой бой"},
      {"AQuery", "velloran://join/h:1/" + code + "?then=1", "Это не приглашение в сетевой бой"},
      {"AFragment", "velloran://join/h:1/" + code + "#x", "Это не приглашение в сетевой бой"},
      {"AnotherPart", "velloran://join/h:1/" + code + "/more", "Это не приглашение в сетевой бой"},
      {"NoCode", "velloran://join/h:1", "В приглашении нет кода"},
      {"ThreeWords", "velloran://join/h:1/кот-мост-гора", "В приглашении неверный код"},
      {"NotAWord", "velloran://join/h:1/кот-мост-гора-лис", "В приглашении неверный код"},
      {"ALineEndInside", "velloran://join/h:1/кот%0Aмост-гора-лес", "В приглашении неверный код"},
      {"ANulInside", "velloran://join/h:1/кот%00мост-гора-лес", "В приглашении неверный код"},
      {"BrokenUtf8", "velloran://join/h:1/%D0%BA%D0", "В приглашении неверный код"},
      {"ABrokenEscape", "velloran://join/h:1/кот-мост-гора-лес%2", "В приглашении неверный код"},
      {"NoHost", "velloran://join//" + code, "В приглашении неверный адрес"},
      {"AControlInTheHost", "velloran://join/h%01st:1/" + code, "В приглашении неверный адрес"},
      {"ACommandForAHost", "velloran://join/h;reboot:1/" + code, "Неверный адрес: \"h;reboot:1\""},
      {"APortTooLarge", "velloran://join/h:99999/" + code, "Неверный порт: \"99999\""},
      {"AnOpenBracket", "velloran://join/[::1:1/" + code, "Неверный адрес: \"[::1:1\""},
      {"TooLong", "velloran://join/" + std::string(2000, 'a') + ":1/" + code,
       "Слишком длинное приглашение в сетевой бой"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      ParseInvitationLine(c.line);
      ADD_FAILURE() << "taken";
    } catch (const tk::Error& e) {
      // One side is a std::string, so this compares text and not pointers.
      EXPECT_EQ(e.what(), c.message);
      // The code keys the duel's key exchange, so an error that may be shown must not carry it.
      // Messages may quote the address, as with "h;reboot:1", but not the code's first word.
      EXPECT_EQ(std::string(e.what()).find("кот"), std::string::npos);
    }
  }
}

TEST(InvitationLineTest, OnlyTheGamesSchemeIsAnInvitation) {
  // True does not mean the line will parse: "VELLORAN:" passes here with no address or code, so a
  // caller must still expect ParseInvitationLine to throw.
  for (const char* text : {"velloran://join/h:1/x", " Velloran:anything", "VELLORAN:"})
    EXPECT_TRUE(IsInvitationLine(text));
  // The colon is part of the test, so "velloran" alone fails, as does a longer scheme that merely
  // starts the same way. Plain addresses, with a port or in brackets, are not invitations either.
  for (const char* text : {"192.168.1.5:47470", "velloranx://join", "velloran", "[::1]:47470", ""})
    EXPECT_FALSE(IsInvitationLine(text)) << text;
}

}  // namespace
}  // namespace velloran::testing
