/*
 * Fits x and y independently, applying one single-axis clamp to each.
 */
#include "WindowPlacement.h"

#include <algorithm>

namespace {

int Clamp(int wanted, int extent, int start, int room) {
    const int last = start + room - extent;
    // The start bound is applied last, so it wins when last falls below it: start 0, room 800,
    // extent 1000 gives last -200, result 0.
    return std::max(start, std::min(wanted, last));
}

}  // namespace

QPoint PlaceOnScreen(QPoint designed, QSize size, const QRect& available) {
    return {Clamp(designed.x(), size.width(), available.x(), available.width()),
            Clamp(designed.y(), size.height(), available.y(), available.height())};
}
