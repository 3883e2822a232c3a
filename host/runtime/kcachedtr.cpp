// SPDX-License-Identifier: GPL-3.0-or-later
#include "kcachedtr.h"

#include "kapptranslators.h"
#include "kcmc.h"

#include "pdfbglayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTranslator>

#include <memory>
#include <mutex>

namespace {

// Looks up shared texts in the host's catalogues and remembers both catalogues and answers.
// kCachedTr() works out the folder and locale from the configuration on each call, then tries the
// stored answers, the loaded catalogues and finally the disk. One mutex guards both tables and
// stays held while a catalogue loads. Since folder and locale are part of the keys, a changed
// language setting takes effect without clear().
struct Cache
{
    std::mutex mutex;
    // By "folder|language|catalogue"; a null entry records a catalogue that is missing,
    // so that it is not looked for again on every text.
    QHash<QString, std::shared_ptr<QTranslator>> catalogues;
    QHash<QString, QString> answers;
};

Cache &cache()
{
    static Cache instance;
    return instance;
}

// The count n is part of the key because it can select another plural form. A null and an empty
// disambiguation share one key.
QString answerKey(const QString &catalogueKey, const char *source, const char *disambiguation, int n)
{
    // The unit separator cannot occur in a source text.
    const QChar sep(0x1f);
    return catalogueKey + sep + QString::fromUtf8(source) + sep
           + QString::fromUtf8(disambiguation ? disambiguation : "") + sep + QString::number(n);
}

} // namespace

namespace kcachedtr {

QString catalogueFolder()
{
    const QString fallback = QCoreApplication::instance()
                                 ? QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                                                   + QLatin1String(pdfbglayout::kCatalogueFolder))
                                 : QString();
    QString folder = kcmc::value(QStringLiteral("Paths"), QStringLiteral("HostCatalogueRoot"), fallback).toString();
    if (folder.isEmpty())
        return QString();
    // loadCatalogue() appends the language name directly, so "/x/mui" without the slash would
    // become "/x/muide".
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void clear()
{
    Cache &c = cache();
    std::lock_guard lock(c.mutex);
    // Both tables must go: a kept answer would be returned before its catalogue is looked at.
    c.answers.clear();
    c.catalogues.clear();
}

} // namespace kcachedtr

QString kCachedTr(const char *context, const char *source, const char *disambiguation, int n)
{
    if (!context || !*context || !source)
        return QString();
    const QString folder = kcachedtr::catalogueFolder();
    if (folder.isEmpty())
        return QString();
    const QString locale = KAppTranslators::uiLocaleName();
    const QString catalogue = QString::fromUtf8(context);
    const QString catalogueKey = folder + QLatin1Char('|') + locale + QLatin1Char('|') + catalogue;
    const QString key = answerKey(catalogueKey, source, disambiguation, n);

    Cache &c = cache();
    // Held to the end, so two threads asking for the same new catalogue load it once.
    std::lock_guard lock(c.mutex);
    const auto known = c.answers.constFind(key);
    // A hit is told by the iterator, not the text, since a null string is also a valid stored
    // answer.
    if (known != c.answers.constEnd())
        return *known;

    auto found = c.catalogues.find(catalogueKey);
    if (found == c.catalogues.end()) {
        std::shared_ptr<QTranslator> translator(
            KAppTranslators::loadCatalogue(folder, catalogue + QStringLiteral(".qm"), locale));
        // Stored even when loading gave null, and reused for each later text of this catalogue.
        found = c.catalogues.insert(catalogueKey, translator);
    }
    QString text;
    if (*found) {
        text = (*found)->translate(context, source, disambiguation, n);
        // QTranslator answers an empty string for a text it does not have.
        if (text.isEmpty())
            text = QString();
    }
    // Missing texts are stored as well. Keys from an earlier locale or folder stay until clear().
    c.answers.insert(key, text);
    return text;
}
