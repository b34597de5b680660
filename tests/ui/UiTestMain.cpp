// Test main for the window: Qt's offscreen platform unless another one was
// chosen, Qt's own dialogs (a native one could not be closed from a test),
// and the parser library around the whole run, as the program has it.
#include <gtest/gtest.h>

#include <QApplication>

#include "MSXML6_TLB.h"
#include "ProductInfo.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    ApplyProductInfo();
    ::testing::InitGoogleTest(&argc, argv);
    CoInitialize(nullptr);
    const int result = RUN_ALL_TESTS();
    CoUninitialize();
    return result;
}
