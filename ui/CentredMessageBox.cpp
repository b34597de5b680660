#include "CentredMessageBox.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>

#include "CursorOverride.h"

CentredMessageBox::CentredMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(icon, title, text, QMessageBox::Ok, parent) {}

namespace {

const QScreen* ScreenFor(const QWidget* parent) { return parent ? parent->screen() : QGuiApplication::primaryScreen(); }

}  // namespace

// The box has its final size only once it is being shown; it is moved before
// it appears, so it never shows over the parent first.
void CentredMessageBox::showEvent(QShowEvent* event) {
    const QScreen* target = ScreenFor(parentWidget());
    if (target) KeepLineBreaks(target->availableGeometry().width());
    QMessageBox::showEvent(event);
    if (!target) return;
    QRect placed = frameGeometry();
    placed.moveCenter(target->availableGeometry().center());
    move(placed.topLeft());
}

// Qt wraps every line wider than half the screen (500 pixels at most). The
// texts here come broken into lines already: the label is made as wide as
// its widest line, as long as that leaves the box on the screen.
void CentredMessageBox::KeepLineBreaks(int screenWidth) {
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return;
    int widest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        widest = std::max(widest, label->fontMetrics().horizontalAdvance(line));
    label->setMinimumWidth(std::min(widest + 1, screenWidth * 3 / 4));
}

void ShowCentredMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    const CursorOverride normal(Qt::ArrowCursor);
    CentredMessageBox box(icon, title, text, parent);
    box.exec();
}
