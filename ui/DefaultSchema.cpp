#include "DefaultSchema.h"

#include <QDir>

#include "ReadableFile.h"

const char kDataFolderFromProgram[] = OSTREL_DATA_FROM_PROGRAM;

QString DefaultSchemaIn(const QString& folder) {
    const QString candidate = QDir(folder).filePath(QString::fromLatin1(kDefaultSchemaName));
    return ostrel::IsExistingFile(candidate.toStdString()) ? candidate : QString();
}

// The program's folder comes resolved from the system, so removing its ".."
// by text cannot lead through a symbolic link elsewhere.
QString DefaultSchemaFor(const QString& programFolder) {
    const QString beside = DefaultSchemaIn(programFolder);
    if (!beside.isEmpty()) return beside;
    return DefaultSchemaIn(QDir::cleanPath(QDir(programFolder).filePath(QString::fromUtf8(kDataFolderFromProgram))));
}
