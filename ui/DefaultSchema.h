// The schema the window offers when it first opens and none was named:
// FileMapping.xsd in the program's own folder, or else in the program's data
// folder, where an installed program keeps it.
#pragma once

#include <QString>

inline constexpr char kDefaultSchemaName[] = "FileMapping.xsd";

// The data folder, relative to the program's folder ("../share/ostrel" in
// the usual layout).
extern const char kDataFolderFromProgram[];

// The full path of FileMapping.xsd in `folder` when that names a file the
// window can validate against; empty otherwise (also for a folder of that name).
QString DefaultSchemaIn(const QString& folder);

// The default schema of a program in `programFolder`: beside it first, then
// in its data folder; empty when neither holds one.
QString DefaultSchemaFor(const QString& programFolder);
