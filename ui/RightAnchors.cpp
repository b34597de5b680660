/*
 * Measures each child's gap to the right edge once, against the design width, and works out its
 * place again from that gap on every resize, so rounding or drift cannot build up.
 */
#include "RightAnchors.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

RightAnchors::RightAnchors(QWidget* panel, int designWidth) : QObject(panel), panel_(panel), designWidth_(designWidth) {
    panel_->installEventFilter(this);
}

void RightAnchors::Stretch(QWidget* child) { Add(child, true); }
void RightAnchors::Follow(QWidget* child) { Add(child, false); }

void RightAnchors::Add(QWidget* child, bool stretch) {
    const QRect placed = child->geometry();
    // At a design width of 387, a child at x 300 and 50 wide has a gap of 37; in a 500 wide panel
    // its right edge goes to 463.
    anchors_.push_back({child, designWidth_ - (placed.x() + placed.width()), stretch});
    Apply(panel_->width());
}

bool RightAnchors::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::Resize) Apply(panel_->width());
    return QObject::eventFilter(watched, event);
}

void RightAnchors::Apply(int panelWidth) const {
    for (const Anchor& anchor : anchors_) {
        if (!anchor.child) continue;
        QRect placed = anchor.child->geometry();
        const int right = panelWidth - anchor.rightGap;
        if (anchor.stretch) placed.setWidth(std::max(0, right - placed.x()));
        else placed.moveLeft(right - placed.width());
        anchor.child->setGeometry(placed);
    }
}
