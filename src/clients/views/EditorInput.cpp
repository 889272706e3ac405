#include "clients/views/EditorInput.h"
#include "money/MoneyRange.h"

#include "sync/TaxonomySyncError.h"

#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace EditorInput {

namespace {

bool isTrimmedAway(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

QString trimmed(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedAway(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedAway(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

RateReading readRate(const QString &text)
{
    static const QRegularExpression plainDecimal(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"_s);
    const QString value = trimmed(text);
    if (value.isEmpty())
        return {true, std::nullopt};
    if (!plainDecimal.match(value).hasMatch())
        return {false, std::nullopt};
    const std::optional<Decimal> rate = MoneyRange::parse(value);
    return {rate.has_value(), rate};
}

QString rateText(const std::optional<Decimal> &rate)
{
    return rate ? rate->toString() : QString();
}

QString rateErrorMessage()
{
    return u"Hourly rate must be a number like 85.50"_s;
}

HoursReading readHours(const QString &text)
{
    static const QRegularExpression posixNumber(u"^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"_s);
    const QString value = trimmed(text);
    if (value.isEmpty())
        return {};
    bool ok = false;
    const double hours = posixNumber.match(value).hasMatch() ? value.toDouble(&ok) : 0;
    // Values beyond a double's range are refused like any other text that is not a number.
    if (!ok || !std::isfinite(hours))
        return {std::nullopt, u"Estimated hours must be a number"_s};
    if (hours < 0)
        return {std::nullopt, u"Estimated hours must be positive"_s};
    return {hours, std::nullopt};
}

QString hoursText(const std::optional<double> &hours)
{
    if (!hours)
        return {};
    QString text = QString::number(*hours, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

QString describe(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TaxonomySyncError &syncError) {
        return syncError.message();
    } catch (...) {
    }
    return CarriedError::from(error).description;
}

} // namespace EditorInput
