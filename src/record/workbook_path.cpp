/*
 * Builds a recording's save path by plain string joining, with no normalising.
 */
#include "record/workbook_path.h"

QString workbookPath(const QString& folder, const QString& name)
{
    return folder + u'/' + name + QStringLiteral(".xlsx");
}
