#include "DefaultSchema.h"

#include <QDir>

#include "ReadableFile.h"

QString DefaultSchemaIn(const QString& folder) {
    const QString candidate = QDir(folder).filePath(QString::fromLatin1(kDefaultSchemaName));
    return ostrel::IsExistingFile(candidate.toStdString()) ? candidate : QString();
}
