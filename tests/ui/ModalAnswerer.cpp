#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace ostrel::test {
namespace {

bool LinesFit(const QMessageBox& box) {
    const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label) return false;
    for (const QString& line : box.text().split(QLatin1Char('\n')))
        if (label->fontMetrics().horizontalAdvance(line) > label->contentsRect().width()) return false;
    return true;
}

SeenBox Describe(const QMessageBox& box) {
    SeenBox seen;
    seen.title = box.windowTitle();
    seen.text = box.text();
    seen.icon = box.icon();
    seen.standardButtons = box.standardButtons();
    seen.buttonCount = box.buttons().size();
    seen.offCentre = box.frameGeometry().center() - box.screen()->availableGeometry().center();
    seen.linesFit = LinesFit(box);
    if (const QCursor* cursor = QApplication::overrideCursor()) seen.cursor = cursor->shape();
    return seen;
}

}  // namespace

ModalAnswerer::ModalAnswerer() {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Answer(); });
    timer_.start(10);
}

void ModalAnswerer::Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back(Describe(*box));
        box->buttons().first()->click();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        if (dialog == busyWith_) return;
        busyWith_ = dialog;
        ++fileDialogsSeen;
        // Queued, not called from here: a timer does not fire again while its
        // own handler runs, and the dialog may open a box of its own.
        QTimer::singleShot(0, dialog, [this, dialog] { HandleFileDialog(*dialog); });
    } else {
        modal->close();
    }
}

void ModalAnswerer::HandleFileDialog(QFileDialog& dialog) {
    if (onFileDialog) onFileDialog(dialog);
    if (dialog.isVisible()) dialog.reject();
    busyWith_ = nullptr;
}

// Types the path into the dialog's file name box, as a user would (the
// dialog's own selectFile leaves a focused name box alone). A user typing
// there has the focus, which drops the list's earlier selection; a test's
// dialog may not have it, so the selection is dropped here.
void AcceptFile(QFileDialog& dialog, const QString& path) {
    auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!nameBox || !list) return;
    nameBox->setText(path);
    list->clearSelection();
    static_cast<QDialog&>(dialog).accept();
}

}  // namespace ostrel::test
