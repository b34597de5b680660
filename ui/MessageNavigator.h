// Moving between the messages of the report box: Enter or a double click on
// a message chooses it, F8 and Shift+F8 step to the next and the previous
// one. The box's cursor goes to the message, and the message is selected.
// The messages and their places come with the report (UseMessages); a
// report put into the box without them has none.
#pragma once

#include <QObject>
#include "MessageSpots.h"

class QPlainTextEdit;

class TMessageNavigator : public QObject {
    Q_OBJECT

public:
    // Watches `box`; F8 and Shift+F8 work anywhere in `window`.
    TMessageNavigator(QPlainTextEdit* box, QWidget* window);

    // The messages of the report the box now shows, until it changes.
    void UseMessages(MessageSpots spots);
    const MessageSpots& Spots() const { return spots_; }

    // The message at the box's cursor, chosen as Enter chooses it.
    void ChooseAtCursor();
    void StepToNext();
    void StepToPrevious();

signals:
    // A message was chosen (Enter, double click): show its spot.
    void Chosen(const TMessageDetail& message);
    // The user stepped to a message: a view that shows spots follows.
    void Stepped(const TMessageDetail& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Select(std::size_t message);

    QPlainTextEdit* box_;
    // Kept, not asked of the box: events still reach the filter while the
    // box is being destroyed, when it is no longer a scroll area.
    QWidget* viewport_;
    MessageSpots spots_;
};
