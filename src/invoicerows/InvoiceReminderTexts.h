#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// Texts of the inline reminder history.
class InvoiceReminderTexts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// "+ 1 older notification", "+ 4 older notifications".
    Q_INVOKABLE static QString olderText(int hidden)
    {
        return QStringLiteral("+ %1 older notification%2")
            .arg(hidden)
            .arg(hidden == 1 ? QString() : QStringLiteral("s"));
    }
};
