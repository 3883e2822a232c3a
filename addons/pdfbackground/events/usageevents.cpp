// SPDX-License-Identifier: GPL-3.0-or-later
#include "usageevents.h"

#include "hostaccess/pdfcoreaccess.h"

#include "base/comptr.h"
#include "interfaces/ikapplication.h"
#include "interfaces/ipdfcloudfile.h"
#include "interfaces/ipdfcoreservice.h"
#include "interfaces/ipdfdocument.h"
#include "runtime/kaccountsdk.h"
#include "runtime/kcmc.h"
#include "runtime/kcoreapplication.h"
#include "runtime/kdcinfoc.h"
#include "shell/kxapplication.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// "nologin", "login", or the user's memberships sorted and joined by "|".
QString currentUserType()
{
    QString type = QStringLiteral("nologin");
    // The application object is checked first, so an event recorded without one still gets
    // "nologin" and no SDK call is made.
    KAccountSDK *accounts = QCoreApplication::instance() ? KCoreApplication::getAccountSDK() : nullptr;
    KAccount *account = accounts ? accounts->getAccount(QString()) : nullptr;
    if (!account)
        return type;
    if (account->isLogined())
        type = QStringLiteral("login");
    // A non-empty membership list replaces the word chosen so far; a null or empty one leaves
    // "nologin" or "login" standing.
    const QMap<QString, QString> *memberships = account->memberships();
    if (!memberships)
        return type;
    QStringList names = memberships->values();
    // values() comes in the order of the map's keys, so sorting by value gives the same set of
    // memberships the same text: "b" and "a" become "a|b".
    std::sort(names.begin(), names.end());
    if (!names.isEmpty())
        type = names.join(QLatin1Char('|'));
    return type;
}

// The active document's identity, when the host wants it in events and the document has one.
void addDocumentIdentity(QHash<QString, QString> &parameters)
{
    // qobject_cast gives null for a null application object too, so this one test also covers
    // running without one.
    if (!kcmc::support("PDFPostFileId") || !qobject_cast<KxApplication *>(QCoreApplication::instance()))
        return;
    ComPtr<IPdfCloudFile> cloudFile = ComPtr<IPdfCloudFile>::query(PdfCoreAccess::activeDocument());
    if (!cloudFile)
        return;
    parameters.insert(QStringLiteral("file_id"), cloudFile->fileId());
    CloudFileEntry entry;
    cloudFile->cloudFileEntry(&entry);
    QString integrity;
    cloudFile->integrityCheckValue(&integrity);
    parameters.insert(QStringLiteral("integritycheckvalue"), integrity);
    parameters.insert(QStringLiteral("cloud_file_id"), entry.cloudId);
}

} // namespace

void recordUsageEvent(const QString &name, QHash<QString, QString> &parameters)
{
    // Inserted ahead of the checks below, so the caller's hash gains this key even when the event
    // is dropped; a value already there is replaced.
    parameters.insert(QStringLiteral("_user_type"), currentUserType());
    if (!QCoreApplication::instance())
        return;
    KDcInfoC *statistics = KCoreApplication::getDcInfo();
    if (!statistics)
        return;
    // Left until the statistics service is known to exist, so a dropped event never queries the
    // document.
    addDocumentIdentity(parameters);
    statistics->postGeneralEvent(name, parameters, 0, 0, 1, true);
}
