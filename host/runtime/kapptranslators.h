#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class QTranslator;

// The host's translator service. A plug-in hands it a folder and catalogue file names;
// the service loads, for each file, the catalogue of the user's language from
// "<folder><locale>/<file>" (the locale is [Translation] Locale, else the system's;
// "de_DE" also tries "de"), and installs it into the application.
class KAppTranslators
{
public:
    virtual ~KAppTranslators();

    virtual void installTranslation(const QString &folder, const QStringList &files);
    virtual void uninstallTranslation(const QString &folder);

    // The locale the catalogues are chosen for.
    static QString uiLocaleName();

private:
    QHash<QString, QList<QTranslator *>> m_installed; // owned, by folder
};
