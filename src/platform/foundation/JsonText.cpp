#include "platform/foundation/JsonText.h"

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

} // namespace JsonText
