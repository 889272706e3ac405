#pragma once

#include "activity/ActivitySnapshot.h"

#include <QSet>

/// Which applications capture never records: the desktop's own parts and the program itself
/// always, and the person's chosen ones.
namespace ActivityExclusions {

/// The program's own desktop id.
inline constexpr QStringView ownDesktopId = u"com.fernlake.Velto";

/// The built-in ids, lower-cased: the program's own, the desktop's shell, panels, lock screens
/// and notifications, and the same parts of the other desktop the program was first written for.
const QSet<QString> &builtInIds();

/// Built in, then by the person's list, then by id prefix and by name phrase.
bool isExcluded(const ActivitySnapshot &snapshot, const QSet<QString> &personExcluded);

} // namespace ActivityExclusions
