#include "CentredMessageBox.h"

#include <QGuiApplication>
#include <QScreen>

#include "CursorOverride.h"

TCentredMessageBox::TCentredMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent)
    : QMessageBox(icon, title, text, QMessageBox::Ok, parent) {}

// The box has its final size only once it is being shown; it is moved before
// it appears, so it never shows over the parent first.
void TCentredMessageBox::showEvent(QShowEvent* event) {
    QMessageBox::showEvent(event);
    const QScreen* target = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!target) return;
    QRect placed = frameGeometry();
    placed.moveCenter(target->availableGeometry().center());
    move(placed.topLeft());
}

void ShowCentredMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text) {
    const TCursorOverride normal(Qt::ArrowCursor);
    TCentredMessageBox box(icon, title, text, parent);
    box.exec();
}
