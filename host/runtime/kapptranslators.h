// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QTranslator;

// The host's translator service. A plug-in hands it a folder and catalogue file names;
// the service loads, for each file, the catalogue of the user's language from
// "<folder><language>/<file>" and installs it into the application. The language is
// [Translation] Locale of the host configuration, else the system's; "de_DE" tries
// "de_DE", then "de", then English, so that a language we have no catalogue for shows
// the readable English wording rather than the bare source texts.
class KAppTranslators
{
public:
    virtual ~KAppTranslators();

    virtual void installTranslation(const QString &folder, const QStringList &files);
    virtual void uninstallTranslation(const QString &folder);

    // The locale the catalogues are chosen for.
    static QString uiLocaleName();
    // The language folders tried for `locale`, best first, English last.
    static QStringList languageCandidates(const QString &locale);
    // The catalogue `file` for `locale` from "<folder><language>/", or null when no
    // language folder has it. The caller owns the translator.
    static QTranslator *loadCatalogue(const QString &folder, const QString &file, const QString &locale);

private:
    QHash<QString, QList<QTranslator *>> m_installed; // owned, by folder
};
