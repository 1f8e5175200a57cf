// A preload that goes before umockdev's (LD_PRELOAD=THIS:libumockdev-preload.so.0)
// for programs that check an opened device node with fstat(), as libinput
// does: umockdev 0.17 fakes stat() of an emulated node's path but answers
// fstat() of its descriptor with the pty behind it (136:N). Here fstat() of
// a descriptor on a pty that the testbed maps to a device (its
// /dev/.ptymap entry, "MAJOR:MINOR") answers that device's numbers.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int fstat(int fd, struct stat* st) {
    return adjusted("fstat", fd, st);
}

__attribute__((visibility("default"))) int fstat64(int fd, struct stat64* st) {
    return adjusted("fstat64", fd, st);
}

}  // extern "C"
