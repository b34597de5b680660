/*
 * Decodes the text by its explicit length, so the view needs no terminating null, then shows the
 * dialog.
 */
#include "MessagePresenter.h"

#include <QApplication>

#include "CentredMessageBox.h"

void MessageBoxPresenter::ShowMessage(std::string_view text) {
    const QString message = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    ShowCentredMessage(QApplication::activeWindow(), QMessageBox::NoIcon, QCoreApplication::applicationName(), message);
}
