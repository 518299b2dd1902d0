// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the net_channel harness's seeds: an exchange's messages as the two
// sides make them, records sealed with the harness's keys around real frames,
// and invitation lines.
// Usage: net_channel_seeds SEEDS_FOLDER
#include <fstream>
#include <iostream>

#include "net/invitation_line.h"
#include "net/secure_channel.h"
#include "net_channel.h"

using namespace velloran;

namespace {

bool Write(const std::string& path, fuzz::ChannelTarget target, std::uint8_t second, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << static_cast<char>(target) << static_cast<char>(second) << bytes;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: net_channel_seeds SEEDS_FOLDER\n";
    return 2;
  }
  const std::string folder = argv[1];
  using Target = fuzz::ChannelTarget;
  // An exchange that goes well, its messages in the order each side takes them.
  net::GuestExchange guest(fuzz::kChannelCode, "guest");
  net::HostExchange host(fuzz::kChannelCode, "host");
  const std::string answer = host.takeOffer(guest.offer());
  const auto answered = guest.takeAnswer(answer);
  const std::string hostProof = host.takeProof(answered.proof).proof;
  const auto at = [](const std::string& first) { return static_cast<std::uint8_t>(first.size()); };
  bool ok = Write(folder + "/to-host", Target::HostExchange, at(guest.offer()), guest.offer() + answered.proof) &&
            Write(folder + "/to-guest", Target::GuestExchange, at(answer), answer + hostProof);
  // Records as the guest seals them.
  net::SecureChannel sealing(fuzz::SealingKeys());
  const std::string frames = net::EncodeFrame(net::MessageType::Click, std::string("\x00\x07Image18", 9)) +
                             net::EncodeFrame(net::MessageType::Ping, "") +
                             net::EncodeFrame(net::MessageType::End, "\x01");
  const std::string records = sealing.seal(frames) + sealing.seal(std::string(300, 'r'));
  ok = ok && Write(folder + "/records", Target::Channel, 0x3F, records) &&
       Write(folder + "/records-bytewise", Target::Channel, 0x00, records);
  const std::string line = net::FormatInvitationLine({"192.168.1.5", 47470}, fuzz::kChannelCode);
  ok = ok && Write(folder + "/line", Target::InvitationLine, 0, line) &&
       Write(folder + "/line-ipv6", Target::InvitationLine, 0,
             net::FormatInvitationLine({"2001:db8::1", 1}, fuzz::kChannelCode)) &&
       Write(folder + "/line-encoded", Target::InvitationLine, 0,
             "VELLORAN://join/%5B::1%5D:2/%D0%B0%D0%B8%D1%81%D1%82-алмаз-арфа-баран/");
  if (!ok) std::cerr << "net_channel_seeds: cannot write into " << folder << "\n";
  return ok ? 0 : 1;
}
