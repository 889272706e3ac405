#pragma once

#include "app/shell/sidebar/SidebarModel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

/// The pill that invites the user to read the running build's release notes until they were seen.
class WhatsNewRowModel : public SidebarModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isShown READ isShown NOTIFY isShownChanged)
    Q_PROPERTY(QString versionLabel READ versionLabel NOTIFY environmentChanged)

public:
    static inline const QString seenReleaseIdKey = QStringLiteral("lastSeenWhatsNewReleaseId");

    explicit WhatsNewRowModel(QObject *parent = nullptr);

    /// Whether the stored id differs, as exact text, from the running build's notes.
    bool isShown() const;
    QString versionLabel() const;

    /// Asks the main window for the what's-new sheet; the row stays until the sheet records the
    /// release as seen.
    Q_INVOKABLE void requestWhatsNew();

Q_SIGNALS:
    void isShownChanged();

protected:
    void followEnvironment(SidebarEnvironment &environment) override;

private:
    void noteShown();

    bool m_lastShown = false;
};
