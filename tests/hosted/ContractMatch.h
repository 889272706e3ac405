#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>

/// Checks an answer against its contract, field by field: every key the contract names and no
/// other, values equal, with two wildcards for what differs between runs: "*" (any value but
/// absent) and "~<pattern>" (a text the pattern matches). Empty when it matches; else where not.
inline QString contractMismatch(const QJsonValue &expected, const QJsonValue &actual, const QString &at = {})
{
    const QString where = at.isEmpty() ? QStringLiteral("the body") : at;
    if (expected.isString()) {
        const QString wanted = expected.toString();
        if (wanted == QStringLiteral("*"))
            return actual.isUndefined() ? where + QStringLiteral(" is missing") : QString();
        if (wanted.startsWith(u'~')) {
            const QRegularExpression pattern(wanted.mid(1), QRegularExpression::DotMatchesEverythingOption);
            return actual.isString() && pattern.match(actual.toString()).hasMatch()
                ? QString()
                : where + QStringLiteral(" is ") + actual.toVariant().toString() + QStringLiteral(", not ~")
                    + wanted.mid(1);
        }
    }
    if (expected.isObject()) {
        if (!actual.isObject())
            return where + QStringLiteral(" is not an object");
        const QJsonObject want = expected.toObject();
        const QJsonObject have = actual.toObject();
        for (auto it = have.begin(); it != have.end(); ++it) {
            if (!want.contains(it.key()))
                return where + QStringLiteral(".") + it.key() + QStringLiteral(" is not in the contract");
        }
        for (auto it = want.begin(); it != want.end(); ++it) {
            const QString mismatch
                = contractMismatch(it.value(), have.value(it.key()), where + QStringLiteral(".") + it.key());
            if (!mismatch.isEmpty())
                return mismatch;
        }
        return {};
    }
    if (expected.isArray()) {
        const QJsonArray want = expected.toArray();
        const QJsonArray have = actual.toArray();
        if (!actual.isArray() || want.size() != have.size())
            return where + QStringLiteral(" has %1 items, not %2").arg(have.size()).arg(want.size());
        for (qsizetype i = 0; i < want.size(); ++i) {
            const QString mismatch
                = contractMismatch(want.at(i), have.at(i), where + QStringLiteral("[%1]").arg(i));
            if (!mismatch.isEmpty())
                return mismatch;
        }
        return {};
    }
    if (expected.isDouble() && actual.isDouble())
        return qFuzzyCompare(1 + expected.toDouble(), 1 + actual.toDouble())
            ? QString()
            : where + QStringLiteral(" is %1, not %2").arg(actual.toDouble()).arg(expected.toDouble());
    return expected == actual ? QString()
                              : where + QStringLiteral(" is ") + actual.toVariant().toString()
            + QStringLiteral(", not ") + expected.toVariant().toString();
}
