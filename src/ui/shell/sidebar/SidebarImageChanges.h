#pragma once

#include "ui/shell/sidebar/SidebarEnvironment.h"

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
class SidebarImageChanges : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(SidebarEnvironment *environment MEMBER m_environment NOTIFY environmentChanged)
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
    void environmentChanged();
    void errorMessageChanged();
    /// One change ended, with or without success.
    void finished();

private:
    using Operation = std::function<QCoro::Task<>(AuthController &)>;
    /// Runs the operation; a failure writes `logPrefix` and the error's description to the log.
    void run(Operation operation, const QString &logPrefix);

    QPointer<SidebarEnvironment> m_environment;
    QString m_errorMessage;
};
