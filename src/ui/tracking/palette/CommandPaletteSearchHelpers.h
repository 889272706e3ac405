#pragma once

// Stand-in until the shared search helpers land; replaced by them.
#include <QStringList>

namespace CommandPaletteSearchHelpers {

struct Weights {
    int exact;
    int contains;
    int token;
};

inline QString searchKey(const QString &text)
{
    const QString lower = text.toLower();
    QString out;
    bool gap = false;
    for (const QChar c : lower) {
        const bool keep = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z');
        if (!keep) {
            gap = true;
            continue;
        }
        if (gap && !out.isEmpty())
            out.append(u' ');
        gap = false;
        out.append(c);
    }
    return out;
}

inline int fieldScore(const QString &field, const QString &query, const QStringList &queryWords, Weights w)
{
    if (field.isEmpty())
        return 0;
    if (field == query)
        return w.exact;
    if (field.startsWith(query))
        return w.contains + 1000;
    if (field.contains(query))
        return w.contains;
    QStringList distinct = queryWords;
    distinct.removeDuplicates();
    if (distinct.isEmpty())
        return 0;
    const QStringList fieldWords = field.split(u' ', Qt::SkipEmptyParts);
    int hits = 0;
    for (const QString &word : distinct)
        hits += fieldWords.contains(word) ? 1 : 0;
    const double r = double(hits) / double(distinct.size());
    if (r >= 0.85)
        return w.token;
    if (r >= 0.65)
        return w.token * 3 / 4;
    if (r >= 0.45)
        return w.token / 2;
    return 0;
}

} // namespace CommandPaletteSearchHelpers
