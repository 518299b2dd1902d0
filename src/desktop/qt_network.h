// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The network service on Qt Network for the desktop program: a QTcpServer for
// the host, a QTcpSocket per peer, a single-shot timer for the wake-up. Every
// socket's signal reaches the listener through the event loop, queued, so no
// event ever arrives inside a call the game made.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <map>

#include "toolkit/network.h"

class QTcpServer;
class QTcpSocket;

namespace velloran::desktop {

class QtNetwork : public QObject, public tk::Network {
 public:
  QtNetwork();
  ~QtNetwork() override;

  void setListener(tk::NetworkListener* listener) override { listener_ = listener; }
  std::uint16_t listen(std::uint16_t port) override;
  void stopListening() override;
  tk::PeerId connect(const std::string& host, std::uint16_t port) override;
  void send(tk::PeerId peer, std::string_view bytes) override;
  void close(tk::PeerId peer) override;
  std::string peerAddress(tk::PeerId peer) const override;
  std::vector<std::string> localAddresses() const override;
  tk::Millis now() const override { return clock_.elapsed(); }
  void wakeAt(tk::Millis when) override;

 private:
  tk::PeerId adopt(QTcpSocket* socket);
  void readFrom(tk::PeerId peer);
  void lost(tk::PeerId peer, tk::CloseCause cause, const QString& detail);

  tk::NetworkListener* listener_ = nullptr;
  QTcpServer* server_ = nullptr;
  std::map<tk::PeerId, QTcpSocket*> sockets_;
  tk::PeerId nextPeer_ = 1;
  QElapsedTimer clock_;
  QTimer wake_;
};

}  // namespace velloran::desktop
