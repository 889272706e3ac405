#include "models/AIReportMarkdown.h"

#include "models/OrderedJson.h"

#include <QLocale>
#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QStringList reportBodyKeys {u"content"_s, u"markdown"_s, u"report"_s, u"details"_s};

QString numberText(double number)
{
    // Whole numbers without a fraction, others in their shortest exact form: 3, 2.5.
    if (std::trunc(number) == number && std::abs(number) < 9.0e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', QLocale::FloatingPointShortest);
}

QString capitalizedWords(const QString &text)
{
    QStringList words = text.split(u' ');
    for (QString &word : words) {
        if (!word.isEmpty())
            word = word.left(1).toUpper() + word.mid(1).toLower();
    }
    return words.join(u' ');
}

bool isBlankOrNone(const std::optional<QString> &text)
{
    return !text || text->isEmpty();
}

} // namespace

std::optional<QString> AIReportMarkdown::renderValue(const OrderedJson &value)
{
    switch (value.type) {
    case OrderedJson::Type::Null:
        return std::nullopt;
    case OrderedJson::Type::String:
        return value.string.trimmed();
    case OrderedJson::Type::Boolean:
        return value.boolean ? u"1"_s : u"0"_s;
    case OrderedJson::Type::Number:
        return numberText(value.number);
    case OrderedJson::Type::Array: {
        QStringList bullets;
        for (const OrderedJson &item : value.items) {
            const std::optional<QString> text = renderValue(item);
            if (!isBlankOrNone(text))
                bullets.append(bulletItem(*text));
        }
        if (bullets.isEmpty())
            return std::nullopt;
        return bullets.join(u'\n');
    }
    case OrderedJson::Type::Object: {
        QStringList parts;
        for (const auto &[key, member] : value.members) {
            if (const std::optional<QString> text = renderMember(key, member))
                parts.append(*text);
        }
        if (parts.isEmpty())
            return std::nullopt;
        return parts.join(u"\n\n"_s);
    }
    }
    return std::nullopt;
}

std::optional<QString> AIReportMarkdown::renderMember(const QString &key, const OrderedJson &value)
{
    const std::optional<QString> text = renderValue(value);
    if (isBlankOrNone(text))
        return std::nullopt;
    QString label = key;
    label.replace(u'_', u' ').replace(u'-', u' ');
    label = capitalizedWords(label);
    const bool scalar = value.type == OrderedJson::Type::String || value.type == OrderedJson::Type::Number
        || value.type == OrderedJson::Type::Boolean;
    if (scalar)
        return u"- **"_s + label + u":** "_s + *text;
    return u"## "_s + label + u"\n\n"_s + *text;
}

QString AIReportMarkdown::bulletItem(const QString &text)
{
    const QStringList lines = text.split(u'\n');
    QString out = u"- "_s + lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i)
        out += u"\n  "_s + lines.at(i);
    return out;
}

std::optional<QString> AIReportMarkdown::extractJSONStringValue(const QString &key, const QString &text)
{
    const qsizetype keyAt = text.indexOf(u'"' + key + u'"');
    if (keyAt < 0)
        return std::nullopt;
    qsizetype at = text.indexOf(u':', keyAt + key.size() + 2);
    if (at < 0)
        return std::nullopt;
    ++at;
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    if (at >= text.size() || text.at(at) != u'"')
        return std::nullopt;
    ++at;
    QString value;
    while (at < text.size()) {
        const QChar c = text.at(at);
        if (c == u'\\') {
            if (at + 1 >= text.size())
                break;
            const QChar e = text.at(at + 1);
            if (e == u'n')
                value.append(u'\n');
            else if (e == u'r')
                value.append(u'\r');
            else if (e == u't')
                value.append(u'\t');
            else
                value.append(e);
            at += 2;
            continue;
        }
        if (c == u'"') {
            qsizetype next = at + 1;
            while (next < text.size() && text.at(next).isSpace())
                ++next;
            if (next >= text.size() || text.at(next) == u',' || text.at(next) == u'}')
                break;
            // A quote inside the text of a body that is not valid JSON: part of the value.
            value.append(c);
            ++at;
            continue;
        }
        value.append(c);
        ++at;
    }
    value = value.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

QString AIReportMarkdown::normalized(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'{') && !trimmed.startsWith(u'['))
        return text;
    const std::optional<OrderedJson> parsed = OrderedJson::parse(trimmed);
    if (!parsed)
        return extractJSONStringValue(u"content"_s, trimmed).value_or(text);

    if (parsed->type == OrderedJson::Type::Object) {
        const auto &members = parsed->members;
        for (const QString &key : reportBodyKeys) {
            const auto held = std::find_if(
                members.begin(), members.end(), [&](const auto &member) { return member.first == key; });
            if (held == members.end())
                continue;
            const std::optional<QString> body = renderValue(held->second);
            if (!isBlankOrNone(body))
                return *body;
            break;
        }
        OrderedJson rest = *parsed;
        std::erase_if(rest.members,
            [](const auto &member) { return member.first == u"title"_s || member.first == u"summary"_s; });
        const std::optional<QString> restText = renderValue(rest);
        if (!isBlankOrNone(restText))
            return *restText;
    }
    const std::optional<QString> whole = renderValue(*parsed);
    if (!isBlankOrNone(whole))
        return *whole;
    return text;
}
