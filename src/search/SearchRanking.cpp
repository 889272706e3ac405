#include "search/SearchRanking.h"

#include "search/SearchText.h"

#include <QString>
#include <QVarLengthArray>

#include <algorithm>

namespace {

using Words = QVarLengthArray<QStringView, 16>;

// Distinct words, split at single spaces as normalizeSearchText leaves them.
Words distinctWords(QStringView text)
{
    Words words;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char(' '), start);
        if (end < 0)
            end = text.size();
        const QStringView word = text.sliced(start, end - start);
        if (!word.isEmpty() && !words.contains(word))
            words.append(word);
        start = end + 1;
    }
    return words;
}

int wordOverlapScore(QStringView query, QStringView field, int weight)
{
    const Words queryWords = distinctWords(query);
    if (queryWords.isEmpty())
        return 0;
    const Words fieldWords = distinctWords(field);
    const auto shared = std::count_if(
        queryWords.cbegin(), queryWords.cend(), [&](QStringView word) { return fieldWords.contains(word); });
    const double ratio = double(shared) / double(queryWords.size());
    if (ratio >= 0.85)
        return weight;
    if (ratio >= 0.65)
        return int(weight * 0.75);
    if (ratio >= 0.45)
        return int(weight * 0.5);
    return 0;
}

} // namespace

int fieldMatchScore(QStringView normalizedQuery, QStringView normalizedField, FieldMatchWeights weights)
{
    if (normalizedField.isEmpty())
        return 0;
    if (normalizedField == normalizedQuery)
        return weights.exact;
    if (normalizedField.startsWith(normalizedQuery))
        return weights.contains + 1000;
    if (normalizedField.contains(normalizedQuery))
        return weights.contains;
    return wordOverlapScore(normalizedQuery, normalizedField, weights.words);
}

int taskSearchScore(QStringView query, const TaskSearchFields &fields)
{
    SearchKeyBuffer q;
    appendSearchKey(query, q);
    return taskSearchScoreForKey(QStringView(q.constData(), q.size()), fields);
}

int taskSearchScoreForKey(QStringView normalizedQuery, const TaskSearchFields &fields)
{
    if (normalizedQuery.isEmpty())
        return 1;
    SearchKeyBuffer key;
    const auto score = [&](QStringView field, FieldMatchWeights weights) {
        key.clear();
        appendSearchKey(field, key);
        return fieldMatchScore(normalizedQuery, QStringView(key.constData(), key.size()), weights);
    };
    const int best = std::max({score(fields.name, TaskSearchWeights::name),
        score(fields.projectName, TaskSearchWeights::projectName),
        score(fields.clientName, TaskSearchWeights::clientName),
        score(fields.note, TaskSearchWeights::note)});
    return best < 1 ? 0 : best;
}

TaskSearchKeys TaskSearchKeys::of(const TaskSearchFields &fields)
{
    TaskSearchKeys keys;
    appendSearchKey(fields.name, keys.name);
    appendSearchKey(fields.projectName, keys.projectName);
    appendSearchKey(fields.clientName, keys.clientName);
    appendSearchKey(fields.note, keys.note);
    return keys;
}

int taskSearchScoreForKeys(QStringView normalizedQuery, const TaskSearchKeys &keys)
{
    if (normalizedQuery.isEmpty())
        return 1;
    const int best = std::max({fieldMatchScore(normalizedQuery, keys.name, TaskSearchWeights::name),
        fieldMatchScore(normalizedQuery, keys.projectName, TaskSearchWeights::projectName),
        fieldMatchScore(normalizedQuery, keys.clientName, TaskSearchWeights::clientName),
        fieldMatchScore(normalizedQuery, keys.note, TaskSearchWeights::note)});
    return best < 1 ? 0 : best;
}
