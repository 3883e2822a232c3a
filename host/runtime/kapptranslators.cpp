// SPDX-License-Identifier: GPL-3.0-or-later
#include "kapptranslators.h"

#include "kcmc.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QTranslator>

namespace {
// Finds translation catalogues for the user's language and installs them into the application.
// installTranslation() settles the locale once, then loadCatalogue() tries the folders from
// languageCandidates() in order for each file. What loads is kept in m_installed under its folder,
// until uninstallTranslation() or the destructor removes and deletes it.
const QString kFallbackLanguage = QStringLiteral("en");
}

KAppTranslators::~KAppTranslators()
{
    // The keys are copied first because uninstallTranslation() takes entries out of the hash.
    const QStringList folders = m_installed.keys();
    for (const QString &folder : folders)
        uninstallTranslation(folder);
}

QString KAppTranslators::uiLocaleName()
{
    const QString forced = kcmc::value(QStringLiteral("Translation"), QStringLiteral("Locale")).toString().trimmed();
    return forced.isEmpty() ? QLocale::system().name() : forced;
}

QStringList KAppTranslators::languageCandidates(const QString &locale)
{
    // "de-DE" and "de_DE.UTF-8" are what people type; the folders are named "de_DE".
    QString name = locale.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0);
    name.replace(QLatin1Char('-'), QLatin1Char('_'));
    QStringList candidates;
    // "de-DE.UTF-8" has become "de_DE" here and gives "de_DE", "de", "en"; plain "en" gives only
    // "en", and so does an empty locale.
    for (const QString &candidate : {name, name.section(QLatin1Char('_'), 0, 0), kFallbackLanguage}) {
        if (!candidate.isEmpty() && !candidates.contains(candidate))
            candidates.append(candidate);
    }
    return candidates;
}

QTranslator *KAppTranslators::loadCatalogue(const QString &folder, const QString &file, const QString &locale)
{
    for (const QString &language : languageCandidates(locale)) {
        auto translator = new QTranslator;
        // The language is joined straight onto the folder, so the folder must end in a separator.
        if (translator->load(QDir(folder + language).filePath(file)))
            return translator;
        delete translator;
    }
    return nullptr;
}

void KAppTranslators::installTranslation(const QString &folder, const QStringList &files)
{
    if (!QCoreApplication::instance())
        return;
    const QString locale = uiLocaleName();
    for (const QString &file : files) {
        if (QTranslator *translator = loadCatalogue(folder, file, locale)) {
            // Qt asks the translator installed last first, so a later file wins over an earlier
            // one for the same text.
            QCoreApplication::installTranslator(translator);
            m_installed[folder].append(translator);
        }
    }
}

void KAppTranslators::uninstallTranslation(const QString &folder)
{
    // Taking the entry out makes a second call, or one for an unknown folder, do nothing.
    const QList<QTranslator *> translators = m_installed.take(folder);
    for (QTranslator *translator : translators) {
        // The service may outlive the application object; then there is nothing to remove the
        // translator from.
        if (QCoreApplication::instance())
            QCoreApplication::removeTranslator(translator);
        delete translator;
    }
}
