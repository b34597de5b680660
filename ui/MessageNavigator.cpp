/*
 * Turns key presses, double clicks and shortcuts into a selected message and a signal. The event
 * filter leads to ChooseAtCursor, and the two shortcuts lead to the step methods; each looks up
 * spots_ by the box's cursor position, selects what it finds and emits Chosen or Stepped. The
 * report's text must be in the box before UseMessages is called, because a change of contents
 * empties spots_.
 */
#include "MessageNavigator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcut>

namespace {

std::size_t PositionOf(const QTextCursor& cursor) { return static_cast<std::size_t>(cursor.position()); }

}  // namespace

MessageNavigator::MessageNavigator(QPlainTextEdit* box, QWidget* window)
    : QObject(box),
      box_(box),
      viewport_(box->viewport()) {
    // Key presses arrive at the box itself and mouse events at its viewport, so the filter watches
    // both.
    box->installEventFilter(this);
    viewport_->installEventFilter(this);
    // Any other text put into the box has no messages of its own.
    connect(box->document(), &QTextDocument::contentsChanged, this, [this] { spots_ = {}; });
    auto* next = new QShortcut(QKeySequence(Qt::Key_F8), window);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), window);
    connect(next, &QShortcut::activated, this, &MessageNavigator::StepToNext);
    connect(previous, &QShortcut::activated, this, &MessageNavigator::StepToPrevious);
}

void MessageNavigator::UseMessages(MessageSpots spots) { spots_ = std::move(spots); }

bool MessageNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        ChooseAtCursor();
        // Enter is consumed even when the cursor is on no message.
        return true;
    }
    if (watched == viewport_ && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() != Qt::LeftButton) return false;
        // Elsewhere a double click selects a word, as it always has.
        const QTextCursor clicked = box_->cursorForPosition(click->position().toPoint());
        if (!spots_.At(PositionOf(clicked))) return false;
        // ChooseAtCursor reads the box's own cursor, so that has to move to the clicked place
        // first.
        box_->setTextCursor(clicked);
        ChooseAtCursor();
        return true;
    }
    return false;
}

void MessageNavigator::ChooseAtCursor() {
    const auto message = spots_.At(PositionOf(box_->textCursor()));
    if (!message) return;
    Select(*message);
    emit Chosen(spots_.Message(*message));
}

void MessageNavigator::StepToNext() {
    const auto message = spots_.After(PositionOf(box_->textCursor()));
    if (!message) return;
    Select(*message);
    emit Stepped(spots_.Message(*message));
}

void MessageNavigator::StepToPrevious() {
    const auto message = spots_.Before(PositionOf(box_->textCursor()));
    if (!message) return;
    Select(*message);
    emit Stepped(spots_.Message(*message));
}

// The cursor stays at the message's start, so the steps count from there.
void MessageNavigator::Select(std::size_t message) {
    const MessageSpan& span = spots_.Span(message);
    QTextCursor cursor = box_->textCursor();
    // The anchor goes to End and the cursor back to Start. With a span of 20 to 30 selected,
    // position() is 20, and After(20) and Before(20) both pass over this message.
    cursor.setPosition(static_cast<int>(span.End));
    cursor.setPosition(static_cast<int>(span.Start), QTextCursor::KeepAnchor);
    box_->setTextCursor(cursor);
    box_->ensureCursorVisible();
}
