#include "platform/webauth/WebForm.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString unescaped(QString text)
{
    static const QList<QPair<QString, QString>> entities {{u"&lt;"_s, u"<"_s}, {u"&gt;"_s, u">"_s},
        {u"&quot;"_s, u"\""_s}, {u"&#39;"_s, u"'"_s}, {u"&#x27;"_s, u"'"_s}, {u"&amp;"_s, u"&"_s}};
    for (const auto &[entity, character] : entities)
        text.replace(entity, character);
    return text;
}

QHash<QString, QString> attributes(const QString &tag)
{
    static const QRegularExpression attribute(u"([A-Za-z][\\w-]*)\\s*=\\s*\"([^\"]*)\""_s);
    QHash<QString, QString> result;
    for (auto it = attribute.globalMatch(tag); it.hasNext();) {
        const auto match = it.next();
        result.insert(match.captured(1).toLower(), unescaped(match.captured(2)));
    }
    return result;
}

} // namespace

bool WebForm::has(const QString &name) const
{
    return std::any_of(
        fields.cbegin(), fields.cend(), [&](const auto &field) { return field.first == name; });
}

QString WebForm::value(const QString &name) const
{
    for (const auto &[key, text] : fields) {
        if (key == name)
            return text;
    }
    return {};
}

WebForm::Fields WebForm::filled(const Fields &typed, const QPair<QString, QString> &button) const
{
    Fields result = fields;
    for (const auto &[name, text] : typed) {
        auto it = std::find_if(
            result.begin(), result.end(), [&](const auto &field) { return field.first == name; });
        if (it == result.end())
            result.append({name, text});
        else
            it->second = text;
    }
    result.append(button);
    return result;
}

std::optional<WebForm> WebForm::parse(const QByteArray &html, const QUrl &page)
{
    const QString text = QString::fromUtf8(html);
    static const QRegularExpression formPattern(u"<form\\b([^>]*)>(.*?)</form>"_s,
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const auto form = formPattern.match(text);
    if (!form.hasMatch())
        return std::nullopt;
    WebForm result;
    result.action = page.resolved(QUrl(attributes(form.captured(1)).value(u"action"_s)));
    static const QRegularExpression controlPattern(
        u"<(input|button)\\b([^>]*)>"_s, QRegularExpression::CaseInsensitiveOption);
    for (auto it = controlPattern.globalMatch(form.captured(2)); it.hasNext();) {
        const auto control = it.next();
        const QHash<QString, QString> attrs = attributes(control.captured(2));
        const QString name = attrs.value(u"name"_s);
        if (name.isEmpty())
            continue;
        const bool button
            = control.captured(1).toLower() == u"button"_s || attrs.value(u"type"_s) == u"submit"_s;
        (button ? result.buttons : result.fields).append({name, attrs.value(u"value"_s)});
    }
    return result;
}
