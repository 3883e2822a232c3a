// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's German catalogue against its code: lupdate scans host/app when the test
// runs, so a text added to the editor without a finished German translation fails here
// by name.

#include "support/lupdatescan.h"

#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// context + source of every message of a .ts file, those with a finished, non-empty
// translation in `finished`.
bool readMessages(const QString &path, QSet<QString> *all, QSet<QString> *finished, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(path);
        return false;
    }
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
            all->insert(context + QLatin1String(" / ") + source);
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            if (xml.readElementText().trimmed().isEmpty() || !type.isEmpty())
                continue;
            finished->insert(context + QLatin1String(" / ") + source);
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("%1: %2").arg(path, xml.errorString());
        return false;
    }
    return true;
}

} // namespace

class TestEditorCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void everyTextHasGerman();
};

void TestEditorCatalogue::everyTextHasGerman()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString scanned = dir.filePath(QStringLiteral("scanned.ts"));
    QString error;
    QVERIFY2(LupdateScan::scan(QStringLiteral(PDFBG_LUPDATE), QStringLiteral(PDFBG_EDITOR_SOURCES), scanned, &error),
             qPrintable(error));

    QSet<QString> inCode;
    QSet<QString> unused;
    QVERIFY2(readMessages(scanned, &inCode, &unused, &error), qPrintable(error));
    QVERIFY2(inCode.size() > 40, "lupdate found almost nothing to translate in the editor");
    QSet<QString> all;
    QSet<QString> german;
    const QString catalogue = QStringLiteral(PDFBG_EDITOR_SOURCES "/translations/pdfeditor_de.ts");
    QVERIFY2(readMessages(catalogue, &all, &german, &error), qPrintable(error));

    QStringList missing = (inCode - german).values();
    missing.sort();
    // One line each, so that a long list is not cut short in the failure message.
    for (const QString &key : qAsConst(missing))
        qWarning("not translated in pdfeditor_de.ts: %s", qPrintable(key));
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("%1 text(s) of the editor without German, listed above").arg(missing.size())));
}

QTEST_GUILESS_MAIN(TestEditorCatalogue)
#include "tst_editorcatalogue.moc"
