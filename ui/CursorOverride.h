// A cursor shape for the whole application while this object lives.
#pragma once

#include <QApplication>
#include <QCursor>

class TCursorOverride {
public:
    explicit TCursorOverride(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }
    ~TCursorOverride() { QApplication::restoreOverrideCursor(); }
    TCursorOverride(const TCursorOverride&) = delete;
    TCursorOverride& operator=(const TCursorOverride&) = delete;
};
