#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

/// A form on a simple web page, read as a browser reads it: where it posts to, its input
/// fields with their current values (hidden ones included) and its submit buttons.
struct WebForm {
    using Fields = QList<QPair<QString, QString>>;

    QUrl action;
    Fields fields;
    Fields buttons;

    bool has(const QString &name) const;
    QString value(const QString &name) const;
    /// What the browser sends: every field, with `typed` replacing or adding values, and the pressed button.
    Fields filled(const Fields &typed, const QPair<QString, QString> &button) const;

    /// The first form of a page, its action resolved against the page's address.
    static std::optional<WebForm> parse(const QByteArray &html, const QUrl &page);
};
