/*
 * Builds one QIcon from every velmora-*.png in the :/icono resources, letting Qt choose the
 * nearest size.
 */
#include "app/qt/ProgramIcon.h"

#include <QDir>

namespace velmora::app::qt {

QIcon programIcon() {
    QIcon icon;
    const QDir renderings(QStringLiteral(":/icono"));
    for (const QString& file : renderings.entryList({QStringLiteral("velmora-*.png")})) {
        icon.addFile(renderings.filePath(file));
    }
    return icon;
}

} // namespace velmora::app::qt
