#include "MessageNavigator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcut>

TMessageNavigator::TMessageNavigator(QPlainTextEdit* box, QWidget* window)
    : QObject(box), box_(box), viewport_(box->viewport()) {
    box->installEventFilter(this);
    viewport_->installEventFilter(this);
    connect(box->document(), &QTextDocument::contentsChanged, this, [this] { spots_.reset(); });
    auto* next = new QShortcut(QKeySequence(Qt::Key_F8), window);
    auto* previous = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), window);
    connect(next, &QShortcut::activated, this, &TMessageNavigator::StepToNext);
    connect(previous, &QShortcut::activated, this, &TMessageNavigator::StepToPrevious);
}

const std::vector<TMessageSpot>& TMessageNavigator::Spots() {
    if (!spots_) spots_ = FindMessageSpots(box_->document()->toPlainText());
    return *spots_;
}

bool TMessageNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        ChooseAtCursor();
        return true;
    }
    if (watched == viewport_ && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        if (click->button() != Qt::LeftButton) return false;
        // Elsewhere a double click selects a word, as it always has.
        const QTextCursor clicked = box_->cursorForPosition(click->position().toPoint());
        if (!MessageAt(Spots(), clicked.position())) return false;
        box_->setTextCursor(clicked);
        ChooseAtCursor();
        return true;
    }
    return false;
}

void TMessageNavigator::ChooseAtCursor() {
    const auto message = MessageAt(Spots(), box_->textCursor().position());
    if (!message) return;
    Select(*message);
    emit Chosen(Spots()[*message]);
}

void TMessageNavigator::StepToNext() {
    const auto message = MessageAfter(Spots(), box_->textCursor().position());
    if (!message) return;
    Select(*message);
    emit Stepped(Spots()[*message]);
}

void TMessageNavigator::StepToPrevious() {
    const auto message = MessageBefore(Spots(), box_->textCursor().position());
    if (!message) return;
    Select(*message);
    emit Stepped(Spots()[*message]);
}

// The cursor stays at the message's start, so the steps count from there.
void TMessageNavigator::Select(std::size_t message) {
    const TMessageSpot& spot = Spots()[message];
    QTextCursor cursor = box_->textCursor();
    cursor.setPosition(spot.End);
    cursor.setPosition(spot.Start, QTextCursor::KeepAnchor);
    box_->setTextCursor(cursor);
    box_->ensureCursorVisible();
}
