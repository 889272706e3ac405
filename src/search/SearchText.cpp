#include "search/SearchText.h"

#include <QChar>

namespace {

constexpr char32_t capitalIWithDotAbove = 0x0130;

bool isKeyCharacter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9');
}

// The one unconditional full lower-case mapping that differs from the simple one is U+0130
// (i + combining dot); everything else maps code point to code point, and only a few non-ASCII
// code points (the Kelvin sign) lower-case to ASCII at all.
char32_t lowerKeyCharacter(char32_t c)
{
    if (c < 0x80)
        return (c >= U'A' && c <= U'Z') ? c + (U'a' - U'A') : c;
    if (c == capitalIWithDotAbove)
        return U'i';
    return QChar::toLower(c);
}

} // namespace

QString normalizeSearchText(QStringView text)
{
    QString key;
    key.reserve(text.size());
    bool pendingSpace = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        const char32_t lower = lowerKeyCharacter(c);
        if (!isKeyCharacter(lower)) {
            pendingSpace = true;
            continue;
        }
        if (pendingSpace && !key.isEmpty())
            key.append(QLatin1Char(' '));
        pendingSpace = false;
        key.append(QChar(char16_t(lower)));
        // The combining dot of U+0130's full mapping is itself a word break.
        if (c == capitalIWithDotAbove)
            pendingSpace = true;
    }
    return key;
}
