#include "sync/timeentries/RemoteDecodingError.h"

using namespace Qt::StringLiterals;

RemoteDecodingError::RemoteDecodingError(QString message)
    : m_message(std::move(message))
    , m_what(description().toUtf8())
{
}

QString RemoteDecodingError::description() const
{
    return u"dataCorrupted: "_s + m_message;
}
