#include "platform/foundation/JsonText.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace JsonText {

void appendString(QString &out, QStringView text)
{
    out += u'"';
    const auto special = [](QChar c) { return c == u'"' || c == u'\\' || c.unicode() < 0x20; };
    if (std::none_of(text.begin(), text.end(), special)) {
        out += text;
    } else {
        for (const QChar c : text) {
            if (!special(c)) {
                out += c;
            } else if (c.unicode() < 0x20) {
                out += u"\\u00"_s;
                out += QString::number(c.unicode(), 16).rightJustified(2, u'0');
            } else {
                out += u'\\';
                out += c;
            }
        }
    }
    out += u'"';
}

void appendMember(QString &out, const QString &key, const QJsonValue &value)
{
    appendString(out, key);
    out += u':';
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? u"true"_s : u"false"_s;
        break;
    case QJsonValue::Double:
        out += QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        break;
    case QJsonValue::String:
        appendString(out, value.toString());
        break;
    case QJsonValue::Object:
        out += QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
        break;
    default:
        out += u"null"_s;
        break;
    }
    out += u',';
}

} // namespace JsonText
