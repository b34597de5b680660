// Message boxes that open in the middle of the screen rather than over the
// window that asks for them.
#pragma once

#include <QMessageBox>

class CentredMessageBox : public QMessageBox {
public:
    CentredMessageBox(Icon icon, const QString& title, const QString& text, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void KeepLineBreaks(int screenWidth);
};

// Shows a modal box with one OK button, centred on the screen, under the
// normal arrow cursor; returns once the user has closed it.
void ShowCentredMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text);
