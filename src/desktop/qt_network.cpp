// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/qt_network.h"

#include <QHostAddress>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>

#include "toolkit/error.h"

namespace velloran::desktop {
namespace {

// A peer closed by this side still sends what is queued, but no longer than this.
constexpr int kLingerMs = 3000;
// At the end of the program, the time all of them get together.
constexpr qint64 kGoodbyeMs = 1000;

// Timeouts and network errors both count as Unreachable; an error without a case of its own
// becomes Other, and then only the detail text that goes with it to closed() tells what happened.
tk::CloseCause CauseOf(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
      return tk::CloseCause::Refused;
    case QAbstractSocket::HostNotFoundError:
      return tk::CloseCause::NotFound;
    case QAbstractSocket::RemoteHostClosedError:
      return tk::CloseCause::Closed;
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::SocketTimeoutError:
      return tk::CloseCause::Unreachable;
    default:
      return tk::CloseCause::Other;
  }
}

}  // namespace

// The clock starts here, so now() and the times given to wakeAt() count milliseconds from the
// construction of this object and mean nothing outside it. The listener is looked up when the
// timer fires, so it can be set or changed after a wake-up was asked for.
QtNetwork::QtNetwork() {
  clock_.start();
  wake_.setSingleShot(true);
  QObject::connect(&wake_, &QTimer::timeout, this, [this] {
    if (listener_) listener_->woke();
  });
}

// Handles two groups of sockets: those close() already took out of sockets_, which are still
// children of this object and may have bytes queued, and those still in the map. The first group
// is deleted by QObject's own destructor afterwards.
QtNetwork::~QtNetwork() {
  listener_ = nullptr;
  // The event loop has ended: what peers closed by this side still owe (a
  // duel's goodbye) is written now, briefly, before the sockets go.
  QElapsedTimer spent;
  spent.start();
  for (QTcpSocket* socket : findChildren<QTcpSocket*>()) {
    // The time is shared, not given to each socket: if the first ones took 700 ms, the next waits
    // at most 300 ms for a write, and once 1000 ms are spent the rest are skipped.
    const qint64 left = kGoodbyeMs - spent.elapsed();
    if (left <= 0) break;
    if (socket->state() == QAbstractSocket::ConnectedState || socket->state() == QAbstractSocket::ClosingState)
      while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(static_cast<int>(left))) {
      }
  }
  // Disconnecting from this object before abort() keeps the abort from queuing a lost() for a peer
  // that is being deleted here.
  for (auto& [peer, socket] : sockets_) {
    socket->disconnect(this);
    socket->abort();
    delete socket;
  }
}

// A second call replaces the first server, which is gone even if the new port then fails. Port 0
// lets the system choose, which is why the result is read back from the server. On failure server_
// is null again and tk::Error carries Qt's reason.
std::uint16_t QtNetwork::listen(std::uint16_t port) {
  stopListening();
  server_ = new QTcpServer(this);
  // Any: every address, IPv4 and IPv6 alike.
  if (!server_->listen(QHostAddress::Any, port)) {
    // Copied out first, because the text belongs to the server deleted on the next line.
    const std::string reason = server_->errorString().toStdString();
    delete server_;
    server_ = nullptr;
    throw tk::Error(reason);
  }
  QObject::connect(
      server_, &QTcpServer::newConnection, this,
      [this] {
        // The call is queued, so the server may be gone by the time it runs, and accepted() may
        // itself call stopListening(). server_ is therefore tested again before each connection is
        // taken.
        while (server_ && server_->hasPendingConnections()) {
          const tk::PeerId peer = adopt(server_->nextPendingConnection());
          if (listener_) listener_->accepted(peer);
        }
      },
      Qt::QueuedConnection);
  return server_->serverPort();
}

void QtNetwork::stopListening() {
  if (!server_) return;
  server_->close();
  // Deleted later rather than at once, so the listener may stop listening from inside accepted().
  // Peers already adopted stay connected.
  server_->deleteLater();
  server_ = nullptr;
}

// Ids count up from 1 and are not handed out again, so an event still queued for a closed peer
// finds no entry in sockets_ and is dropped by readFrom() or lost().
tk::PeerId QtNetwork::adopt(QTcpSocket* socket) {
  const tk::PeerId peer = nextPeer_++;
  sockets_[peer] = socket;
  // An accepted socket starts as a child of the server; without the new parent it would be deleted
  // together with it in stopListening().
  socket->setParent(this);
  socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  QObject::connect(
      socket, &QTcpSocket::readyRead, this, [this, peer] { readFrom(peer); }, Qt::QueuedConnection);
  QObject::connect(
      socket, &QTcpSocket::disconnected, this, [this, peer] { lost(peer, tk::CloseCause::Closed, {}); },
      Qt::QueuedConnection);
  // Both this signal and disconnected are needed: a refused connection gives only an error, while
  // a peer that hangs up gives both. The first to reach lost() removes the peer, so the second
  // reports nothing.
  QObject::connect(
      socket, &QTcpSocket::errorOccurred, this,
      [this, peer, socket](QAbstractSocket::SocketError error) { lost(peer, CauseOf(error), socket->errorString()); },
      Qt::QueuedConnection);
  return peer;
}

