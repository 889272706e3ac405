#include "platform/icons/IconWeight.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr std::array weights {IconWeight::Regular, IconWeight::Duotone, IconWeight::Fill, IconWeight::Bold};

} // namespace

QString iconWeightName(IconWeight weight)
{
    switch (weight) {
    case IconWeight::Regular:
        return u"regular"_s;
    case IconWeight::Duotone:
        return u"duotone"_s;
    case IconWeight::Fill:
        return u"fill"_s;
    case IconWeight::Bold:
        return u"bold"_s;
    }
    return u"regular"_s;
}

std::optional<IconWeight> iconWeightFromName(QStringView name)
{
    for (IconWeight weight : weights) {
        if (name == iconWeightName(weight))
            return weight;
    }
    return std::nullopt;
}
