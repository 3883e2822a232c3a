// SPDX-License-Identifier: GPL-3.0-or-later
#include "pdfcore/picturepixels.h"

#include <QDebug>

#include <dlfcn.h>

#include <string>

namespace {

std::string lastError()
{
    const char *error = dlerror();
    return error ? error : "unknown error";
}

// The folder this library (the core) was loaded from, with its final slash.
std::string coreFolder()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void *>(&PicturePixels::instance), &info) || !info.dli_fname)
        return std::string();
    const std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// By its name first, which the core's RUNPATH resolves as it resolves the core's other
// libraries (and which finds the library a program linked itself); else beside the core.
void *openLibrary(std::string *error)
{
    if (void *library = dlopen(PicturePixels::kFileName, RTLD_NOW | RTLD_LOCAL))
        return library;
    *error = lastError();
    const std::string folder = coreFolder();
    if (folder.empty())
        return nullptr;
    if (void *library = dlopen((folder + PicturePixels::kFileName).c_str(), RTLD_NOW | RTLD_LOCAL))
        return library;
    *error += "; ";
    *error += lastError();
    return nullptr;
}

const PicturePixels *load()
{
    std::string error;
    // Never closed: the pixels it made may live until the process ends.
    void *library = openLibrary(&error);
    if (library) {
        const auto entry = reinterpret_cast<PicturePixels::Entry>(dlsym(library, PicturePixels::kEntryName));
        if (entry)
            return entry();
        error = lastError();
    }
    qWarning().noquote() << "the picture decoder cannot be loaded:" << QString::fromStdString(error);
    return nullptr;
}

} // namespace

const PicturePixels *PicturePixels::instance()
{
    static const PicturePixels *const pixels = load();
    return pixels;
}
