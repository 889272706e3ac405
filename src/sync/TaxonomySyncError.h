#pragma once

#include <QString>

#include <exception>
#include <memory>

/// An error that a sync failure carries: kept for diagnostic lines and the error reporter, never shown.
struct CarriedError {
    QString type; ///< the C++ type of the failure, for the reporter
    QString description; ///< its default text
    std::exception_ptr error;

    /// Describes the exception in `error`: backend, store and sync errors by their own text,
    /// anything else by what().
    static CarriedError from(std::exception_ptr error);
};

/// The failures of the taxonomy sync, each with one fixed message for people.
class TaxonomySyncError : public std::exception {
public:
    enum class Kind {
        FetchFailed, ///< the pull could not read the workspace's rows
        PersistFailed, ///< the pull could not merge or save the rows locally
        WriteFailed, ///< a write-through could not write a change or save afterwards
        NotAuthenticated, ///< no signed-in session, or no workspace to write to
        MissingRemoteProjectId, ///< a parent is missing or still has no backend id
    };

    static TaxonomySyncError fetchFailed(std::exception_ptr underlying);
    static TaxonomySyncError persistFailed(std::exception_ptr underlying);
    static TaxonomySyncError writeFailed(std::exception_ptr underlying);
    static TaxonomySyncError notAuthenticated();
    static TaxonomySyncError missingRemoteProjectId();

    Kind kind() const { return m_kind; }
    /// The text screens show: the message of the kind, whatever error is carried.
    QString message() const;
    static QString message(Kind kind);
    /// The carried error (fetch, persist and write failures only).
    const std::shared_ptr<const CarriedError> &carried() const { return m_carried; }
    /// The message, then ": " and the carried error's text when there is one.
    QString diagnosticText() const;

    const char *what() const noexcept override { return m_what.constData(); }
    bool operator==(const TaxonomySyncError &other) const;

private:
    TaxonomySyncError(Kind kind, std::exception_ptr underlying);

    Kind m_kind;
    std::shared_ptr<const CarriedError> m_carried;
    QByteArray m_what;
};
