#pragma once

#include "sync/TaxonomySyncError.h"

#include <QByteArray>
#include <QString>

#include <exception>
#include <memory>

/// The failures of the invoice sync and of the invoice settings sync, each with the message screens
/// show; three kinds carry the underlying error and append its description.
class InvoiceSyncError : public std::exception {
public:
    enum class Kind {
        FetchFailed,
        PersistFailed,
        WriteFailed,
        NotAuthenticated,
        MissingSupabaseId,
        MissingWorkspaceId,
    };
    /// Which service's texts: "… invoices …" or "… invoice settings …".
    enum class Subject { Invoices, Settings };

    static InvoiceSyncError fetchFailed(std::exception_ptr underlying, Subject subject = Subject::Invoices);
    static InvoiceSyncError persistFailed(std::exception_ptr underlying, Subject subject = Subject::Invoices);
    static InvoiceSyncError writeFailed(std::exception_ptr underlying, Subject subject = Subject::Invoices);
    static InvoiceSyncError notAuthenticated(Subject subject = Subject::Invoices);
    static InvoiceSyncError missingSupabaseId();
    static InvoiceSyncError missingWorkspaceId(Subject subject = Subject::Invoices);

    Kind kind() const { return m_kind; }
    /// "Failed to write invoice to Supabase: " + the underlying description, …
    const QString &message() const { return m_message; }
    /// The underlying failure's own text; empty for the kinds without one.
    QString underlying() const { return m_carried ? m_carried->description : QString(); }
    const std::shared_ptr<const CarriedError> &carried() const { return m_carried; }
    /// A write the backend refused because another invoice of the workspace holds the number.
    bool isNumberTaken() const;
    /// A number the server could not give: the workspace's counter is at its largest.
    bool isCounterExhausted() const;
    /// A write the backend never answered (no connection, no answer in time): the change stays here,
    /// waiting for the next pass.
    bool isBackendUnreachable() const;

    const char *what() const noexcept override { return m_what.constData(); }

private:
    InvoiceSyncError(Kind kind, Subject subject, std::exception_ptr underlying);

    Kind m_kind;
    std::shared_ptr<const CarriedError> m_carried;
    QString m_message;
    QByteArray m_what;
};
