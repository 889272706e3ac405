#include "calendar/FoldedText.h"

#include <QList>

QString FoldedText::fold(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_D);
    QString kept;
    kept.reserve(decomposed.size());
    for (const char32_t codePoint : decomposed.toUcs4()) {
        switch (QChar::category(codePoint)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
            break;
        default:
            kept.append(QStringView(QChar::fromUcs4(codePoint)));
        }
    }
    return kept.toCaseFolded().normalized(QString::NormalizationForm_C);
}

QString FoldedText::foldWords(QStringView text)
{
    const QString folded = fold(text).toLower();
    QString words;
    words.reserve(folded.size());
    bool pendingSpace = false;
    for (const QChar character : folded) {
        if (character.isSpace()) {
            pendingSpace = !words.isEmpty();
            continue;
        }
        if (pendingSpace)
            words.append(u' ');
        pendingSpace = false;
        words.append(character);
    }
    return words;
}
