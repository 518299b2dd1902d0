// SPDX-License-Identifier: GPL-3.0-or-later
// The duel's key exchange, its encrypted channel and the invitation line, on
// any bytes. Each side of the exchange either takes a message or refuses it
// with a ProtocolError, and never confirms a proof it was not given by a side
// that holds the code; the channel opens only what was sealed with its key,
// checks every record's length from its header, keeps no more than a record,
// and stays broken once broken; a line read formats to one that reads the same.
//
// Input: byte 0 picks the reader, byte 1 the size of the pieces (the channel)
// or where the first message ends (the exchange); the rest is the bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/invitation_line.h"
#include "net/pake.h"
#include "net/secure_channel.h"
#include "net/wire.h"
#include "net_channel.h"
#include "toolkit/error.h"

using namespace velloran;

namespace {

void Host(std::string_view first, std::string_view second) {
  net::HostExchange host(fuzz::kChannelCode, "host");
  try {
    host.takeOffer(first);
  } catch (const net::ProtocolError&) {
    return;
  }
  try {
    host.takeProof(second);
    std::abort();  // a proof made without the host's answer
  } catch (const net::ExchangeError& e) {
    if (e.reason() != net::ExchangeError::Reason::WrongCode) std::abort();
  } catch (const net::ProtocolError&) {
  }
}

void Guest(std::string_view first, std::string_view second) {
  net::GuestExchange guest(fuzz::kChannelCode, "guest");
  try {
    guest.takeAnswer(first);
  } catch (const net::ProtocolError&) {
    return;
  }
  try {
    guest.confirm(second);
    std::abort();
  } catch (const net::ExchangeError& e) {
    if (e.reason() != net::ExchangeError::Reason::NotConfirmed) std::abort();
  } catch (const net::ProtocolError&) {
  }
}

void Channel(std::string_view stream, std::size_t piece) {
  net::SecureChannel channel(fuzz::OpeningKeys());
  net::FrameReader frames;
  for (std::size_t at = 0; at < stream.size(); at += piece) {
    try {
      frames.feed(channel.open(stream.substr(at, piece)));
      while (frames.next()) {
      }
    } catch (const net::ChannelError&) {
      // Broken for good.
      try {
        channel.open("x");
      } catch (const net::ChannelError&) {
        return;
      }
      std::abort();
    } catch (const net::ProtocolError&) {
      return;  // the frames' own reader refused what the channel opened
    }
    if (channel.pending() > net::RecordHeaderBytes + net::MaxRecordBodyBytes) std::abort();
  }
}

void Line(std::string_view text) {
  net::Invitation read;
  try {
    read = net::ParseInvitationLine(text);
  } catch (const tk::Error&) {
    return;
  }
  const net::Invitation again = net::ParseInvitationLine(net::FormatInvitationLine(read.address, read.code));
  if (again.address.host != read.address.host || again.address.port != read.address.port || !(again.code == read.code))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::size_t split = std::min<std::size_t>(data[1], rest.size());
  const std::size_t piece = 1 + std::size_t{data[1] % 64u} * (data[1] >= 128 ? 1024u : 1u);
  switch (static_cast<fuzz::ChannelTarget>(data[0] % static_cast<std::uint8_t>(fuzz::ChannelTarget::Count))) {
    case fuzz::ChannelTarget::HostExchange:
      Host(rest.substr(0, split), rest.substr(split));
      break;
    case fuzz::ChannelTarget::GuestExchange:
      Guest(rest.substr(0, split), rest.substr(split));
      break;
    case fuzz::ChannelTarget::Channel:
      Channel(rest, piece);
      break;
    case fuzz::ChannelTarget::InvitationLine:
    case fuzz::ChannelTarget::Count:
      Line(rest);
      break;
  }
  return 0;
}
