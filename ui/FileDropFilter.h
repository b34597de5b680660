// Lets a path box take a file dropped on it: the box's whole text becomes
// the file's local path. Other drops keep the box's own behaviour.
#pragma once

#include <QObject>

class QLineEdit;

class FileDropFilter : public QObject {
public:
    // Watches `box`; the filter belongs to it.
    explicit FileDropFilter(QLineEdit* box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box_;
};
