// Where the window opens: at its designed place, moved only as far as it
// takes to keep it whole on the screen's free area.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

inline constexpr QPoint kDesignedPosition{174, 619};

// The top-left corner for a window of `size` that wants `designed` on a
// screen whose free area is `available`. A window larger than the area keeps
// its top-left corner inside it.
QPoint PlaceOnScreen(QPoint designed, QSize size, const QRect& available);
