/*
 * Opens a file early, leaves its old content alone until begin, and reports a write error at
 * close. What open notes in created_, regular_, device_ and inode_ decides later whether the file
 * may be emptied or unlinked. failure_ keeps the first errno, so a later error cannot hide the
 * cause.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

OutputFile::~OutputFile() {
    if (file_) std::fclose(file_);
}

bool OutputFile::open(const std::string& path, std::string& error) {
    path_ = path;
    // O_EXCL makes success mean that this call created the file; an existing one is opened again
    // without O_TRUNC, so its content stays.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    created_ = fd >= 0;
    if (fd < 0 && errno == EEXIST) fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0 || !(file_ = fdopen(fd, "w"))) {
        // The message is built before close and unlink, which may change errno.
        error = "cannot write " + path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        if (created_) unlink(path.c_str());
        created_ = false;
        return false;
    }
    regular_ = S_ISREG(status.st_mode);
    device_ = status.st_dev;
    inode_ = status.st_ino;
    return true;
}

std::FILE* OutputFile::begin() {
    if (file_ && regular_ && !created_ && ftruncate(fileno(file_), 0) != 0 && failure_ == 0)
        failure_ = errno;
    return file_;
}

void OutputFile::discard() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
    struct stat status {};
    // A file put at the path in the meantime differs in device or inode and stays.
    if (created_ && regular_ && lstat(path_.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        status.st_dev == device_ && status.st_ino == inode_)
        unlink(path_.c_str());
}

void OutputFile::checkWrite() {
    if (file_ && failure_ == 0 && std::ferror(file_) != 0) failure_ = errno != 0 ? errno : EIO;
}

bool OutputFile::close(std::string& error) {
    if (!file_) return true;
    errno = 0;
    if (std::fflush(file_) != 0 && failure_ == 0) failure_ = errno;
    checkWrite();
    if (std::fclose(file_) != 0 && failure_ == 0) failure_ = errno;
    file_ = nullptr;
    if (failure_ == 0) return true;
    error = "writing " + path_ + " failed: " + std::strerror(failure_);
    return false;
}
