#include "DefaultSchema.h"

#include <QDir>

#include "ExistingFile.h"

QString DefaultSchemaIn(const QString& folder) {
    const QString candidate = QDir(folder).filePath(QString::fromLatin1(kDefaultSchemaName));
    return IsExistingFile(candidate.toStdString()) ? candidate : QString();
}
