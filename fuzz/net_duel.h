// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two sides of a duel as the net_message harness plays them, and the
// streams each side's peer sends in a duel that goes well: the seeds.
#include <string>
#include <vector>

#include "net/duel_character.h"
#include "net/duel_seed.h"
#include "net/invitation.h"
#include "net/messages.h"
#include "net/pake.h"

namespace velloran::fuzz {

inline const net::InvitationCode kCode{{1, 2, 3, 4}};
inline const std::vector<std::string> kHeroButtons{"Image4", "Image7"};
inline const std::vector<std::string> kGuestButtons{"Image18", "Image20"};

// The harness's sides keep the pictures they are sent and never decode them:
// the start of a JPEG is all the wire checks.
inline std::string SmallJpeg(int) { return std::string("\xFF\xD8\xFF\xD9", 4); }

// Made once: the harness sends them for every input.
inline const net::DuelCharacter& Character() {
  static const net::DuelCharacter character{"Крыса",
                                            {"ab", "Крыса", "qq", "ww"},
                                            SmallJpeg(4),
                                            {net::CharacterItem{"Head", "Шлем", {"h", "pfobm"}, SmallJpeg(4)}}};
  return character;
}
inline const net::DuelCharacter& Hero() {
  static const net::DuelCharacter hero{"Ян", {"ab", "Ян", "qq", "ww"}, SmallJpeg(4), {}};
  return hero;
}

// Each side's battle in the harness: the clicks it ran, as a digest.
struct Clicks {
  std::vector<std::string> clicks;
  net::BattleDigest digest() const {
    net::StateHasher h;
    for (const std::string& c : clicks) h.add(c);
    return h.finish();
  }
};

// The secrets of the seeds' duel, so that their commitments and reveals agree.
inline const net::Secret kHostSecret{1, 1, 1};
inline const net::Secret kGuestSecret{2, 2, 2};

// A guest's exchange as it crosses in the clear: its Hello, an offer and a
// proof (of another exchange: the host refuses it).
inline std::string GuestExchangeStream() {
  net::GuestExchange guest(kCode, net::Encode(net::Hello{}));
  net::HostExchange host(kCode, net::Encode(net::Welcome{}));
  const auto answered = guest.takeAnswer(host.takeOffer(guest.offer()));
  return net::Encode(net::Hello{}) + net::Encode(net::KeyOffer{guest.offer()}) +
         net::Encode(net::KeyProof{answered.proof});
}
// A host's in the clear: its Welcome and an answer.
inline std::string HostExchangeStream() {
  net::GuestExchange guest(kCode, net::Encode(net::Hello{}));
  net::HostExchange host(kCode, net::Encode(net::Welcome{}));
  return net::Encode(net::Welcome{}) + net::Encode(net::KeyAnswer{host.takeOffer(guest.offer())});
}

inline std::string Stream(const std::vector<net::Message>& messages) {
  std::string out;
  for (const net::Message& m : messages) out += net::Encode(m);
  return out;
}

// What a guest sends through the channel, to the battle and out of it.
inline std::string GuestStream() {
  std::vector<net::Message> m{net::Committed{net::CommitmentTo(net::Role::Guest, kGuestSecret)}};
  for (const net::Message& part : net::CharacterMessages(Character())) m.push_back(part);
  m.push_back(net::Revealed{kGuestSecret});
  m.push_back(net::Confirmed{0, Clicks{}.digest()});
  m.push_back(net::Ping{});
  m.push_back(net::Click{"Image18"});
  m.push_back(net::Confirmed{1, Clicks{{"Image18"}}.digest()});
  m.push_back(net::Click{"Image20"});
  m.push_back(net::End{net::EndReason::Closed});
  return Stream(m);
}

// What a host sends through the channel after its proof.
inline std::string HostStream() {
  std::vector<net::Message> m{net::Committed{net::CommitmentTo(net::Role::Host, kHostSecret)}, net::HeroName{"Ян"},
                              net::CharacterAccepted{}};
  for (const net::Message& part : net::CharacterMessages(Hero())) m.push_back(part);
  m.push_back(net::Revealed{kHostSecret});
  m.push_back(net::BattleStart{Clicks{}.digest()});
  m.push_back(net::Action{1, "Image4", Clicks{{"Image4"}}.digest()});
  m.push_back(net::Ping{});
  m.push_back(net::Action{2, "Image7", Clicks{{"Image4", "Image7"}}.digest()});
  m.push_back(net::End{net::EndReason::Closed});
  return Stream(m);
}

}  // namespace velloran::fuzz
