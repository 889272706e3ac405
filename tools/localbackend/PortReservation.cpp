#include "localbackend/PortReservation.h"

#include <QHostAddress>

namespace localbackend {

bool PortReservation::reserve(quint16 port)
{
    release();
    // With SO_REUSEADDR the listener may bind beside it; without, the listener's bind fails.
    return m_socket.bind(QHostAddress::LocalHost, port, QAbstractSocket::ReuseAddressHint);
}

void PortReservation::release()
{
    m_socket.abort();
}

quint16 PortReservation::port() const
{
    return m_socket.state() == QAbstractSocket::BoundState ? m_socket.localPort() : 0;
}

} // namespace localbackend
