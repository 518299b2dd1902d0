// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/port_mapping.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "net/local_addresses.h"

namespace velloran::net {

using State = PortMappingStatus::State;
using Clock = std::chrono::steady_clock;

struct PortMapping::Shared {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  Settings settings;
  SteadyTime answerBy;
  PortMappingStatus status;
  std::size_t unanswered = 0;  // protocols still trying
  bool oneMaps = false;        // one of them is asking for the mapping now
  std::vector<bool> done;      // each protocol's thread
  std::vector<std::string> problems;
  bool stopping = false;

  // Past the answer time, a router that has not answered counts as none; a
  // mapping it makes later is taken back at once.
  void expire() {
    if (status.state == State::Asking && Clock::now() >= answerBy) status.state = State::NoRouter;
  }
  void take(const MappingProtocol& protocol, const MappingProtocol::Mapping& mapping) {
    status.state = State::Mapped;
    status.protocol = protocol.name();
    status.externalAddress = mapping.externalAddress;
    status.externalPort = mapping.externalPort;
    if (!mapping.localAddress.empty()) status.localAddress = mapping.localAddress;
    status.problem.clear();
  }
};

namespace {

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "; ") + line;
  return out;
}

std::chrono::seconds LeaseSeconds(std::chrono::milliseconds lease) {
  return std::max(std::chrono::seconds(1), std::chrono::ceil<std::chrono::seconds>(lease));
}

// A mapping made: kept and renewed at half its lease until the end, then removed.
void Keep(PortMapping::Shared& s, std::unique_lock<std::mutex>& lock, MappingProtocol& protocol) {
  const auto lease = s.settings.lease;
  const auto seconds = LeaseSeconds(lease);
  auto renewAt = Clock::now() + lease / 2;
  while (!s.changed.wait_until(lock, renewAt, [&] { return s.stopping; })) {
    lock.unlock();
    std::string problem;
    const auto renewed = protocol.map(s.settings.port, seconds, Clock::now() + s.settings.answerTime, problem);
    lock.lock();
    if (renewed) {
      s.take(protocol, *renewed);
    } else {
      s.status.state = State::Lost;
      s.status.problem = problem;
    }
    s.changed.notify_all();
    // A lost mapping is asked for again sooner: the router may be back.
    renewAt = Clock::now() + (renewed ? lease / 2 : lease / 4);
  }
}

// The thread keeps its own copy of `shared` (std::thread stores its arguments), so
// the state outlives a PortMapping that gave up waiting for it.
void Ask(const std::shared_ptr<PortMapping::Shared>& shared, std::unique_ptr<MappingProtocol> protocol,
         std::size_t index) {
  PortMapping::Shared& s = *shared;
  std::string refusal;
  const bool found = protocol->find(s.answerBy, refusal);
  std::unique_lock lock(s.mutex);
  bool won = false, made = false;
  if (!found && !refusal.empty()) s.problems.push_back(protocol->name() + ": " + refusal);
  if (found) {
    // One protocol at a time asks for the mapping; another waits in case it is refused.
    while (s.oneMaps && s.status.state == State::Asking && !s.stopping)
      if (s.changed.wait_until(lock, s.answerBy) == std::cv_status::timeout) s.expire();
    if (s.status.state == State::Asking && !s.stopping) {
      s.oneMaps = true;
      lock.unlock();
      std::string problem;
      const auto mapping = protocol->map(s.settings.port, LeaseSeconds(s.settings.lease), s.answerBy, problem);
      lock.lock();
      s.oneMaps = false;
      s.expire();
      made = mapping.has_value();
      won = made && s.status.state == State::Asking && !s.stopping;
      if (won) {
        s.take(*protocol, *mapping);
        s.changed.notify_all();
        Keep(s, lock, *protocol);
      } else if (!made && !problem.empty()) {
        s.problems.push_back(protocol->name() + ": " + problem);
      }
    }
  }
  if (!won && --s.unanswered == 0 && s.status.state == State::Asking) s.status.state = State::NoRouter;
  if (s.status.state == State::NoRouter) s.status.problem = Joined(s.problems);
  s.changed.notify_all();
  if (made) {
    // The winner at the end, or a mapping made too late: either way it goes.
    lock.unlock();
    protocol->remove(Clock::now() + s.settings.removalTime);
    lock.lock();
  }
  s.done[index] = true;
  s.changed.notify_all();
}

}  // namespace

std::string DescribePortMapping(const PortMappingStatus& status) {
  const std::string port = std::to_string(status.localPort);
  const std::string byHand = "TCP-порт " + port + " на адрес " + status.localAddress;
  const std::string refused = status.problem.empty() ? "" : " (" + status.problem + ")";
  switch (status.state) {
    case State::Asking:
      return "Спрашиваем роутер, откроет ли он порт…";
    case State::Mapped: {
      const bool v6 = status.externalAddress.find(':') != std::string::npos;
      const std::string address = (v6 ? "[" + status.externalAddress + "]" : status.externalAddress) + ":" +
                                  std::to_string(status.externalPort);
      return "Роутер открыл порт (" + status.protocol + "): из интернета к вам подключаются по адресу " + address + ".";
    }
    case State::NoRouter:
      return (status.problem.empty() ? "Роутер не ответил" : "Роутер не открыл порт" + refused) +
             ". Чтобы к вам подключились из интернета, откройте на роутере " + byHand + ".";
    case State::Lost:
      return "Роутер перестал держать открытый порт" + refused + ". Откройте на нём " + byHand + ".";
  }
  return "";
}

PortMapping::PortMapping(const Settings& settings)
    : PortMapping(settings, [] {
        std::vector<std::unique_ptr<MappingProtocol>> protocols;
        protocols.push_back(UpnpProtocol());
        protocols.push_back(NatPmpProtocol());
        return protocols;
      }()) {}

PortMapping::PortMapping(const Settings& settings, std::vector<std::unique_ptr<MappingProtocol>> protocols)
    : shared_(std::make_shared<Shared>()) {
  Shared& s = *shared_;
  s.settings = settings;
  s.answerBy = Clock::now() + settings.answerTime;
  s.status.localPort = settings.port;
  const auto addresses = LocalAddresses();
  s.status.localAddress = addresses.front();
  s.unanswered = protocols.size();
  s.done.assign(protocols.size(), false);
  if (protocols.empty()) s.status.state = State::NoRouter;
  for (std::size_t i = 0; i < protocols.size(); ++i) threads_.emplace_back(Ask, shared_, std::move(protocols[i]), i);
}

PortMapping::~PortMapping() {
  std::unique_lock lock(shared_->mutex);
  shared_->stopping = true;
  shared_->changed.notify_all();
  const auto allDone = [this] {
    for (bool d : shared_->done)
      if (!d) return false;
    return true;
  };
  // A router that does not answer keeps nobody: what is still asking finishes
  // by itself, holding only its own protocol and the shared state.
  shared_->changed.wait_until(lock, Clock::now() + shared_->settings.removalTime, allDone);
  const bool finished = allDone();
  lock.unlock();
  for (std::thread& t : threads_) finished ? t.join() : t.detach();
}

PortMappingStatus PortMapping::status() const {
  std::lock_guard lock(shared_->mutex);
  shared_->expire();
  return shared_->status;
}

PortMappingStatus PortMapping::waitForAnswer() const {
  std::unique_lock lock(shared_->mutex);
  shared_->changed.wait_until(lock, shared_->answerBy, [this] { return shared_->status.state != State::Asking; });
  shared_->expire();
  return shared_->status;
}

}  // namespace velloran::net
