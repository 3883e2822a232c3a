#include "usageevents.h"

#include "runtime/kcoreapplication.h"
#include "runtime/kdcinfoc.h"

#include <QCoreApplication>

namespace {

// The host has no account service yet, so every user counts as signed out.
QString currentUserType()
{
    return QStringLiteral("nologin");
}

} // namespace

void recordUsageEvent(const QString &name, QHash<QString, QString> &parameters)
{
    parameters.insert(QStringLiteral("_user_type"), currentUserType());
    if (!QCoreApplication::instance())
        return;
    KDcInfoC *statistics = KCoreApplication::getDcInfo();
    if (!statistics)
        return;
    statistics->postGeneralEvent(name, parameters, 0, 0, 1, true);
}
