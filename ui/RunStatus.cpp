#include "RunStatus.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

namespace {

// The bar counts in tenths of a percent: a file's size does not fit its int.
constexpr int kBarSteps = 1000;

QString Megabytes(std::uint64_t bytes) { return QString::number(static_cast<double>(bytes) / 1e6, 'f', 1); }

QString TimeSoFar(std::chrono::milliseconds elapsed) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    if (seconds < 60) return QStringLiteral("%1 s").arg(seconds);
    return QStringLiteral("%1:%2 min").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// As wide as the text gets for files up to 10 GB and runs up to 100
// minutes: the text then never outgrows the room it was given.
const QString kWidestText = QStringLiteral("Reading the XML file: 8888.8 of 8888.8 MB, 88:88 min");

int BarValue(const RunProgress& progress) {
    if (progress.TotalBytes == 0) return 0;
    const std::uint64_t read = std::min(progress.BytesRead, progress.TotalBytes);
    return static_cast<int>(read * kBarSteps / progress.TotalBytes);
}

}  // namespace

QString RunStatusText(const RunProgress& progress, std::chrono::milliseconds elapsed) {
    if (progress.Stage == RunProgress::RunStage::LoadingSchema)
        return QStringLiteral("Loading the schema, %1").arg(TimeSoFar(elapsed));
    return QStringLiteral("Reading the XML file: %1 of %2 MB, %3")
        .arg(Megabytes(progress.BytesRead), Megabytes(progress.TotalBytes), TimeSoFar(elapsed));
}

RunStatus::RunStatus(QWidget* parent) : QWidget(parent), text_(new QLabel(this)), bar_(new QProgressBar(this)) {
    setObjectName(QStringLiteral("pnlProgress"));
    text_->setObjectName(QStringLiteral("lblProgress"));
    bar_->setObjectName(QStringLiteral("pbProgress"));
    bar_->setAccessibleName(QStringLiteral("Share of the XML file read"));
    text_->setAccessibleName(QStringLiteral("Progress of the validation"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(text_);
    layout->addWidget(bar_, 1);
    ReserveTextWidth();
}

void RunStatus::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) ReserveTextWidth();
}

void RunStatus::ReserveTextWidth() { text_->setMinimumWidth(fontMetrics().horizontalAdvance(kWidestText)); }

// While the schema loads, the bar only shows that something is going on.
void RunStatus::Show(const RunProgress& progress, std::chrono::milliseconds elapsed) {
    text_->setText(RunStatusText(progress, elapsed));
    if (progress.Stage == RunProgress::RunStage::LoadingSchema) {
        bar_->setRange(0, 0);
        return;
    }
    bar_->setRange(0, kBarSteps);
    bar_->setValue(BarValue(progress));
}
