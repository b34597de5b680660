/*
 * Turns a file dropped on a line edit into the edit's text. Once installed by the constructor,
 * eventFilter sees the box's events before the box does: true ends their handling there, false
 * lets the box go on.
 */
#include "FileDropFilter.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

#include "PathText.h"

namespace {

// The local path of the first dropped file, or empty when none is local.
QString DroppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls()) return {};
    // Non-local URLs are skipped: a web link followed by a local file gives the file.
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) return TextOfPath(PathOfFileUrl(url));
    return {};
}

}  // namespace

FileDropFilter::FileDropFilter(QLineEdit* box) : QObject(box), box_(box) {
    box_->setAcceptDrops(true);
    box_->installEventFilter(this);
}

bool FileDropFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != box_) return false;
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedFile(drag->mimeData()).isEmpty()) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const QString path = DroppedFile(drop->mimeData());
            if (path.isEmpty()) return false;
            box_->setText(path);
            drop->acceptProposedAction();
            return true;
        }
        default:
            return false;
    }
}
