#pragma once

#include <QUuid>

#include <optional>

/// Whether a new data generation replaced what the window shows. Only a change of the
/// session's user or workspace from one the window showed to another does: a pull into the
/// workspace already shown (the launch's or sign-in's first one included) only adds rows,
/// which the screens' live queries follow, so it must not take back where the person is.
class ShownDataScope {
public:
    /// The session's user and workspace now; while either is missing nothing changes, so a
    /// sign-out followed by the same user's sign-in is no replacement.
    void note(const std::optional<QUuid> &userId, const std::optional<QUuid> &workspaceId);
    /// For a new generation: true once for each replacement noted before it.
    bool takeReplacement();

private:
    struct Scope {
        QUuid userId;
        QUuid workspaceId;
        bool operator==(const Scope &) const = default;
    };

    std::optional<Scope> m_shown;
    bool m_replaced = false;
};
