// Waiting for a window to be on screen, for the window benchmarks: a top-level
// widget counts as shown once its native window has been exposed, which on
// Qt's platforms means its first paint has been flushed.
#pragma once

#include <QObject>

class QWidget;

// Ends the application's event loop once `widget`'s window is exposed.
class QuitWhenExposed : public QObject {
public:
    explicit QuitWhenExposed(QWidget& widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Handles events until `widget`'s window is exposed.
void WaitUntilExposed(QWidget& widget);
