// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// poppler's Qt binding for the Qt the tree is built with: the two have the same API
// under different header names, except that the Qt 6 one hands out what it makes as
// std::unique_ptr where the Qt 5 one gives a raw pointer to own.
#include <QtGlobal>

#include <memory>

#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
#include <poppler-qt6.h>
#else
#include <poppler-qt5.h>
#endif

// What poppler made, owned: `popplerOwned(Poppler::Document::load(...))` in either binding.
template <typename T>
std::unique_ptr<T> popplerOwned(T *made)
{
    return std::unique_ptr<T>(made);
}

template <typename T>
std::unique_ptr<T> popplerOwned(std::unique_ptr<T> made)
{
    return made;
}
