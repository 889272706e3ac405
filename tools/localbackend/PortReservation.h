#pragma once

#include <QTcpServer>
#include <QTcpSocket>

namespace localbackend {

/// A loopback port held by a socket that is bound but never listens. Connections to it are
/// refused, as to a stopped server, yet no other program is given the port: a server that stops
/// and listens again gets its own port back. Linux lets the listener share the port with it.
class PortReservation {
public:
    /// Has `server` listen on 127.0.0.1:`port` (0: a free port), reserving the port first unless
    /// it is the one held. Where a listener cannot share its port, it listens alone.
    bool listen(QTcpServer &server, quint16 port);
    /// The held port; 0 when none is held.
    quint16 port() const;

private:
    QTcpSocket m_socket;
};

} // namespace localbackend
