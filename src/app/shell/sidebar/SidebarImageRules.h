#pragma once

#include <QString>
#include <QUrl>

/// What the sidebar shows of a name or an image address it did not choose itself.
namespace SidebarImageRules {

/// The first character (a whole grapheme) of the trimmed name, upper-cased; "A" for a blank name.
QString avatarInitial(const QString &name);

/// `image` when it lies in the public storage of the backend at `backend`, else an empty URL,
/// so that a logo or avatar address set by anyone cannot make the program fetch elsewhere.
QUrl displayableImageUrl(const QUrl &backend, const QUrl &image);

} // namespace SidebarImageRules
