// SPDX-License-Identifier: GPL-3.0-or-later
// Preloaded into a program under test (LD_PRELOAD), it stops the program (SIGSTOP) once, at
// a moment the test names, so that the test changes a file then and lets the run go on
// (SIGCONT), knowing for certain where it stood:
//   PDFBG_STOP_AT_FIRST_READ=FILE      before the first positioned read (pread) of FILE, as
//                                      the PDF core reads a document it does not hold in memory;
//   PDFBG_STOP_AT_FIRST_WRITE_IN=DIR   before the first write into an unnamed file made in
//                                      DIR (O_TMPFILE), as a new version is written.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kMaxWatched = 64;
// The descriptors open on the file, each stored plus one: 0 is a free slot.
std::atomic<int> g_watched[kMaxWatched];
std::atomic<bool> g_stopped{false};

template <class Function>
Function next(const char *symbol)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, symbol));
}

bool named(const char *variable, const char *path)
{
    const char *wanted = std::getenv(variable);
    return path && wanted && std::strcmp(path, wanted) == 0;
}

// Reads watch the file itself, writes an unnamed file in the folder.
void watchIfWanted(const char *path, int flags, int fd)
{
    const bool unnamed = (flags & O_TMPFILE) == O_TMPFILE;
    if (fd < 0 || !(unnamed ? named("PDFBG_STOP_AT_FIRST_WRITE_IN", path) : named("PDFBG_STOP_AT_FIRST_READ", path)))
        return;
    for (std::atomic<int> &slot : g_watched) {
        int empty = 0;
        if (slot.compare_exchange_strong(empty, fd + 1))
            return;
    }
}

void forget(int fd)
{
    for (std::atomic<int> &slot : g_watched) {
        int watched = fd + 1;
        slot.compare_exchange_strong(watched, 0);
    }
}

void stopBeforeFirstUse(int fd)
{
    if (g_stopped.load())
        return;
    for (std::atomic<int> &slot : g_watched) {
        if (slot.load() == fd + 1 && !g_stopped.exchange(true)) {
            std::raise(SIGSTOP);
            return;
        }
    }
}

mode_t modeOf(int flags, va_list arguments)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(arguments, int)) : 0;
}

} // namespace

extern "C" int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(const char *, int, ...)>("open");
    const int fd = real(path, flags, mode);
    watchIfWanted(path, flags, fd);
    return fd;
}

extern "C" int open64(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    static const auto real = next<int (*)(const char *, int, ...)>("open64");
    const int fd = real(path, flags, mode);
    watchIfWanted(path, flags, fd);
    return fd;
}

// A descriptor closed may come back for another file.
extern "C" int close(int fd)
{
    forget(fd);
    static const auto real = next<int (*)(int)>("close");
    return real(fd);
}

extern "C" ssize_t write(int fd, const void *buffer, size_t count)
{
    stopBeforeFirstUse(fd);
    static const auto real = next<ssize_t (*)(int, const void *, size_t)>("write");
    return real(fd, buffer, count);
}

extern "C" ssize_t pread(int fd, void *buffer, size_t count, off_t offset)
{
    stopBeforeFirstUse(fd);
    static const auto real = next<ssize_t (*)(int, void *, size_t, off_t)>("pread");
    return real(fd, buffer, count, offset);
}

extern "C" ssize_t pread64(int fd, void *buffer, size_t count, off64_t offset)
{
    stopBeforeFirstUse(fd);
    static const auto real = next<ssize_t (*)(int, void *, size_t, off64_t)>("pread64");
    return real(fd, buffer, count, offset);
}
