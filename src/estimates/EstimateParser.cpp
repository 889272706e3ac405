#include "estimates/EstimateParser.h"
#include "money/MoneyRange.h"

#include "estimates/EstimateKeywords.h"

#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

constexpr double parserConfidence = 0.92;
constexpr int shortestLine = 4;
constexpr int longestTotalHead = 79;

// A number with optional thousands separators. Units end at a word boundary, so the "h" of
// "homepage" is no unit.
const QString numberPattern = u"((?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d+)?)"_s;

const QRegularExpression &hoursExpression()
{
    static const QRegularExpression expression(numberPattern + u"\\s*(?:hours?|hrs?|h)\\b"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

const QRegularExpression &tableHoursExpression()
{
    static const QRegularExpression expression(
        u"\\|\\s*"_s + numberPattern + u"\\s*\\|"_s, QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

const QRegularExpression &amountExpression()
{
    static const QRegularExpression expression(
        u"([$€£])\\s*((?:\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.\\d{1,2})?)"_s,
        QRegularExpression::UseUnicodePropertiesOption);
    return expression;
}

std::optional<double> readNumber(const QString &digits)
{
    bool ok = false;
    const double value = QString(digits).remove(u',').toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

qsizetype graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QStringList splitLines(const QString &text)
{
    static const QRegularExpression separators(u"[\\n\\x{000B}\\x{000C}\\r\\x{0085}\\x{2028}\\x{2029}]"_s);
    return text.split(separators);
}

struct CategoryTotal {
    std::optional<double> hours;
    std::optional<Decimal> amount;
    QString matched;
};

std::optional<Decimal> addAmounts(const std::optional<Decimal> &a, const std::optional<Decimal> &b)
{
    if (!a && !b)
        return std::nullopt;
    return a.value_or(Decimal()) + b.value_or(Decimal());
}

void mergeInto(std::map<EstimateCategory, CategoryTotal> &totals, EstimateCategory category,
    const std::optional<double> &hours, const std::optional<Decimal> &amount, const QString &source)
{
    const auto found = totals.find(category);
    if (found == totals.end()) {
        totals.emplace(category, CategoryTotal {hours.value_or(0), amount, source});
        return;
    }
    CategoryTotal &total = found->second;
    total.hours = hours.value_or(0) + total.hours.value_or(0);
    total.amount = addAmounts(total.amount, amount);
    total.matched += u'\n' + source;
}

} // namespace

ExtractedEstimateData EstimateParser::parse(const QString &text) const
{
    ExtractedEstimateData data;
    data.rawText = text;
    std::map<EstimateCategory, CategoryTotal> totals;
    std::optional<QString> currency;
    bool mixedCurrencies = false;
    for (const QString &rawLine : splitLines(text)) {
        const QString line = rawLine.trimmed();
        if (graphemeCount(line) < shortestLine)
            continue;
        const std::optional<EstimateCategory> category = detectCategory(line);
        if (!category)
            continue;
        const std::optional<double> hours = extractHours(line);
        const std::optional<Decimal> amount = extractAmount(line);
        if (!hours && !amount)
            continue;
        if (amount) {
            const std::optional<QString> code = currencyOf(line);
            mixedCurrencies = mixedCurrencies || (currency && code != currency);
            currency = code;
        }
        if (isCategoryTotalLine(line, *category))
            mergeInto(totals, *category, hours, amount, line);
        else
            data.taskSuggestions.push_back({cleanTaskName(line, *category), *category, hours, amount, line});
    }
    for (const ExtractedEstimateData::TaskSuggestion &task : data.taskSuggestions)
        mergeInto(totals, task.category, task.hours, task.amount, task.matchedText);
    for (const auto &[category, total] : totals) {
        data.suggestedCategories.push_back({category, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            total.hours, total.amount, parserConfidence, total.matched});
    }
    std::stable_sort(data.suggestedCategories.begin(), data.suggestedCategories.end(),
        [](const ExtractedEstimateData::CategorySuggestion &a,
            const ExtractedEstimateData::CategorySuggestion &b) {
            return a.hours.value_or(0) > b.hours.value_or(0);
        });
    if (!mixedCurrencies)
        data.currencyCode = currency;
    return data;
}

std::optional<EstimateCategory> EstimateParser::detectCategory(QStringView line)
{
    const QString lower = line.toString().toLower();
    struct Row {
        EstimateCategory category;
        QStringList keywords;
    };
    static const Row rows[] = {
        {EstimateCategory::ProjectManagement,
            {u"project management"_s, u"coordination"_s, u"status"_s, u"review"_s, u"planning"_s}},
        {EstimateCategory::Development,
            {u"development"_s, u"engineering"_s, u"implementation"_s, u"build"_s, u"coding"_s, u"wordpress"_s,
                u"theme"_s, u"template"_s, u"gutenberg"_s, u"acf"_s}},
        {EstimateCategory::Design, {u"design"_s, u"ui"_s, u"ux"_s, u"visual"_s, u"interface"_s, u"figma"_s}},
        {EstimateCategory::Qa,
            {u"qa"_s, u"quality"_s, u"testing"_s, u"test"_s, u"validation"_s, u"acceptance"_s, u"browser"_s}},
        {EstimateCategory::Research,
            {u"research"_s, u"discovery"_s, u"requirements"_s, u"investigation"_s, u"analysis"_s,
                u"audit"_s}},
        {EstimateCategory::Other, {u"other"_s, u"launch"_s, u"handoff"_s, u"documentation"_s, u"training"_s}},
    };
    for (const Row &row : rows) {
        for (const QString &keyword : row.keywords) {
            if (EstimateKeywords::contains(lower, keyword))
                return row.category;
        }
    }
    return std::nullopt;
}

std::optional<double> EstimateParser::extractHours(QStringView line)
{
    QRegularExpressionMatch match = hoursExpression().match(line);
    if (!match.hasMatch())
        match = tableHoursExpression().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return readNumber(match.captured(1));
}

std::optional<Decimal> EstimateParser::extractAmount(QStringView line)
{
    const QRegularExpressionMatch match = amountExpression().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    return MoneyRange::parse(match.captured(2).remove(u','));
}

std::optional<QString> EstimateParser::currencyOf(QStringView line)
{
    const QRegularExpressionMatch match = amountExpression().match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const QString sign = match.captured(1);
    if (sign == u"€"_s)
        return u"EUR"_s;
    if (sign == u"£"_s)
        return u"GBP"_s;
    return u"USD"_s;
}

bool EstimateParser::isCategoryTotalLine(QStringView line, EstimateCategory category)
{
    const QString lower = line.toString().toLower();
    const QStringList pieces = lower.split(u':', Qt::SkipEmptyParts);
    const QString head = pieces.isEmpty() ? lower : pieces.first();
    if (head.size() > longestTotalHead)
        return false;
    return head.contains(storedText(category).toLower().section(u' ', 0, 0));
}

QString EstimateParser::cleanTaskName(QStringView line, EstimateCategory category)
{
    static const QRegularExpression bullets(u"^[-*•\\s]+"_s, QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression dashTail(
        u"\\s*[—–-]\\s*[$€£]?\\s*\\d.*$"_s, QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression colonTail(
        u"\\s*:\\s*\\d.*$"_s, QRegularExpression::UseUnicodePropertiesOption);
    QString name = line.toString();
    if (name.contains(u'|')) {
        QStringList cells;
        for (const QString &piece : name.split(u'|', Qt::SkipEmptyParts)) {
            if (!piece.trimmed().isEmpty())
                cells.append(piece.trimmed());
        }
        if (cells.size() >= 2)
            name = cells.at(1);
    }
    name.remove(bullets);
    name.remove(dashTail);
    name.remove(colonTail);
    if (name.isEmpty())
        return storedText(category) + u" work"_s;
    return name;
}
