// Dropping files from a file manager onto the path boxes.
#include <gtest/gtest.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "WindowFixture.h"

namespace ostrel::test {
namespace {

// Drags `data` over `box` and drops it there; gives whether the drag was accepted.
bool DragAndDrop(QLineEdit* box, const QMimeData& data) {
    const QPoint middle = box->rect().center();
    // sendEvent() delivers synchronously, so events on the stack are enough. Both events point to
    // the caller's data, which must outlive this call.
    QDragEnterEvent enter(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &enter);
    // A widget that refuses the drag gets no drop, as in a real drag, and the function gives false
    // without sending one.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(middle), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &drop);
    return drop.isAccepted();
}

using FileDropTest = WindowTest;

TEST_F(FileDropTest, DroppedFileReplacesTheBoxText) {
    // The space matters: in a URL it is written %20, so a box filled from the encoded address
    // would not match the path.
    const std::string xml = dir.Write("dropped here.xml", "<a/>");
    const std::string schema = dir.Write("dropped.xsd", "<a/>");
    const std::pair<QLineEdit*, std::string> targets[] = {{window.edXMLFile, xml}, {window.edXMLSchemaFile, schema}};
    for (const auto& [box, path] : targets) {
        box->setText(QStringLiteral("old text"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(Q(path)), QUrl::fromLocalFile(QStringLiteral("/second/one.xml"))});
        data.setText(QUrl::fromLocalFile(Q(path)).toString());
        EXPECT_TRUE(DragAndDrop(box, data));
        EXPECT_EQ(box->text(), Q(path)) << "the first file, as a plain path";
    }
    EXPECT_TRUE(window.meDetail->toPlainText().isEmpty()) << "dropping starts no run";
}

TEST_F(FileDropTest, RemoteAddressIsNotTakenForAFile) {
    window.edXMLFile->setText(QStringLiteral("kept"));
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.org/a.xml"))});
    // The result is ignored on purpose: refusing the drag or accepting it without effect are both
    // fine, as long as the text stays.
    DragAndDrop(window.edXMLFile, data);
    EXPECT_EQ(window.edXMLFile->text(), QStringLiteral("kept"));
}

}  // namespace
}  // namespace ostrel::test
