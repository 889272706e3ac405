#pragma once

#include <QString>

#include <stdexcept>

/// A failure of the object store: what went wrong, with the detail SQLite gave.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        CannotOpen, ///< the file could not be opened or created
        NotADatabase, ///< the file is damaged or not a store at all
        IncompatibleSchema, ///< the stored schema cannot be read with these model declarations
        ReadOnly, ///< a save on a container opened read-only
        UniqueViolation, ///< two records share a value declared unique
        WriteFailed, ///< the save transaction failed and was rolled back
        BackupFailed, ///< a consistent copy could not be written
    };

    StoreError(Kind kind, const QString &detail);

    Kind kind() const { return m_kind; }
    /// Text for people: the kind in words and the detail.
    QString message() const;
    QString detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};
