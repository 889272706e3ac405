#pragma once

#include "models/ServerBaseText.h"

#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QUuid>

#include <optional>

/// The pieces of a base text in the form pulled rows make (the synced fields, the row's field change
/// times, then "updated_at"), for a record that makes that text again from its own values.
namespace AgreedBaseText {

struct Parts {
    QDateTime agreedAt;
    /// The compact JSON object of the row's "field_changed_at", empty when it had none.
    QStringView fieldTimes;
};

/// The date and field change times of `text`, or nothing when it does not end in a row's date.
std::optional<Parts> partsOf(QStringView text);

/// A field's value as rows' bases hold it: an id in lower case, a time to the millisecond in UTC,
/// null for none.
QJsonValue idValue(const std::optional<QUuid> &id);
QJsonValue textValue(const std::optional<QString> &text);
QJsonValue timeValue(const QDateTime &at);

/// Ends a text opened with '{' and the record's members: the field change times when there are any,
/// then the date.
void close(QString &text, QStringView fieldTimes, const QDateTime &agreedAt);

} // namespace AgreedBaseText

/// How a synced record holds its server base: the text while the record's values differ from it,
/// else only the date of the agreement (and the field change times the server's row held), the text
/// being made again from the values when asked for. Thousands of records agree with the server, and
/// each would otherwise hold a second copy of itself. A text is let go only when `Record::baseOf`
/// makes it back exactly; the record writes it down before a value that form reads changes.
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
        return m_agreedAt.isValid() ? Record::baseOf(record, m_held.text(), m_agreedAt) : m_held.text();
    }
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
        const std::optional<AgreedBaseText::Parts> parts = AgreedBaseText::partsOf(text);
        if (!parts || Record::baseOf(record, parts->fieldTimes, parts->agreedAt) != text)
            return;
        m_held
            = parts->fieldTimes.isEmpty() ? ServerBaseText() : ServerBaseText(parts->fieldTimes.toString());
        m_agreedAt = parts->agreedAt;
    }

    /// The base's text; while the text is made, the row's field change times.
    ServerBaseText m_held;
    /// Valid exactly while the text is made from the record's values.
    QDateTime m_agreedAt;
};
