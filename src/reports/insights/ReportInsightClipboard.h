#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Copies the watchlist's AI brief: the clipboard is emptied, then holds the text as plain text.
class ReportInsightClipboard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE void copyPlainText(const QString &text);
};
