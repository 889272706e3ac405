#pragma once

#include <QString>
#include <QStringView>

/// Text folded for matching: accents dropped (canonical decomposition without its combining
/// marks) and letters case-folded, the same in every locale, so a key stored once keeps
/// matching whatever the person's language.
namespace FoldedText {

QString fold(QStringView text);
/// `fold`, lower-cased, with every run of white space made one space and none at either end.
QString foldWords(QStringView text);

} // namespace FoldedText
