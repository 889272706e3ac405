#pragma once

#include <QString>

/// Access to a file the person chose, asked for before reading and given back after. The desktop
/// grants every file the process may read; the sandboxed platforms ask the system.
class FileAccess {
public:
    virtual ~FileAccess() = default;
    /// False when access is refused; nothing is to be given back then.
    virtual bool startAccessing(const QString &path) = 0;
    virtual void stopAccessing(const QString &path) = 0;
};

class GrantedFileAccess final : public FileAccess {
public:
    bool startAccessing(const QString &path) override;
    void stopAccessing(const QString &) override { }
};
