#include "platform/store/StoreError.h"

using namespace Qt::StringLiterals;

namespace {

QString describe(StoreError::Kind kind)
{
    switch (kind) {
    case StoreError::Kind::CannotOpen:
        return u"The data store could not be opened"_s;
    case StoreError::Kind::NotADatabase:
        return u"The data store file is damaged or is not a data store"_s;
    case StoreError::Kind::Busy:
        return u"The data store is in use by another program"_s;
    case StoreError::Kind::AccessDenied:
        return u"The data store may not be read or written by this user"_s;
    case StoreError::Kind::DiskFull:
        return u"The disk that holds the data store is full"_s;
    case StoreError::Kind::IncompatibleSchema:
        return u"The data store holds data this version cannot read"_s;
    case StoreError::Kind::ReadOnly:
        return u"The data store is open read-only"_s;
    case StoreError::Kind::UniqueViolation:
        return u"Two records share a value that must be unique"_s;
    case StoreError::Kind::WriteFailed:
        return u"The changes could not be written to the data store"_s;
    case StoreError::Kind::BackupFailed:
        return u"The data store could not be copied"_s;
    }
    return {};
}

} // namespace

StoreError::StoreError(Kind kind, const QString &detail)
    : std::runtime_error((describe(kind) + u": "_s + detail).toStdString())
    , m_kind(kind)
    , m_detail(detail)
{
}

QString StoreError::message() const
{
    return describe(m_kind) + u": "_s + m_detail;
}
