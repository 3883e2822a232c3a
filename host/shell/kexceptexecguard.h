// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "iexceptexecguard.h"

#include "base/kunknownimpl.h"

#include <QStringList>

// The host's execution guard: a per-thread stack of what is running, which the
// program's terminate handler prints before the process goes.
class KExceptExecGuard : public KUnknownImpl<IExceptExecGuard>
{
public:
    void enter(const QString &code, const QString &name) override;
    void leave() override;

    // "code name" of every stretch entered and not yet left on this thread, outermost first.
    static QStringList running();

private:
    int m_entered = 0;
};
