#pragma once

#include <QTcpSocket>

namespace localbackend {

/// A loopback port held by a socket that is bound but never listens. Connections to it are
/// refused, as to a stopped server, yet no other program is given the port: a server that stops
/// and listens again gets its own port back. Linux lets a listener share the port with it.
class PortReservation {
public:
    /// Binds 127.0.0.1:`port` (0: a free port). False when another socket holds it.
    bool reserve(quint16 port);
    void release();
    /// The held port; 0 when none is held.
    quint16 port() const;

private:
    QTcpSocket m_socket;
};

} // namespace localbackend
