#pragma once

#include <QString>
#include <QStringView>

/// The comparison key of names in every search and name match: the text lower-cased with the full
/// Unicode mapping (no locale), each run of characters other than ASCII a-z and 0-9 turned into one
/// space, and no space at either end. "Client-Work_Phase 3 (Final)" gives "client work phase 3 final";
/// accented and non-Latin letters are word breaks, not folded ("Café" gives "caf").
QString normalizeSearchText(QStringView text);
