#pragma once

#include "models/ServerBaseText.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>
#include <type_traits>

/// A base text in the form pulled rows make: '{', the synced fields in order, the row's field change
/// times, then "updated_at". A record makes the members of the fields it holds itself ("members",
/// from the brace to the comma after the last); what follows them up to the date is kept as it is.
namespace AgreedBaseText {

struct Parts {
    /// The members after the record's own, each with its comma; empty when there are none.
    QStringView kept;
    QDateTime agreedAt;
};

/// The parts of `text` after `members`, or nothing when it does not begin with them or does not end in
/// a row's date.
std::optional<Parts> partsOf(QStringView text, QStringView members);

/// The whole text: the members, the kept ones and the date.
QString joined(QString members, QStringView kept, const QDateTime &agreedAt);

/// A field's value as rows' bases hold it: an id in lower case, a time to the millisecond in UTC,
/// null for none.
QJsonValue idValue(const std::optional<QUuid> &id);
QJsonValue textValue(const std::optional<QString> &text);
QJsonValue timeValue(const QDateTime &at);

} // namespace AgreedBaseText

/// How a synced record holds its server base: the text while the record's values differ from it,
/// else only the date of the agreement and the members the record does not make itself (the row's
/// field change times, a link to another record), the rest made again from the record's values by
/// `Record::baseMembers` when asked for. Thousands of records agree with the server, and each would
/// otherwise hold a second copy of itself. A text is let go only when it is made back exactly; the
/// record writes it down before a value it makes its members of changes.
template <typename Record> class AgreedServerBase {
public:
    AgreedServerBase() = default;

    /// `base`, held as the date alone when the record's values make it.
    static AgreedServerBase of(const ServerBaseText &base, const Record &record)
    {
        AgreedServerBase held;
        held.m_held = base;
        held.letGoIfMade(record);
        return held;
    }

    /// `base` as its text, for a decoder: the values it may be made from are read after it.
    static AgreedServerBase holding(const ServerBaseText &base)
    {
        AgreedServerBase held;
        held.m_held = base;
        return held;
    }

    bool isEmpty() const { return !m_agreedAt.isValid() && m_held.isEmpty(); }
    /// Whether the text is made from the record's values: they are the agreed ones.
    bool isMade() const { return m_agreedAt.isValid(); }
    /// Whether the values are held, not made from the record's.
    bool holdsValues() const { return !m_agreedAt.isValid() && !m_held.isEmpty(); }
    QString text(const Record &record) const
    {
        return m_agreedAt.isValid()
            ? AgreedBaseText::joined(Record::baseMembers(record), m_held.text(), m_agreedAt)
            : m_held.text();
    }
    /// What is held: while the text is made, the members the record does not make; else the text.
    QByteArray heldUtf8() const { return m_held.utf8(); }
    ServerBaseText packed(const Record &record) const
    {
        return m_agreedAt.isValid() ? ServerBaseText(text(record)) : m_held;
    }
    /// The same base with its text held: before the record's values move away from it.
    AgreedServerBase writtenDown(const Record &record) const
    {
        AgreedServerBase held;
        held.m_held = packed(record);
        return held;
    }
    /// After the record's values were read from a row, with the base's text.
    void settle(const Record &record)
    {
        if (holdsValues())
            letGoIfMade(record);
    }

    bool operator==(const AgreedServerBase &other) const
    {
        return m_agreedAt == other.m_agreedAt && m_held == other.m_held;
    }

private:
    void letGoIfMade(const Record &record)
    {
        if (m_held.isEmpty())
            return;
        const QString text = m_held.text();
        const QString members = Record::baseMembers(record);
        const std::optional<AgreedBaseText::Parts> parts = AgreedBaseText::partsOf(text, members);
        if (!parts || AgreedBaseText::joined(members, parts->kept, parts->agreedAt) != text)
            return;
        m_held = parts->kept.isEmpty() ? ServerBaseText() : ServerBaseText(parts->kept.toString());
        m_agreedAt = parts->agreedAt;
    }

    /// The base's text; while the text is made, the members the record does not make.
    ServerBaseText m_held;
    /// Valid exactly while the text is made from the record's values.
    QDateTime m_agreedAt;
};

/// The server base accessors of a record that holds its base as an `AgreedServerBase<Record>
/// m_serverBase`, and the write-down its synced fields' setters go through. The record derives from it
/// beside its Model and befriends it; it holds nothing itself.
template <typename Record> class AgreedBaseRecord {
public:
    /// The server values last agreed on, as ServerBase text: what per-field merges compare against.
    QString serverBase() const { return self().m_serverBase.text(self()); }
    bool hasServerBase() const { return !self().m_serverBase.isEmpty(); }
    void setServerBase(const QString &base) { setHeldServerBase(ServerBaseText(base)); }
    /// The base packed, for a merge that compares and replaces it without making its text.
    ServerBaseText heldServerBase() const { return self().m_serverBase.packed(self()); }
    void setHeldServerBase(const ServerBaseText &base)
    {
        Record &record = self();
        record.assign(record.m_serverBase, AgreedServerBase<Record>::of(base, record));
    }
    /// Whether the agreed values are held apart: they differ from the record's own.
    bool holdsServerValues() const { return self().m_serverBase.holdsValues(); }

protected:
    AgreedBaseRecord() = default;

    /// For setters of the fields the record makes its base members of: an agreed record writes its
    /// base down before their first change.
    template <typename V> void assignSynced(V &field, const std::type_identity_t<V> &value)
    {
        if (field == value)
            return;
        Record &record = self();
        if (record.m_serverBase.isMade())
            record.assign(record.m_serverBase, record.m_serverBase.writtenDown(record));
        record.assign(field, value);
    }

    /// The store's column: the whole text, as files read by older versions hold it.
    static SqlValue storedServerBase(const Record &record) { return SqlValue(record.serverBase()); }
    /// The column read back, held as its text: the values it may be made from are read after it.
    static void readServerBase(Record &record, std::optional<ServerBaseText> &&base)
    {
        record.m_serverBase = AgreedServerBase<Record>::holding(base.value_or(ServerBaseText()));
    }

private:
    Record &self() { return static_cast<Record &>(*this); }
    const Record &self() const { return static_cast<const Record &>(*this); }
};
