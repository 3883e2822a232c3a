// SPDX-License-Identifier: GPL-3.0-or-later
#include "kexceptexecguard.h"

namespace {
// Shared by all guards of the thread, while m_entered counts the entries of one guard.
thread_local QStringList t_running;
}

IExceptExecGuard *_norv_GetExceptExecGuard()
{
    return new KExceptExecGuard;
}

void KExceptExecGuard::enter(const QString &code, const QString &name)
{
    t_running.append(code + QLatin1Char(' ') + name);
    ++m_entered;
}

void KExceptExecGuard::leave()
{
    // An unmatched call does nothing, so a guard removes at most as many entries as it added.
    if (m_entered == 0 || t_running.isEmpty())
        return;
    t_running.removeLast();
    --m_entered;
}

QStringList KExceptExecGuard::running()
{
    return t_running;
}
