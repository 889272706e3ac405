#pragma once

#include <QString>

#include <stdexcept>

/// A failure of the object store: what went wrong, with the detail SQLite gave.
class StoreError : public std::runtime_error {
public:
    enum class Kind {
        CannotOpen, ///< the file could not be opened or created
        NotADatabase, ///< the file is damaged or not a store at all: SQLite says so, or its check fails
        Busy, ///< another connection holds the file's lock
        AccessDenied, ///< the file or its folder may not be read or written by this user
        DiskFull, ///< no room left to write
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
    /// Only a damaged file is worth moving aside: every other failure would meet a fresh store too,
    /// or passes by itself.
    bool isDamage() const { return m_kind == Kind::NotADatabase; }

private:
    Kind m_kind;
    QString m_detail;
};
