#pragma once

#include "app/shell/sidebar/SidebarModel.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

/// The account row at the foot of the sidebar and its menu: who is signed in, the menu's state,
/// and the account deletion from its confirmation to its failure message.
class AccountMenuModel : public SidebarModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString displayName READ displayName NOTIFY accountChanged)
    /// The e-mail address, or "Signed in" without one or while nobody is signed in.
    Q_PROPERTY(QString emailLine READ emailLine NOTIFY accountChanged)
    Q_PROPERTY(QString avatarInitial READ avatarInitial NOTIFY accountChanged)
    /// Whether the user has an avatar address at all ("Remove Avatar" is offered then).
    Q_PROPERTY(bool hasAvatar READ hasAvatar NOTIFY accountChanged)
    /// The address to load the avatar from; empty when there is none or it lies outside the backend.
    Q_PROPERTY(QUrl avatarSource READ avatarSource NOTIFY accountChanged)
    Q_PROPERTY(bool isAccountMenuPresented READ isAccountMenuPresented WRITE setAccountMenuPresented NOTIFY
            isAccountMenuPresentedChanged)
    Q_PROPERTY(bool showDeleteAccountConfirmation READ showDeleteAccountConfirmation NOTIFY
            showDeleteAccountConfirmationChanged)
    Q_PROPERTY(bool isDeletingAccount READ isDeletingAccount NOTIFY isDeletingAccountChanged)
    Q_PROPERTY(bool canDeleteAccount READ canDeleteAccount NOTIFY canDeleteAccountChanged)
    /// The message of the last failed deletion; the failure alert shows while there is one.
    Q_PROPERTY(bool hasAccountDeletionError READ hasAccountDeletionError NOTIFY accountDeletionErrorChanged)
    Q_PROPERTY(QString accountDeletionError READ accountDeletionErrorText NOTIFY accountDeletionErrorChanged)

public:
    static inline const QString signedInFallback = QStringLiteral("Signed in");

    explicit AccountMenuModel(QObject *parent = nullptr);

    QString displayName() const;
    QString emailLine() const;
    QString avatarInitial() const;
    bool hasAvatar() const;
    QUrl avatarSource() const;
    bool isAccountMenuPresented() const { return m_isAccountMenuPresented; }
    void setAccountMenuPresented(bool presented);
    bool showDeleteAccountConfirmation() const { return m_showDeleteAccountConfirmation; }
    bool isDeletingAccount() const { return m_isDeletingAccount; }
    bool canDeleteAccount() const;
    bool hasAccountDeletionError() const { return m_accountDeletionError.has_value(); }
    QString accountDeletionErrorText() const { return m_accountDeletionError.value_or(QString()); }

    Q_INVOKABLE void toggleAccountMenu() { setAccountMenuPresented(!m_isAccountMenuPresented); }
    /// "Delete Account…": closes the menu and asks for confirmation.
    Q_INVOKABLE void beginAccountDeletion();
    /// The confirmation's "Cancel" and "Delete Account".
    Q_INVOKABLE void cancelAccountDeletion();
    Q_INVOKABLE void confirmAccountDeletion();
    /// The failure alert's "OK", or its dismissal.
    Q_INVOKABLE void clearAccountDeletionError();
    /// Closes the menu at once; the backend sign-out follows on its own.
    Q_INVOKABLE void signOut();

Q_SIGNALS:
    void accountChanged();
    void isAccountMenuPresentedChanged();
    void showDeleteAccountConfirmationChanged();
    void isDeletingAccountChanged();
    void canDeleteAccountChanged();
    void accountDeletionErrorChanged();

protected:
    void followEnvironment(SidebarEnvironment &environment) override;

private:
    void setShowDeleteAccountConfirmation(bool show);
    void setDeletingAccount(bool deleting);
    void setAccountDeletionError(const std::optional<QString> &error);

    bool m_isAccountMenuPresented = false;
    bool m_showDeleteAccountConfirmation = false;
    bool m_isDeletingAccount = false;
    std::optional<QString> m_accountDeletionError;
};
