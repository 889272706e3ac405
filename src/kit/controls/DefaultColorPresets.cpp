#include "kit/controls/DefaultColorPresets.h"

QStringList defaultColorPresets()
{
    return {QStringLiteral("#007AFF"), QStringLiteral("#34C759"), QStringLiteral("#FF3B30"),
        QStringLiteral("#FF9500"), QStringLiteral("#FFCC00"), QStringLiteral("#AF52DE"),
        QStringLiteral("#FF2D55"), QStringLiteral("#5AC8FA"), QStringLiteral("#5856D6"),
        QStringLiteral("#30B0C7"), QStringLiteral("#A2845E"), QStringLiteral("#8E8E93"),
        QStringLiteral("#2C2C2E"), QStringLiteral("#4CD964"), QStringLiteral("#BF5AF2"),
        QStringLiteral("#E85D75")};
}
