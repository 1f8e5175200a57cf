// A preload that goes before umockdev's (LD_PRELOAD=THIS:libumockdev-preload.so.0)
// for udev's and libinput's programs, mending two things of umockdev 0.17:
//  - it fakes stat() of an emulated node's path but answers fstat() of its
//    descriptor with the pty behind it (136:N), and libinput checks the
//    node it opened with fstat(). Here fstat() of a descriptor on a pty
//    that the testbed maps to a device (its /dev/.ptymap entry,
//    "MAJOR:MINOR") answers that device's numbers.
//  - it takes a directory of the testbed's /dev that holds attached nodes
//    (/dev/input, with /dev/input/eventM) for an attached node itself when
//    it is opened, fails to reach its socket and ends the program; udev
//    opens /dev/input to make a link there. Here such a directory is opened
//    in the testbed straight away.
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The link's text, or false; straight through the kernel, past any wrapper.
bool readLink(const char* path, char* text, std::size_t room) {
    const long length = syscall(SYS_readlink, path, text, room - 1);
    if (length <= 0) return false;
    text[length] = '\0';
    return true;
}

// The device numbers the testbed gives the pty that `fd` is open on.
bool emulatedNumbers(int fd, dev_t& numbers) {
    const char* root = std::getenv("UMOCKDEV_DIR");
    if (root == nullptr) return false;
    char fdPath[64];
    std::snprintf(fdPath, sizeof fdPath, "/proc/self/fd/%d", fd);
    char target[256];
    if (!readLink(fdPath, target, sizeof target) || std::strncmp(target, "/dev/pts/", 9) != 0)
        return false;
    for (char* c = target; *c != '\0'; ++c)
        if (*c == '/') *c = '_';
    char mapPath[4096];
    std::snprintf(mapPath, sizeof mapPath, "%s/dev/.ptymap/%s", root, target);
    char text[64];
    unsigned major = 0;
    unsigned minor = 0;
    if (!readLink(mapPath, text, sizeof text) || std::sscanf(text, "%u:%u", &major, &minor) != 2)
        return false;
    numbers = makedev(major, minor);
    return true;
}

template <typename Stat>
int adjusted(const char* name, int fd, Stat* st) {
    using Real = int (*)(int, Stat*);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, name));
    if (real == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    const int result = real(fd, st);
    if (result != 0 || !S_ISCHR(st->st_mode)) return result;
    const int saved = errno;
    dev_t numbers = 0;
    if (emulatedNumbers(fd, numbers)) st->st_rdev = numbers;
    errno = saved;
    return result;
}

// The testbed's own path of `path` when it names a directory of the
// testbed's /dev with attached nodes below it; null otherwise.
const char* attachedDirectory(const char* path) {
    thread_local char trapped[PATH_MAX];
    const char* root = std::getenv("UMOCKDEV_DIR");
    if (root == nullptr || path == nullptr || std::strncmp(path, "/dev/", 5) != 0) return nullptr;
    struct stat info {};
    std::snprintf(trapped, sizeof trapped, "%s/ioctl%s", root, path);
    if (syscall(SYS_newfstatat, AT_FDCWD, trapped, &info, 0) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    std::snprintf(trapped, sizeof trapped, "%s%s", root, path);
    if (syscall(SYS_newfstatat, AT_FDCWD, trapped, &info, 0) != 0 || !S_ISDIR(info.st_mode))
        return nullptr;
    return trapped;
}

using OpenAt = int (*)(int, const char*, int, ...);

int openPath(const char* name, int dirfd, const char* path, int flags, mode_t mode) {
    if (const char* directory = attachedDirectory(path))
        return static_cast<int>(syscall(SYS_openat, AT_FDCWD, directory, flags, mode));
    if (dirfd == AT_FDCWD && std::strcmp(name, "openat") != 0 &&
        std::strcmp(name, "openat64") != 0) {
        using Open = int (*)(const char*, int, ...);
        static Open open = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open"));
        static Open open64 = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "open64"));
        const Open real = std::strcmp(name, "open") == 0 ? open : open64;
        if (real == nullptr) {
            errno = ENOSYS;
            return -1;
        }
        return real(path, flags, mode);
    }
    static OpenAt openat = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
    static OpenAt openat64 = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat64"));
    const OpenAt real = std::strcmp(name, "openat") == 0 ? openat : openat64;
    if (real == nullptr) {
        errno = ENOSYS;
        return -1;
    }
    return real(dirfd, path, flags, mode);
}

mode_t modeOf(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
               ? static_cast<mode_t>(va_arg(arguments, int))
               : 0;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openPath("open", AT_FDCWD, path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openPath("open64", AT_FDCWD, path, flags, mode);
}

__attribute__((visibility("default"))) int openat(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openPath("openat", dirfd, path, flags, mode);
}

__attribute__((visibility("default"))) int openat64(int dirfd, const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = modeOf(flags, arguments);
    va_end(arguments);
    return openPath("openat64", dirfd, path, flags, mode);
}

__attribute__((visibility("default"))) int fstat(int fd, struct stat* st) {
    return adjusted("fstat", fd, st);
}

__attribute__((visibility("default"))) int fstat64(int fd, struct stat64* st) {
    return adjusted("fstat64", fd, st);
}

}  // extern "C"
