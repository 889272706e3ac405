#pragma once

#include "app/shell/sidebar/SidebarModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

/// Changes of the user's avatar and the workspace logo, started from the account menu and the
/// workspace selector. Each runs on its own and is never cancelled; a failure is logged and its
/// message shown until dismissed. The new picture reaches the views through the session.
class SidebarImageChanges : public SidebarModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    explicit SidebarImageChanges(QObject *parent = nullptr);

    QString errorMessage() const { return m_errorMessage; }

    Q_INVOKABLE void persistUserAvatar(const QUrl &fileUrl);
    Q_INVOKABLE void persistWorkspaceLogo(const QUrl &fileUrl);
    Q_INVOKABLE void removeAvatar();
    Q_INVOKABLE void removeWorkspaceLogo();
    Q_INVOKABLE void dismissError();

Q_SIGNALS:
    void errorMessageChanged();
    /// One change ended, with or without success.
    void finished();

protected:
    void followEnvironment(SidebarEnvironment &) override { }

private:
    using Operation = std::function<QCoro::Task<>(AuthController &)>;
    /// Runs the operation; a failure writes `logPrefix` and the error's description to the log.
    void run(Operation operation, const QString &logPrefix);

    QString m_errorMessage;
};
