#include "estimates/builder/EstimateBuilderMath.h"
#include "money/MoneyRange.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

namespace EstimateBuilderMath {

std::optional<double> readHours(const QString &text)
{
    static const QRegularExpression whole(u"^[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?$"_s);
    const QString trimmed = text.trimmed();
    if (!whole.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    // Beyond the range of a double ("1e400") reads as nothing rather than infinity.
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

std::optional<Decimal> readDecimal(const QString &text)
{
    static const QRegularExpression leading(u"^[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[eE][+-]?\\d+)?"_s);
    const QRegularExpressionMatch match = leading.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    QString number = match.captured(0);
    if (number.endsWith(u'.'))
        number.chop(1);
    return MoneyRange::parse(number);
}

namespace {

Decimal decimalHours(double hours)
{
    return Decimal::fromJson(QJsonValue(hours)).value_or(Decimal());
}

} // namespace

std::optional<ParsedEstimateLine> parseLine(const EstimateLineDraft &draft)
{
    const QString description = draft.description.trimmed();
    if (description.isEmpty())
        return std::nullopt;
    const std::optional<double> hours = readHours(draft.hours);
    if (!hours || *hours <= 0)
        return std::nullopt;
    const Decimal rate = readDecimal(draft.rate).value_or(Decimal());
    return ParsedEstimateLine {draft, description, *hours, rate, decimalHours(*hours) * rate};
}

std::vector<ParsedEstimateLine> parsedLines(const std::vector<EstimateLineDraft> &drafts)
{
    std::vector<ParsedEstimateLine> lines;
    for (const EstimateLineDraft &draft : drafts) {
        if (std::optional<ParsedEstimateLine> line = parseLine(draft))
            lines.push_back(std::move(*line));
    }
    return lines;
}

Totals totals(const std::vector<ParsedEstimateLine> &lines, const QString &contingencyText)
{
    Totals result;
    for (const ParsedEstimateLine &line : lines) {
        result.hours += line.hours;
        result.labor += line.amount;
    }
    result.contingencyPercent = readDecimal(contingencyText).value_or(Decimal());
    result.contingencyAmount = result.labor * result.contingencyPercent / Decimal(100);
    result.total = result.labor + result.contingencyAmount;
    return result;
}

std::optional<QString> validate(const std::vector<EstimateLineDraft> &drafts, const QString &contingencyText)
{
    if (!readDecimal(contingencyText))
        return u"Contingency must be a number."_s;
    if (parsedLines(drafts).empty())
        return u"Add hours for at least one stage."_s;
    for (const EstimateLineDraft &draft : drafts) {
        if (!draft.isActive())
            continue;
        if (draft.description.trimmed().isEmpty())
            return u"Each active row needs a stage description."_s;
        const std::optional<double> hours = readHours(draft.hours);
        if (!hours || *hours <= 0)
            return u"Hours for "_s + draft.description + u" must be greater than zero."_s;
        if (!readDecimal(draft.rate))
            return u"Rate for "_s + draft.description + u" must be a number."_s;
        if (draft.hasMilestone && draft.milestoneTitle.trimmed().isEmpty())
            return u"Milestones need a name."_s;
    }
    return std::nullopt;
}

Decimal stageRowSubtotal(const EstimateLineDraft &draft)
{
    return decimalHours(readHours(draft.hours).value_or(0)) * readDecimal(draft.rate).value_or(Decimal());
}

qint64 breakdownPercent(const Decimal &amount, const Decimal &labor)
{
    if (labor <= Decimal(0))
        return 0;
    const double share = amount.toDouble() / labor.toDouble() * 100.0;
    constexpr double limit = 9.2e18;
    if (!std::isfinite(share) || std::fabs(share) > limit)
        return share < 0 ? -qint64(limit) : qint64(limit);
    return qint64(std::llround(share));
}

QString hoursText(double hours)
{
    if (std::isnan(hours) || hours - std::trunc(hours) != 0)
        return QString::asprintf("%.1f hrs", hours);
    if (std::fabs(hours) >= 9.2e18)
        return QString::asprintf("%.0f hrs", hours);
    return QString::number(qint64(hours)) + u" hrs"_s;
}

QString plainText(const Decimal &value)
{
    return value.toString();
}

QString summarySentence(const QString &title, int lineCount, const Totals &totals,
    const std::function<QString(const Decimal &)> &moneyText)
{
    const QString name = title.trimmed().isEmpty() ? u"New Project"_s : title;
    return name + u": "_s + hoursText(totals.hours) + u" across "_s + QString::number(lineCount)
        + u" stages, "_s + moneyText(totals.labor) + u" in estimated labor + "_s
        + moneyText(totals.contingencyAmount) + u" ("_s + plainText(totals.contingencyPercent)
        + u"% contingency) = "_s + moneyText(totals.total) + u" total."_s;
}

} // namespace EstimateBuilderMath
