// SPDX-License-Identifier: GPL-3.0-or-later
#include "events/usageevents.h"
#include "shell/kxapplication.h"

#include "recordingpdfcore.h"
#include "recordingpdfdocument.h"
#include "recordingusagestatistics.h"

#include "runtime/kcoreapplication.h"
#include "scriptedaccounts.h"
#include "testhostconfig.h"

#include <QtTest>

#include <memory>

// Checks which parameters recordUsageEvent adds to a usage event before the statistics service
// receives it. Before each data row, init builds fresh doubles for the configuration, document,
// core, statistics and accounts, and cleanup takes them down again. A test scripts these doubles,
// sends one event through recordOne and inspects the parameters that arrived. The user type comes
// from the account double, the file identity from the document, subject to a configuration switch.
class TestUsageEvents : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void userType_data();
    void userType();
    void noStatisticsServiceDropsTheEvent();
    void documentIdentity_data();
    void documentIdentity();

private:
    QHash<QString, QString> recordOne();

    std::unique_ptr<TestHostConfig> m_config;
    std::unique_ptr<RecordingPdfDocument> m_document;
    std::unique_ptr<RecordingPdfCore> m_core;
    std::unique_ptr<RecordingUsageStatistics> m_statistics;
    std::unique_ptr<ScriptedAccounts> m_accounts;
};

// The core is given a bare pointer to the document, so the document is created first and has to
// outlive the core.
void TestUsageEvents::init()
{
    m_config = std::make_unique<TestHostConfig>();
    m_document = std::make_unique<RecordingPdfDocument>();
    m_core = std::make_unique<RecordingPdfCore>();
    m_core->setDocument(m_document.get());
    m_statistics = std::make_unique<RecordingUsageStatistics>();
    m_accounts = std::make_unique<ScriptedAccounts>();
}

// References are counted once accounts and statistics are gone but while core and document still
// live: an event must leave none outstanding on the core and just the initial one on the document.
// The core goes before the document it points to.
void TestUsageEvents::cleanup()
{
    m_accounts.reset();
    m_statistics.reset();
    QCOMPARE(m_core->outstandingReferences(), 0);
    QCOMPARE(m_document->references(), 1u);
    m_core.reset();
    m_document.reset();
    m_config.reset();
}

// Sends one Update event and returns what the service received. If there is not exactly one event,
// or it is of another kind, the result is an empty hash, so a caller's comparison with an expected
// value such as "tab_insert" fails.
QHash<QString, QString> TestUsageEvents::recordOne()
{
    QHash<QString, QString> parameters{{"source", "tab_insert"}};
    recordUsageEvent(UsageEvent::Update, parameters);
    if (m_statistics->events.size() != 1)
        return {};
    if (m_statistics->events[0].first != UsageEvent::Update)
        return {};
    return m_statistics->events[0].second;
}

void TestUsageEvents::userType_data()
{
    QTest::addColumn<bool>("service");
    QTest::addColumn<bool>("account");
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<QStringList>("memberships"); // {"<none>"}: the account has no list
    QTest::addColumn<QString>("userType");
    QTest::newRow("no account service") << false << false << false << QStringList{} << "nologin";
    QTest::newRow("no account") << true << false << false << QStringList{} << "nologin";
    QTest::newRow("signed out, empty list") << true << true << false << QStringList{} << "nologin";
    QTest::newRow("signed in, empty list") << true << true << true << QStringList{} << "login";
    QTest::newRow("signed in, no list") << true << true << true << QStringList{"<none>"} << "login";
    // The list is given as vip, basic and must come out as "basic|vip", so the order of the
    // account's list does not decide.
    QTest::newRow("memberships sorted") << true << true << true << QStringList{"vip", "basic"} << "basic|vip";
    // Upper case sorts first by code unit: B is 0x42, a is 0x61, b is 0x62. A locale-aware or
    // case-insensitive sort would not give "B|a|b".
    QTest::newRow("sorted by code unit") << true << true << true << QStringList{"b", "B", "a"} << "B|a|b";
}

void TestUsageEvents::userType()
{
    QFETCH(bool, service);
    QFETCH(bool, account);
    QFETCH(bool, signedIn);
    QFETCH(QStringList, memberships);
    QFETCH(QString, userType);
    if (!service)
        m_accounts.reset();
    else {
        m_accounts->hasAccount = account;
        m_accounts->signedIn = signedIn;
        // The marker row skips the assignment, leaving membershipList as the double was built; an
        // empty QStringList instead assigns an empty map. The two cases stay distinct although
        // both expect "login".
        if (memberships != QStringList{"<none>"}) {
            QMap<QString, QString> list;
            // Keys k0, k1 and so on keep the values in row order when the map is walked, so any
            // sorting seen in the result was done by the code under test.
            for (int i = 0; i < memberships.size(); ++i)
                list.insert(QStringLiteral("k%1").arg(i), memberships[i]);
            m_accounts->membershipList = list;
        }
    }
    const QHash<QString, QString> sent = recordOne();
    QCOMPARE(sent.value("_user_type"), userType);
    QCOMPARE(sent.value("source"), QStringLiteral("tab_insert"));
}

void TestUsageEvents::noStatisticsServiceDropsTheEvent()
{
    // A service that is not the application's: whatever reaches it was not dropped.
    KCoreApplication::setDcInfo(nullptr);
    // The switch and the document are set as in the row that does yield identity keys, so a
    // missing file_id below is due to the absent service alone.
    m_config->set("Support", "PDFPostFileId", true);
    m_document->answersCloudFile = true;
    m_document->fileId = "F1";
    QHash<QString, QString> parameters;
    recordUsageEvent(UsageEvent::Add, parameters);
    QVERIFY(m_statistics->events.isEmpty());
    // The caller's set still got the user type, and nothing gathered for the event.
    QCOMPARE(parameters.value("_user_type"), QStringLiteral("nologin"));
    QVERIFY(!parameters.contains("file_id"));
}

void TestUsageEvents::documentIdentity_data()
{
    QTest::addColumn<bool>("supported");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("keys");
    // The keys need both the switch and a document that answers; each of the other rows takes one
    // of the two away.
    QTest::newRow("supported and answered") << true << true << true;
    QTest::newRow("host does not want it") << false << true << false;
    QTest::newRow("document has no identity") << true << false << false;
}

void TestUsageEvents::documentIdentity()
{
    QFETCH(bool, supported);
    QFETCH(bool, answers);
    QFETCH(bool, keys);
    m_config->set("Support", "PDFPostFileId", supported);
    m_document->answersCloudFile = answers;
    m_document->fileId = "F1";
    m_document->cloudId = "C1";
    m_document->integrityValue = "I1";
    const QHash<QString, QString> sent = recordOne();
    // Tests for presence, not value: an unavailable identity must leave the keys out, and an empty
    // entry would fail.
    QCOMPARE(sent.contains("file_id"), keys);
    QCOMPARE(sent.contains("integritycheckvalue"), keys);
    QCOMPARE(sent.contains("cloud_file_id"), keys);
    if (keys) {
        QCOMPARE(sent.value("file_id"), QStringLiteral("F1"));
        QCOMPARE(sent.value("integritycheckvalue"), QStringLiteral("I1"));
        QCOMPARE(sent.value("cloud_file_id"), QStringLiteral("C1"));
    }
}

// The identity keys need the host's own application object.
int main(int argc, char **argv)
{
    KxApplication app(argc, argv);
    TestUsageEvents test;
    // qExec returns the number of failed tests, so the process exits with zero only when all pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usageevents.moc"
