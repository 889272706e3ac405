#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

/// The application's colour scheme and the palette roles the view kit draws with, as the
/// singleton `AppColorScheme`. Controls take their style's palette, not the application's, so
/// the kit reads these instead; they follow every change of the application palette.
class AppColorScheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Dark when the application palette's window colour is dark.
    Q_PROPERTY(bool dark READ isDark NOTIFY schemeChanged)
    Q_PROPERTY(QColor primary READ primary NOTIFY schemeChanged)
    /// The primary colour at the opacity of secondary labels.
    Q_PROPERTY(QColor secondary READ secondary NOTIFY schemeChanged)
    Q_PROPERTY(QColor controlBackground READ controlBackground NOTIFY schemeChanged)
    Q_PROPERTY(QColor window READ window NOTIFY schemeChanged)
public:
    explicit AppColorScheme(QObject *parent = nullptr);

    bool isDark() const;
    QColor primary() const;
    QColor secondary() const;
    QColor controlBackground() const;
    QColor window() const;

Q_SIGNALS:
    void schemeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
