#include "estimates/EstimateKeywords.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace EstimateKeywords {

bool contains(const QString &lowerText, const QString &keyword)
{
    if (keyword != u"ui"_s && keyword != u"ux"_s && keyword != u"qa"_s)
        return lowerText.contains(keyword);
    static const QRegularExpression ui(u"\\bui\\b"_s, QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression ux(u"\\bux\\b"_s, QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression qa(u"\\bqa\\b"_s, QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpression &word = keyword == u"ui"_s ? ui : keyword == u"ux"_s ? ux : qa;
    return word.match(lowerText).hasMatch();
}

} // namespace EstimateKeywords
