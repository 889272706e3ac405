#include "kit/controls/VeltoIconWeight.h"

IconWeight VeltoIconWeight::iconWeight(Weight weight)
{
    switch (weight) {
    case Regular:
        return IconWeight::Regular;
    case Duotone:
        return IconWeight::Duotone;
    case Fill:
        return IconWeight::Fill;
    case Bold:
        return IconWeight::Bold;
    }
    return IconWeight::Regular;
}
