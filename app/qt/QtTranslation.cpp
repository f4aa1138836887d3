/*
 * Tries Qt's translations folder, then the one beside the executable, and installs the first
 * qtbase catalogue that loads.
 */
#include "app/qt/QtTranslation.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmora::app::qt {

bool useQtSpanishTranslation(QCoreApplication& application) {
    const QLocale spanish(QLocale::Spanish, QLocale::Spain);
    // The default locale is set even when no catalogue loads, so dates and numbers are Spanish
    // regardless.
    QLocale::setDefault(spanish);
    const QStringList folders{
        QLibraryInfo::path(QLibraryInfo::TranslationsPath),
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
    };
    for (const QString& folder : folders) {
        auto* translator = new QTranslator(&application);
        if (translator->load(spanish, QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            return QCoreApplication::installTranslator(translator);
        }
        // A translator that fails to load is dropped; the installed one stays, owned by the
        // application.
        delete translator;
    }
    return false;
}

} // namespace velmora::app::qt
