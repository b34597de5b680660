// The schema the window offers when it first opens: FileMapping.xsd in the
// program's own folder.
#pragma once

#include <QString>

inline constexpr char kDefaultSchemaName[] = "FileMapping.xsd";

// The full path of FileMapping.xsd in `folder` when that names a file the
// window can validate against; empty otherwise (also for a folder of that name).
QString DefaultSchemaIn(const QString& folder);
