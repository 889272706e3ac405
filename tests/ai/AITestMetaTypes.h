#pragma once

// Values that several AI tests put in their data rows, declared once for all of them: the tests of
// one folder compile together, where a second declaration of a type is an error.

#include "ai/AIReportError.h"
#include "ai/views/sheet/ReportSheetTypes.h"

#include <QMetaType>
#include <QString>

#include <optional>

Q_DECLARE_METATYPE(AIReportError)
Q_DECLARE_METATYPE(ReportSheetChoices)
Q_DECLARE_METATYPE(std::optional<QString>)
