#include "activity/TitleAddress.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

bool separatesAddressTokens(QChar c)
{
    return c.isSpace() || c == u'|' || c == u'-';
}

QStringView trimAddressToken(QStringView token)
{
    static const QString trimmed = u"[]()<>\"'"_s;
    while (!token.isEmpty() && trimmed.contains(token.front()))
        token = token.sliced(1);
    while (!token.isEmpty() && trimmed.contains(token.back()))
        token.chop(1);
    return token;
}

} // namespace

std::optional<TitleAddress> urlFromWindowTitle(const std::optional<QString> &title)
{
    if (!title)
        return std::nullopt;
    const QStringView text(*title);
    qsizetype start = 0;
    while (start < text.size()) {
        while (start < text.size() && separatesAddressTokens(text.at(start)))
            ++start;
        qsizetype end = start;
        while (end < text.size() && !separatesAddressTokens(text.at(end)))
            ++end;
        const QStringView token = trimAddressToken(text.sliced(start, end - start));
        start = end;
        if (!token.contains(u'.'))
            continue;
        const QString candidate
            = token.startsWith(u"http") ? token.toString() : u"https://"_s + token.toString();
        const QUrl url(candidate, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            continue;
        // QUrl lower-cases the host; the title's own spelling is kept.
        QString host = url.host();
        if (const qsizetype at = candidate.indexOf(host, 0, Qt::CaseInsensitive); at >= 0)
            host = candidate.sliced(at, host.size());
        return TitleAddress {url.toString(), host};
    }
    return std::nullopt;
}
