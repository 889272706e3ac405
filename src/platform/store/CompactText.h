#pragma once

#include "platform/store/ColumnTraits.h"

#include <QByteArray>
#include <QString>

/// A text attribute that tens of thousands of objects hold and few read: a record's server base. It
/// is kept as UTF-8 without reserved room (half the size of a QString for the ASCII of JSON), copies
/// share one buffer, and the text is made again only when asked for. Stored as TEXT, as a QString is.
class CompactText {
public:
    CompactText() = default;
    CompactText(const QString &text) // NOLINT(google-explicit-constructor): an attribute is assigned its text
        : m_utf8(text.toUtf8())
    {
        // toUtf8 reserves room for the longest encoding of every character.
        m_utf8.squeeze();
    }

    bool isEmpty() const { return m_utf8.isEmpty(); }
    QString text() const { return QString::fromUtf8(m_utf8); }
    const QByteArray &utf8() const { return m_utf8; }
    bool operator==(const CompactText &other) const { return m_utf8 == other.m_utf8; }

private:
    QByteArray m_utf8;
};

template <> struct ColumnTraits<CompactText> {
    static constexpr const char *sqlType = "TEXT";
    static SqlValue encode(const CompactText &v) { return v.text(); }
    static std::optional<CompactText> decode(SqlValue &&v)
    {
        if (auto *s = std::get_if<QString>(&v))
            return CompactText(*s);
        return std::nullopt;
    }
};
