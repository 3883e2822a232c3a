// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in's translation catalogues. The source texts are whatever the code says
// today: lupdate scans the plug-in's sources when the test runs, so a text added without
// a translation fails here by name. The compiled catalogues are then loaded the way the
// editor loads them, through the real translator service from the built plug-in folder.

#include "dialog/kxpdfbackgrounddlg.h"
#include "command/kxpdfbackgroundtranslation.h"

#include "lupdatescan.h"
#include "testhostconfig.h"

#include "runtime/kapptranslators.h"
#include "runtime/kcoreapplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <memory>

namespace {

struct Message
{
    QString context;
    QString source;
    QString comment;
    QString translation;
    bool finished = false;
    bool obsolete = false;

    QString key() const
    {
        return context + QLatin1String(" / \"") + source + QLatin1Char('"')
               + (comment.isEmpty() ? QString() : QLatin1String(" (") + comment + QLatin1Char(')'));
    }
};

// The messages of a .ts file; false with *error set when it cannot be read.
bool readCatalogue(const QString &path, QList<Message> *messages, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QLatin1String(": ") + file.errorString();
        return false;
    }
    QXmlStreamReader xml(&file);
    QString context;
    Message message;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const QString name = xml.name().toString();
        if (name == QLatin1String("context")) {
            context.clear();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            message = Message();
            message.context = context;
        } else if (name == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            message.comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            message.obsolete = type == QLatin1String("obsolete") || type == QLatin1String("vanished");
            message.finished = type.isEmpty();
            // Plural forms are <numerusform> children; any text counts as a translation.
            message.translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            messages->append(message);
        }
    }
    if (xml.hasError()) {
        *error = path + QLatin1String(": ") + xml.errorString();
        return false;
    }
    return true;
}

QString muiFolder()
{
    return QStringLiteral(PDFBG_PLUGIN_CATALOGUE_DIR "/");
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void everySourceTextIsTranslated_data();
    void everySourceTextIsTranslated();
    void dialogShowsTheCatalogue_data();
    void dialogShowsTheCatalogue();
    void lastCommandTakesTheCatalogueAway();

private:
    QList<Message> m_inCode;
    TestHostConfig m_config;
    std::unique_ptr<KAppTranslators> m_translators;
};

void TestCatalogue::initTestCase()
{
    // What the code asks to be translated, as a translator's tools would extract it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString scanned = dir.filePath(QStringLiteral("scanned.ts"));
    QString error;
    QVERIFY2(LupdateScan::scan(QStringLiteral(PDFBG_LUPDATE), QStringLiteral(PDFBG_PLUGIN_SOURCES), scanned, &error),
             qPrintable(error));
    QVERIFY2(readCatalogue(scanned, &m_inCode, &error), qPrintable(error));
    QVERIFY2(m_inCode.size() > 20, "lupdate found almost nothing to translate in the plug-in");

    m_translators.reset(new KAppTranslators);
    KCoreApplication::setTranslator(m_translators.get());
}

void TestCatalogue::cleanup()
{
    while (KxPdfBackGroundTranslation::liveCommandCount() > 0)
        KxPdfBackGroundTranslation::commandDestroyed();
    m_config.clear();
}

void TestCatalogue::everySourceTextIsTranslated_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "en";
    QTest::newRow("German") << "de";
}

void TestCatalogue::everySourceTextIsTranslated()
{
    QFETCH(QString, language);
    QList<Message> committed;
    QString error;
    const QString path = QStringLiteral(PDFBG_CATALOGUE_SOURCES "/pdfbackground_%1.ts").arg(language);
    QVERIFY2(readCatalogue(path, &committed, &error), qPrintable(error));
    QHash<QString, Message> byKey;
    for (const Message &m : committed) {
        if (!m.obsolete)
            byKey.insert(m.key(), m);
    }

    QStringList missing;
    for (const Message &m : qAsConst(m_inCode)) {
        const auto found = byKey.constFind(m.key());
        if (found == byKey.constEnd() || !found->finished || found->translation.trimmed().isEmpty())
            missing.append(m.key());
    }
    // One line each, so that a long list is not cut short in the failure message.
    for (const QString &key : qAsConst(missing))
        qWarning("not translated in %s: %s", qPrintable(QFileInfo(path).fileName()), qPrintable(key));
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("%1 source text(s) without a finished translation in %2, "
                                                          "listed above; add them to every pdfbackground_*.ts")
                                               .arg(missing.size())
                                               .arg(QFileInfo(path).fileName())));
}

void TestCatalogue::dialogShowsTheCatalogue_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<QString>("ok");
    QTest::newRow("English") << "en_US"
                             << "Cancel"
                             << "OK";
    QTest::newRow("German") << "de_DE"
                            << "Abbrechen"
                            << "OK";
    QTest::newRow("German, language only") << "de"
                                           << "Abbrechen"
                                           << "OK";
    // No catalogue for the language: the readable English, not the source texts.
    QTest::newRow("French falls back to English") << "fr_FR"
                                                  << "Cancel"
                                                  << "OK";
}

void TestCatalogue::dialogShowsTheCatalogue()
{
    QFETCH(QString, locale);
    QFETCH(QString, cancel);
    QFETCH(QString, ok);
    QVERIFY2(QFile::exists(muiFolder() + QStringLiteral("en/pdfbackground.qm")),
             qPrintable(muiFolder() + " holds no compiled catalogue"));
    m_config.set(QStringLiteral("Translation"), QStringLiteral("Locale"), locale);
    // The plug-in's own protocol finds its folder (the layout's, from this program's
    // folder as from the editor's) and hands it to the real service.
    KxPdfBackGroundTranslation::commandCreated();
    QCOMPARE(QDir(KxPdfBackGroundTranslation::catalogueFolder()).canonicalPath(), QDir(muiFolder()).canonicalPath());

    KxPdfBackGroundDlg dialog(nullptr, AddMode, nullptr);
    auto cancelButton = dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"));
    auto okButton = dialog.findChild<QPushButton *>(QStringLiteral("btnOk"));
    QVERIFY(cancelButton && okButton);
    QCOMPARE(cancelButton->text(), cancel);
    QCOMPARE(okButton->text(), ok);
}

void TestCatalogue::lastCommandTakesTheCatalogueAway()
{
    m_config.set(QStringLiteral("Translation"), QStringLiteral("Locale"), QStringLiteral("de_DE"));
    KxPdfBackGroundTranslation::commandCreated();
    KxPdfBackGroundTranslation::commandCreated();
    KxPdfBackGroundTranslation::commandDestroyed();
    {
        KxPdfBackGroundDlg dialog(nullptr, AddMode, nullptr);
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("Abbrechen"));
    }
    KxPdfBackGroundTranslation::commandDestroyed();
    // Without the catalogue the bare source text shows again.
    KxPdfBackGroundDlg dialog(nullptr, AddMode, nullptr);
    QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->text(), QStringLiteral("Cancle"));
}

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
