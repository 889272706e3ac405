// Random JSON values and filter texts through the column codec, for every column type the schema
// files use. Each input is either refused as Postgres refuses it (400, 22P02 or 22003) or stored
// as a value its type holds, and a stored value survives its own JSON unchanged.
// VELTO_FUZZ_INPUTS and VELTO_FUZZ_SEED change how many inputs run and which.
#include "localbackend/ApiError.h"
#include "localbackend/ColumnCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace localbackend;

namespace {

ColumnInfo columnOf(const QString &type, ColumnKind kind)
{
    ColumnInfo column;
    column.name = u"c"_s;
    column.type = type;
    column.kind = kind;
    return column;
}

const QList<ColumnInfo> columns {columnOf(u"integer"_s, ColumnKind::Integer),
    columnOf(u"smallint"_s, ColumnKind::Integer), columnOf(u"bigint"_s, ColumnKind::Integer),
    columnOf(u"numeric"_s, ColumnKind::Numeric), columnOf(u"numeric(12, 2)"_s, ColumnKind::Numeric),
    columnOf(u"double precision"_s, ColumnKind::Numeric), columnOf(u"boolean"_s, ColumnKind::Boolean),
    columnOf(u"uuid"_s, ColumnKind::Uuid), columnOf(u"timestamptz"_s, ColumnKind::Timestamp),
    columnOf(u"date"_s, ColumnKind::Date), columnOf(u"jsonb"_s, ColumnKind::Json),
    columnOf(u"text"_s, ColumnKind::Text), columnOf(u"text[]"_s, ColumnKind::Array)};

/// Inputs near the edges of the types, and noise.
class InputMaker {
public:
    explicit InputMaker(quint32 seed)
        : m_random(seed)
    {
    }

    QJsonValue json(int depth = 0)
    {
        switch (m_random.bounded(depth > 2 ? 6 : 8)) {
        case 0:
            return QJsonValue::Null;
        case 1:
            return m_random.bounded(2) == 1;
        case 2:
            return qint64(m_random.generate64() >> m_random.bounded(64)) * (m_random.bounded(2) ? 1 : -1);
        case 3:
            return edgeNumber();
        case 4:
        case 5:
            return text();
        case 6: {
            QJsonArray array;
            for (int i = m_random.bounded(4); i > 0; --i)
                array.append(json(depth + 1));
            return array;
        }
        default: {
            QJsonObject object;
            for (int i = m_random.bounded(3); i > 0; --i)
                object.insert(text().left(8), json(depth + 1));
            return object;
        }
        }
    }

    QString text()
    {
        static const QStringList seeds {u"0"_s, u"-1"_s, u"2147483647"_s, u"2147483648"_s, u"-2147483649"_s,
            u"32768"_s, u"9223372036854775807"_s, u"9223372036854775808"_s, u"9007199254740993"_s, u"1e300"_s,
            u"1e308"_s, u"1e400"_s, u"-1e308"_s, u"9999999999.99"_s, u"9999999999.995"_s, u"0.005"_s, u".5"_s,
            u"1."_s, u"+3"_s, u"NaN"_s, u"Infinity"_s, u"true"_s, u"f"_s, u"yes"_s,
            u"2026-12-01T09:00:00.123Z"_s, u"2026-02-30"_s, u"2026-12-01 09:00+05:30"_s,
            u"123e4567-e89b-12d3-a456-426614174000"_s, u"{123e4567-e89b-12d3-a456-426614174000}"_s,
            u"[\"a\",null]"_s, u"[1,{\"a\":1}]"_s, u"{\"a\":[1,2]}"_s, u"{a,b}"_s, u"\"quoted\""_s, u""_s,
            u" "_s};
        QString t = seeds.at(m_random.bounded(int(seeds.size())));
        // Mutations: a character changed, added or dropped.
        for (int i = m_random.bounded(3); i > 0; --i) {
            const int at = t.isEmpty() ? 0 : m_random.bounded(int(t.size()));
            const QChar c(char16_t(u' ' + m_random.bounded(95)));
            switch (m_random.bounded(3)) {
            case 0:
                t.insert(at, c);
                break;
            case 1:
                if (!t.isEmpty())
                    t[at] = c;
                break;
            default:
                t.remove(at, 1);
            }
        }
        return t;
    }

private:
    QJsonValue edgeNumber()
    {
        static const double edges[] = {0.0, -0.0, 0.5, 1e300, -1e300, 1.7976931348623157e308, 9.3e18, -9.3e18,
            9223372036854775807.0, 9007199254740993.0, 2147483647.5, 2147483648.0, 32767.0, 1e10,
            9999999999.99, 9999999999.995, 1e-300};
        const double edge = edges[m_random.bounded(int(std::size(edges)))];
        return m_random.bounded(3) == 0 ? edge * m_random.generateDouble() : edge;
    }

