#pragma once

#include "platform/store/ColumnTraits.h"

#include <QByteArray>
#include <QString>

/// A record's server base as the record holds it: tens of thousands of records keep one, and only
/// merges and writes read it. It is kept as UTF-8 without reserved room, each column name of the
/// rows ("updated_at":) as two bytes, and made into text again only when asked for. The form lives
/// only in memory: the store writes and reads the text, as it did when bases were plain strings, and
/// two bases are equal exactly when their texts are.
class ServerBaseText {
public:
    ServerBaseText() = default;
    ServerBaseText(
        const QString &text); // NOLINT(google-explicit-constructor): an attribute is assigned its text

    /// The same as from the text these bytes decode to, without making that text.
    static ServerBaseText fromUtf8(QByteArrayView utf8);

    bool isEmpty() const { return m_packed.isEmpty(); }
    QString text() const { return QString::fromUtf8(utf8()); }
    QByteArray utf8() const;
    bool operator==(const ServerBaseText &other) const { return m_packed == other.m_packed; }

    /// What the text is kept as; for tests of its size.
    const QByteArray &packed() const { return m_packed; }

private:
    void pack(QByteArrayView utf8);

    QByteArray m_packed;
};

template <> struct ColumnTraits<ServerBaseText> {
    static constexpr const char *sqlType = "TEXT";
    static SqlValue encode(const ServerBaseText &v) { return v.text(); }
    static std::optional<ServerBaseText> decode(SqlValue &&v)
    {
        if (auto *s = std::get_if<QString>(&v))
            return ServerBaseText(*s);
        return std::nullopt;
    }
    static std::optional<ServerBaseText> decodeCell(const SqlCell &c)
    {
        if (c.kind == SqlCell::Kind::Text)
            return ServerBaseText::fromUtf8(c.bytes);
        return std::nullopt;
    }
};
