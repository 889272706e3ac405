#include "sync/timeentries/TimeEntryDecodingError.h"

using namespace Qt::StringLiterals;

TimeEntryDecodingError::TimeEntryDecodingError(QString message)
    : m_message(std::move(message))
    , m_what(description().toUtf8())
{
}

QString TimeEntryDecodingError::description() const
{
    return u"dataCorrupted: "_s + m_message;
}
