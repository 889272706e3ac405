#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>

/// The comparison key of names in every search and name match: the text lower-cased with the full
/// Unicode mapping (no locale), each run of characters other than ASCII a-z and 0-9 turned into one
/// space, and no space at either end. "Client-Work_Phase 3 (Final)" gives "client work phase 3 final";
/// accented and non-Latin letters are word breaks, not folded ("Café" gives "caf").
QString normalizeSearchText(QStringView text);

/// Room for a key on the stack, so ranking thousands of fields allocates nothing.
using SearchKeyBuffer = QVarLengthArray<QChar, 128>;

/// Appends the key of `text` to `key` (a QString or a SearchKeyBuffer), as normalizeSearchText.
template <typename Out> void appendSearchKey(QStringView text, Out &key);
