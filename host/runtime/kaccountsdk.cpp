// SPDX-License-Identifier: GPL-3.0-or-later
#include "kaccountsdk.h"

#include "kcmc.h"

#include <QStringList>

namespace {

// Answers account requests from the host configuration: getAccount() reads the settings and wraps
// them in an account object that the service owns.
class ConfiguredAccount : public KAccount
{
public:
    ConfiguredAccount(bool signedIn, const QStringList &memberships) : m_signedIn(signedIn)
    {
        // The keys are list positions as text, so equal memberships stay separate entries; the map
        // sorts them as text, "10" before "2".
        for (int i = 0; i < memberships.size(); ++i)
            m_memberships.insert(QString::number(i), memberships[i]);
    }
    bool isLogined() const override { return m_signedIn; }
    const QMap<QString, QString> *memberships() const override { return &m_memberships; }

private:
    bool m_signedIn;
    QMap<QString, QString> m_memberships;
};

} // namespace

KAccountSDK::~KAccountSDK() = default;

KAccount *KAccountSDK::getAccount(const QString &name)
{
    if (!name.isEmpty())
        return nullptr;
    const QVariant configured = kcmc::value(QStringLiteral("Account"), QStringLiteral("SignedIn"));
    // No SignedIn entry means no account at all, whereas a false one gives an account that is not
    // logged in.
    if (!configured.isValid())
        return nullptr;
    const QStringList memberships =
        kcmc::value(QStringLiteral("Account"), QStringLiteral("Memberships")).toStringList();
    // This destroys the account handed out before.
    m_current = std::make_unique<ConfiguredAccount>(configured.toBool(), memberships);
    return m_current.get();
}