// Returns before the connection is made; the outcome comes later as connected() or closed() for
// this id. This method hides QObject::connect, so signals have to be connected with the qualified
// name.
tk::PeerId QtNetwork::connect(const std::string& host, std::uint16_t port) {
  auto* socket = new QTcpSocket(this);
  const tk::PeerId peer = adopt(socket);
  QObject::connect(
      socket, &QTcpSocket::connected, this,
      [this, peer] {
        if (sockets_.count(peer) && listener_) listener_->connected(peer);
      },
      Qt::QueuedConnection);
  socket->connectToHost(QString::fromStdString(host), port);
  return peer;
}

// Takes all that has arrived, so one call may carry several sends or part of one. A later queued
// readyRead can then find nothing, and the listener is not called. The view passed to received()
// is valid only during that call.
void QtNetwork::readFrom(tk::PeerId peer) {
  auto it = sockets_.find(peer);
  if (it == sockets_.end()) return;
  const QByteArray bytes = it->second->readAll();
  if (!bytes.isEmpty() && listener_)
    listener_->received(peer, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void QtNetwork::lost(tk::PeerId peer, tk::CloseCause cause, const QString& detail) {
  auto it = sockets_.find(peer);
  if (it == sockets_.end()) return;
  // What came before the end is delivered first.
  readFrom(peer);
  // Looked up again because received() may have called close() for this peer, which erases the
  // entry and invalidates the iterator. In that case closed() is not reported.
  it = sockets_.find(peer);
  if (it == sockets_.end()) return;
  QTcpSocket* socket = it->second;
  // Removed before closed() is called, so inside that call the peer is already unknown: send() and
  // close() do nothing for it and peerAddress() is empty.
  sockets_.erase(it);
  socket->disconnect(this);
  socket->deleteLater();
  if (listener_) listener_->closed(peer, cause, detail.toStdString());
}

std::string QtNetwork::peerAddress(tk::PeerId peer) const {
  const auto it = sockets_.find(peer);
  if (it == sockets_.end()) return {};
  const QHostAddress address = it->second->peerAddress();
  // An IPv4 peer on the dual-stack server is named as IPv4.
  bool v4 = false;
  const quint32 ip4 = address.toIPv4Address(&v4);
  if (v4) return QHostAddress(ip4).toString().toStdString();
  return address.toString().toStdString();
}

// Only queues the bytes; the event loop writes them out. Bytes for an unknown or closed peer are
// dropped silently.
void QtNetwork::send(tk::PeerId peer, std::string_view bytes) {
  auto it = sockets_.find(peer);
  if (it == sockets_.end()) return;
  it->second->write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// The peer is unknown from here on and the listener gets no closed() for it: that call is kept for
// ends this side did not ask for.
void QtNetwork::close(tk::PeerId peer) {
  auto it = sockets_.find(peer);
  if (it == sockets_.end()) return;
  QTcpSocket* socket = it->second;
  sockets_.erase(it);
  socket->disconnect(this);
  // Sends what is queued, then closes; a peer that never takes it is cut off.
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  // The socket is the timer's context, so the timer lapses if the socket is deleted first. It also
  // removes a socket that was never connected and so never emits disconnected.
  QTimer::singleShot(kLingerMs, socket, [socket] {
    socket->abort();
    socket->deleteLater();
  });
  // Comes last because with nothing queued it can emit disconnected before it returns, and the
  // deletion must be hooked up by then.
  socket->disconnectFromHost();
}

std::vector<std::string> QtNetwork::localAddresses() const {
  std::vector<std::string> v4, v6;
  for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
    // A link-local address needs its interface named; nobody types that.
    if (a.isLoopback() || a.isLinkLocal()) continue;
    (a.protocol() == QAbstractSocket::IPv4Protocol ? v4 : v6).push_back(a.toString().toStdString());
  }
  // Without a network the loopback addresses are still offered, so the result is never empty.
  // Otherwise IPv4 addresses come before IPv6 ones.
  if (v4.empty() && v6.empty()) return {"127.0.0.1", "::1"};
  v4.insert(v4.end(), v6.begin(), v6.end());
  return v4;
}

// There is one timer, so a new call replaces the wake-up asked for before. A time already past
// gives a wait of 0 and fires from the event loop, not inside this call. Waits are capped at 2^30
// ms, about 12 days, to fit the timer's int; a longer one wakes early.
void QtNetwork::wakeAt(tk::Millis when) {
  const tk::Millis wait = std::max<tk::Millis>(when - now(), 0);
  wake_.start(static_cast<int>(std::min<tk::Millis>(wait, 1 << 30)));
}

}  // namespace velloran::desktop
