#include "localbackend/PortReservation.h"

#include <QHostAddress>

namespace localbackend {

bool PortReservation::listen(QTcpServer &server, quint16 port)
{
    if (server.isListening())
        return false;
    if (port == 0 || port != this->port()) {
        m_socket.abort();
        // SO_REUSEADDR on both lets the listener bind beside the reservation.
        if (!m_socket.bind(QHostAddress::LocalHost, port, QAbstractSocket::ReuseAddressHint))
            return server.listen(QHostAddress::LocalHost, port);
    }
    if (server.listen(QHostAddress::LocalHost, this->port()))
        return true;
    m_socket.abort();
    return server.listen(QHostAddress::LocalHost, port);
}

quint16 PortReservation::port() const
{
    return m_socket.state() == QAbstractSocket::BoundState ? m_socket.localPort() : 0;
}

} // namespace localbackend