    QRandomGenerator m_random;
};

int inputCount()
{
    const int given = qEnvironmentVariableIntValue("VELTO_FUZZ_INPUTS");
    return given > 0 ? given : 20000;
}

quint32 seedValue()
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable("VELTO_FUZZ_SEED").toUInt(&ok);
    return ok ? given : 20261217u;
}

QString shown(const QJsonValue &value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray {value}).toJson(QJsonDocument::Compact));
}

/// Whether a refusal is the one Postgres gives for bad or out-of-range input.
bool isInputRefusal(const ApiError &error)
{
    const QString code = error.body.value(u"code"_s).toString();
    return error.status == 400 && (code == u"22P02"_s || code == u"22003"_s);
}

/// The stored value is one the column's type holds.
QString outsideItsType(const ColumnInfo &column, const QVariant &stored)
{
    if (!stored.isValid())
        return {}; // null
    if (column.kind == ColumnKind::Integer) {
        if (stored.typeId() != QMetaType::LongLong)
            return u"an integer stored as "_s + QString::fromLatin1(stored.typeName());
        const qint64 n = stored.toLongLong();
        if ((column.type == u"integer"_s && (n < INT32_MIN || n > INT32_MAX))
            || (column.type == u"smallint"_s && (n < INT16_MIN || n > INT16_MAX)))
            return u"out of range: "_s + QString::number(n);
    }
    if (column.kind == ColumnKind::Numeric) {
        const double d = stored.toDouble();
        if (!std::isfinite(d))
            return u"not finite"_s;
        if (column.type == u"numeric(12, 2)"_s && std::fabs(d) >= 1e10)
            return u"past numeric(12, 2): "_s + QString::number(d, 'g', 17);
    }
    if (column.kind == ColumnKind::Array && !QJsonDocument::fromJson(stored.toString().toUtf8()).isArray())
        return u"not an array: "_s + stored.toString();
    return {};
}

} // namespace

class ColumnCodecFuzzTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void storedValuesKeepTheirTypeAndRoundTrip();
    void wholeNumbersKeepEveryDigit();
};

void ColumnCodecFuzzTest::storedValuesKeepTheirTypeAndRoundTrip()
{
    InputMaker maker(seedValue());
    const int count = inputCount();
    for (int i = 0; i < count; ++i) {
        const ColumnInfo &column = columns.at(i % columns.size());
        const bool asText = (i / columns.size()) % 2 == 1;
        const QJsonValue input = asText ? QJsonValue(maker.text()) : maker.json();
        const QString what = column.type + (asText ? u" from text "_s : u" from JSON "_s) + shown(input);
        QVariant stored;
        try {
            stored = asText ? ColumnCodec::fromText(column, input.toString())
                            : ColumnCodec::fromJson(column, input);
        } catch (const ApiError &error) {
            QVERIFY2(isInputRefusal(error),
                qPrintable(
                    what + u": refused with "_s + QString::fromUtf8(QJsonDocument(error.body).toJson())));
            continue;
        }
        const QString problem = outsideItsType(column, stored);
        QVERIFY2(problem.isEmpty(), qPrintable(what + u": "_s + problem));
        // What is answered is taken back as the same value.
        const QJsonValue answered = ColumnCodec::toJson(column, stored);
        QVariant again;
        try {
            again = ColumnCodec::fromJson(column, answered);
        } catch (const ApiError &) {
            QFAIL(qPrintable(what + u": its answer "_s + shown(answered) + u" is refused"_s));
        }
        QVERIFY2(ColumnCodec::toJson(column, again) == answered,
            qPrintable(what + u": "_s + shown(answered) + u" came back as "_s
                + shown(ColumnCodec::toJson(column, again))));
    }
}

void ColumnCodecFuzzTest::wholeNumbersKeepEveryDigit()
{
    const ColumnInfo bigint = columnOf(u"bigint"_s, ColumnKind::Integer);
    for (const QByteArray number : {"9007199254740993", "-9223372036854775808", "9223372036854775807"}) {
        const QJsonValue parsed = QJsonDocument::fromJson("[" + number + "]").array().first();
        const QJsonValue answered = ColumnCodec::toJson(bigint, ColumnCodec::fromJson(bigint, parsed));
        QCOMPARE(QJsonDocument(QJsonArray {answered}).toJson(QJsonDocument::Compact), "[" + number + "]");
    }
}

QTEST_GUILESS_MAIN(ColumnCodecFuzzTest)
#include "tst_localbackend_codecfuzz.moc"
