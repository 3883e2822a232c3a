#include "kapptranslators.h"

#include "kcmc.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

KAppTranslators::~KAppTranslators()
{
    const QStringList folders = m_installed.keys();
    for (const QString &folder : folders)
        uninstallTranslation(folder);
}

QString KAppTranslators::uiLocaleName()
{
    const QString forced = kcmc::value(QStringLiteral("Translation"), QStringLiteral("Locale")).toString();
    return forced.isEmpty() ? QLocale::system().name() : forced;
}

void KAppTranslators::installTranslation(const QString &folder, const QStringList &files)
{
    if (!QCoreApplication::instance())
        return;
    const QString locale = uiLocaleName();
    const QStringList candidates = {locale, locale.section(QLatin1Char('_'), 0, 0)};
    for (const QString &file : files) {
        for (const QString &language : candidates) {
            auto translator = new QTranslator;
            if (translator->load(QDir(folder + language).filePath(file))) {
                QCoreApplication::installTranslator(translator);
                m_installed[folder].append(translator);
                break;
            }
            delete translator;
        }
    }
}

void KAppTranslators::uninstallTranslation(const QString &folder)
{
    const QList<QTranslator *> translators = m_installed.take(folder);
    for (QTranslator *translator : translators) {
        if (QCoreApplication::instance())
            QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
