#pragma once

#include <QString>

/// How the sign-in window cleans what a person types.
namespace SignInInputRules {

/// Removes space separators and tabs from both ends; line breaks stay.
QString trimBlanks(const QString &text);
/// Removes space separators, tabs and every kind of line or paragraph break from both ends.
QString trimBlanksAndLineBreaks(const QString &text);
/// Keeps the characters that are numbers in any script (digits, fractions, superscripts,
/// Roman numerals), whole grapheme clusters at a time, in order. No length limit.
QString filterCodeInput(const QString &text);

} // namespace SignInInputRules
