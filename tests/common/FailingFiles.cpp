// Preloaded into a program (LD_PRELOAD), this library makes one kind of file-system call fail for
// the files of one folder, as a full disk, a folder that cannot be written or a failing rename
// would: the program's own code runs unchanged and meets the error where the system gives it.
//
//   QUORIN_FAIL_FILES=CALL:ERROR:FOLDER
//
// CALL is "create" (opening a new file there, a temporary one included), "write" (writing into a
// file there) or "rename" (renaming a file into the folder); ERROR an errno name (ENOSPC, EACCES,
// EROFS, EIO, EXDEV). Lock files ("*.lock") are left alone, so that a command can still hold its
// document. Everything else passes through.

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

struct Fault {
    std::string call;
    int error = 0;
    std::string folder;
};

int errorByName(const std::string& name)
{
    static const struct {
        const char* name;
        int value;
    } names[] = {{"ENOSPC", ENOSPC}, {"EACCES", EACCES}, {"EROFS", EROFS}, {"EIO", EIO}, {"EXDEV", EXDEV}, {"EDQUOT", EDQUOT}};
    for (const auto& n : names)
        if (name == n.name) return n.value;
    return 0;
}

const Fault& fault()
{
    static const Fault f = [] {
        Fault parsed;
        const char* text = std::getenv("QUORIN_FAIL_FILES");
        if (!text) return parsed;
        const std::string all(text);
        const size_t first = all.find(':');
        const size_t second = first == std::string::npos ? std::string::npos : all.find(':', first + 1);
        if (second == std::string::npos) return parsed;
        parsed.call = all.substr(0, first);
        parsed.error = errorByName(all.substr(first + 1, second - first - 1));
        parsed.folder = all.substr(second + 1);
        while (parsed.folder.size() > 1 && parsed.folder.back() == '/') parsed.folder.pop_back();
        return parsed;
    }();
    return f;
}

bool endsWith(const std::string& text, const char* tail)
{
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

std::string absolute(const char* path)
{
    if (!path) return {};
    if (path[0] == '/') return path;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return path;
    return std::string(cwd) + '/' + path;
}

// A file of the folder that is no lock file.
bool inFolder(const std::string& path, const std::string& folder)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos || path.compare(0, slash, folder) != 0 || slash != folder.size()) return false;
    return !endsWith(path, ".lock");
}

bool fails(const char* call, const std::string& path)
{
    const Fault& f = fault();
    return f.error != 0 && f.call == call && inFolder(path, f.folder);
}

// Opening a new file in the folder: a named one, or an unnamed temporary one (O_TMPFILE names the
// folder itself).
bool failsCreate(const char* path, int flags)
{
    const Fault& f = fault();
    if (f.error == 0 || f.call != "create") return false;
    const std::string full = absolute(path);
    if ((flags & O_TMPFILE) == O_TMPFILE) return full == f.folder;
    // A folder that takes no new file still lets a file that is there be opened.
    return (flags & O_CREAT) != 0 && inFolder(full, f.folder) && access(full.c_str(), F_OK) != 0;
}

// The file behind a descriptor; an unnamed temporary file reads "FOLDER/#N (deleted)".
bool failsWrite(int fd)
{
    const Fault& f = fault();
    if (f.error == 0 || f.call != "write") return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0) return false;
    std::string path(target, size_t(n));
    if (endsWith(path, " (deleted)")) path.resize(path.size() - std::strlen(" (deleted)"));
    return inFolder(path, f.folder);
}

template <class Fn> Fn next(const char* name) { return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name)); }

mode_t modeOf(int flags, va_list args) { return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0; }

// The open calls with their mode read: a creation the fault names fails, any other goes on.
int openVia(const char* symbol, const char* path, int flags, mode_t mode)
{
    if (failsCreate(path, flags)) {
        errno = fault().error;
        return -1;
    }
    return next<int (*)(const char*, int, ...)>(symbol)(path, flags, mode);
}

int openatVia(const char* symbol, int dirfd, const char* path, int flags, mode_t mode)
{
    if ((dirfd == AT_FDCWD || path[0] == '/') && failsCreate(path, flags)) {
        errno = fault().error;
        return -1;
    }
    return next<int (*)(int, const char*, int, ...)>(symbol)(dirfd, path, flags, mode);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int open(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openVia("open", path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openVia("open64", path, flags, mode);
}

__attribute__((visibility("default"))) int openat(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openatVia("openat", dirfd, path, flags, mode);
}

__attribute__((visibility("default"))) int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = modeOf(flags, args);
    va_end(args);
    return openatVia("openat64", dirfd, path, flags, mode);
}

__attribute__((visibility("default"))) ssize_t write(int fd, const void* data, size_t size)
{
    if (size > 0 && failsWrite(fd)) {
        errno = fault().error;
        return -1;
    }
    return next<ssize_t (*)(int, const void*, size_t)>("write")(fd, data, size);
}

__attribute__((visibility("default"))) ssize_t writev(int fd, const struct iovec* parts, int count)
{
    if (count > 0 && failsWrite(fd)) {
        errno = fault().error;
        return -1;
    }
    return next<ssize_t (*)(int, const struct iovec*, int)>("writev")(fd, parts, count);
}

__attribute__((visibility("default"))) int rename(const char* from, const char* to)
{
    if (fails("rename", absolute(to))) {
        errno = fault().error;
        return -1;
    }
    return next<int (*)(const char*, const char*)>("rename")(from, to);
}

__attribute__((visibility("default"))) int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    if ((toDir == AT_FDCWD || (to && to[0] == '/')) && fails("rename", absolute(to))) {
        errno = fault().error;
        return -1;
    }
    return next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

__attribute__((visibility("default"))) int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    if ((toDir == AT_FDCWD || (to && to[0] == '/')) && fails("rename", absolute(to))) {
        errno = fault().error;
        return -1;
    }
    return next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDir, from, toDir, to, flags);
}

} // extern "C"
