#pragma once

#include <QString>
#include <QUrl>

#include <optional>

/// Links from outside text (task notes, issue URLs) that the app may open or copy: only absolute
/// http and https addresses with a host. Anything else (file:, smb:, javascript:, velto:) would let
/// imported text reach local files or the app's own commands.
namespace WebLink {

/// The link the text holds when it is an openable web address, surrounding spaces ignored.
std::optional<QUrl> fromText(const QString &text);

bool openable(const QUrl &url);

/// Opens an openable link in the default browser; refuses anything else.
bool open(const QUrl &url);

} // namespace WebLink
