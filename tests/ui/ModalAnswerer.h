// Answers the modal windows a test makes the window open, so that no test
// waits on one, and writes down what each message box said.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

class QFileDialog;

namespace ostrel::test {

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons standardButtons;
    qsizetype buttonCount = 0;
    QPoint offCentre;                       // the box's centre less its screen's free area's centre
    std::optional<Qt::CursorShape> cursor;  // the application's override cursor meanwhile
    bool linesFit = false;                  // every line of the text fits the box unwrapped
};

// While it lives, every message box that opens is written down and closed
// with its first button, and every file dialog is handed to onFileDialog
// (a dialog still open after that is cancelled; the boxes it opens are
// answered too).
class ModalAnswerer {
public:
    ModalAnswerer();
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    std::vector<SeenBox> boxes;
    std::function<void(QFileDialog&)> onFileDialog;
    int fileDialogsSeen = 0;

private:
    void Answer();
    void HandleFileDialog(QFileDialog& dialog);

    QTimer timer_;
    QPointer<QFileDialog> busyWith_;
};

// Picks `path` in an open file dialog and accepts it, as a user would.
void AcceptFile(QFileDialog& dialog, const QString& path);

}  // namespace ostrel::test
