// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/invitation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "net/bounds.h"
#include "net/duel_address.h"
#include "toolkit/case_fold.h"
#include "toolkit/error.h"

namespace velloran::testing {
namespace {

using net::InvitationCode;

// Checks the two things a guest types to join a duel: the invitation code and the host's address.
// A code is four numbers from 0 to 255, each standing for a word of CodeWordList; ShownCode writes
// the words and ReadInvitationCode turns typed text back into numbers, giving an empty result for
// anything else. ParseDuelAddress splits a host from its port and reports bad input by throwing a
// tk::Error with a Russian message.
TEST(InvitationCodeTest, TheWordsAreDistinctShortAndSayableOneWay) {
  std::set<std::string> words, sounds;
  for (std::string_view w : net::CodeWordList) {
    // Typed "ё" is read as "е", so a list word spelled with "ё" could not be told from its twin
    // with "е".
    EXPECT_EQ(w.find("ё"), std::string_view::npos) << w;
    EXPECT_EQ(tk::foldCase(w), w) << w;
    // Cyrillic letters take two bytes each in UTF-8, so the limit is 14 bytes.
    EXPECT_LE(w.size(), 2u * 7) << w;  // at most seven letters
    words.insert(std::string(w));
    // A voiced last consonant sounds like its voiceless pair: "луг" and "лук".
    std::string sound(w);
    // Each letter here is two bytes long, which is why the last two are replaced. No voiceless
    // letter is also in the voiced column, so a word is changed at most once.
    for (auto [voiced, voiceless] : {std::pair{"б", "п"}, {"в", "ф"}, {"г", "к"}, {"д", "т"}, {"ж", "ш"}, {"з", "с"}})
      if (sound.ends_with(voiced)) sound.replace(sound.size() - 2, 2, voiceless);
    sounds.insert(sound);
  }
  EXPECT_EQ(words.size(), net::CodeWordCount);
  // A set drops duplicates: with both "луг" and "лук" in the list it would be one short of the
  // count.
  EXPECT_EQ(sounds.size(), net::CodeWordCount);
}

TEST(InvitationCodeTest, AShownCodeReadsBackHoweverItIsTyped) {
  // Includes 0 and 255, the lowest and highest value of a number in the code.
  const InvitationCode code{{0, 17, 128, 255}};
  const std::string shown = net::ShownCode(code);
  EXPECT_EQ(net::ReadInvitationCode(shown), code);
  // The second form replaces the first word, number 0 in the list, with its capitals and keeps
  // everything after the first space.
  const std::string typed[] = {
      "  " + shown + "  ",
      "АИСТ " + shown.substr(shown.find(' ') + 1),
  };
  for (const std::string& t : typed) EXPECT_EQ(net::ReadInvitationCode(t), code) << t;
}

TEST(InvitationCodeTest, SeparatorsCaseAndYoAreForgiven) {
  const auto code = net::ReadInvitationCode("кот мост гора лес");
  ASSERT_TRUE(code);
  for (const char* typed : {"Кот-Мост-Гора-Лес", "КОТ, МОСТ, ГОРА, ЛЕС.", "\tкот  мост\tгора   лес "})
    EXPECT_EQ(net::ReadInvitationCode(typed), code) << typed;
  const auto withE = net::ReadInvitationCode("ель ель ель ель");
  ASSERT_TRUE(withE);
  EXPECT_EQ(net::ReadInvitationCode("Ёль ёль ЕЛЬ ель"), withE);
}

TEST(InvitationCodeTest, AnythingElseIsNoCode) {
  // A line break is refused even at the end, though tabs and repeated spaces are forgiven.
  for (const char* typed : {"", "кот мост гора", "кот мост гора лес дом", "кот мост гора лис", "cat bridge hill wood",
                            "котмостгоралес", "кот мост гора лес\n"})
    EXPECT_FALSE(net::ReadInvitationCode(typed)) << typed;
}

TEST(InvitationCodeTest, CodesComeFromTheSystemsRandomSource) {
  // 32 bits each: sixteen codes alike would take a broken source.
  std::set<std::string> seen;
  for (int i = 0; i < 16; ++i) seen.insert(net::ShownCode(net::MakeInvitationCode()));
  // At least 15 of the 16 must differ, which leaves room for one chance repeat.
  EXPECT_GT(seen.size(), 14u);
}

TEST(DuelAddressTest, AddressesAndPortsAreReadAsTyped) {
  // Several colons without brackets make the whole text an IPv6 address, so the 7 in "2001:db8::7"
  // is no port. Brackets set a port apart from such an address.
  const struct {
    const char* typed;
    const char* host;
    std::uint16_t port;
  } cases[] = {
      {"192.168.1.5", "192.168.1.5", net::DefaultDuelPort},
      {" 192.168.1.5:5000 ", "192.168.1.5", 5000},
      {"duel.example.org:65535", "duel.example.org", 65535},
      {"[fe80::1%eth0]:47", "fe80::1%eth0", 47},
      {"[::1]", "::1", net::DefaultDuelPort},
      {"::1", "::1", net::DefaultDuelPort},
      {"2001:db8::7", "2001:db8::7", net::DefaultDuelPort},
  };
  for (const auto& c : cases) {
    const net::DuelAddress a = net::ParseDuelAddress(c.typed);
    EXPECT_EQ(a.host, c.host) << c.typed;
    EXPECT_EQ(a.port, c.port) << c.typed;
  }
}

TEST(DuelAddressTest, ABadAddressOrPortIsToldInRussian) {
  // Ports run from 1 to 65535, so 0 and 65536 are the nearest wrong ones. A colon with nothing
  // after it is an error and does not fall back to the default port.
  const struct {
    const char* typed;
    const char* message;
  } cases[] = {
      {"", "Не указан адрес соперника"},          {"host:0", "Неверный порт: \"0\""},
      {"host:65536", "Неверный порт: \"65536\""}, {"host:", "Неверный порт: \"\""},
      {"host:80x", "Неверный порт: \"80x\""},     {"[::1", "Неверный адрес: \"[::1\""},
      {"[::1]x", "Неверный адрес: \"[::1]x\""},   {"-oProxyCommand=x", "Неверный адрес: \"-oProxyCommand=x\""},
      {"a b", "Неверный адрес: \"a b\""},
  };
  for (const auto& c : cases) {
    try {
      net::ParseDuelAddress(c.typed);
      ADD_FAILURE() << c.typed << " taken";
    } catch (const tk::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.typed;
    }
  }
}

}  // namespace
}  // namespace velloran::testing
