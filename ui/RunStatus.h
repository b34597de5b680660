// The strip that tells how far a long run has come: the share of the XML
// file read and the time so far, or that the schema is being loaded. It
// sits at the foot of the window and shows only for runs that last.
#pragma once

#include <QString>
#include <QWidget>
#include <chrono>

#include "ValidationRun.h"

class QLabel;
class QProgressBar;

// The strip's words for a run's progress, e.g. "Reading the XML file:
// 12.3 of 141.0 MB, 3 s".
QString RunStatusText(const RunProgress& progress, std::chrono::milliseconds elapsed);

class RunStatus : public QWidget {
    Q_OBJECT

public:
    explicit RunStatus(QWidget* parent = nullptr);

    void Show(const RunProgress& progress, std::chrono::milliseconds elapsed);

    QProgressBar* Bar() const { return bar_; }
    QLabel* Text() const { return text_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void ReserveTextWidth();

    QLabel* text_;
    QProgressBar* bar_;
};
