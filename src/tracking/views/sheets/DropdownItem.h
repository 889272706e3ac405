#pragma once

#include <QString>

/// One choice of a searchable dropdown: told apart by `id`, shown and matched by `title`, drawn
/// with a colour dot when `colorHex` is not empty.
struct DropdownItem {
    QString id;
    QString title;
    QString colorHex;

    bool operator==(const DropdownItem &) const = default;
};
