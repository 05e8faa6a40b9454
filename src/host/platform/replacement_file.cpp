// Whole-file replacement over the system's calls. The temporary file is made without a name where the file
// system allows it (so a killed save leaves nothing behind), else under a name that no other save holds; it
// is synced before it takes the target's name, and the directory after, so that the new name never points at
// data still in the page cache.
#include "host/platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

std::string reason(int error) { return std::strerror(error); }

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A save through a symbolic link updates the file the link names, and the link stays.
std::string follow_links(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer - 1);
        if (n <= 0) break;
        const std::string link(buffer, static_cast<size_t>(n));
        path = link[0] == '/' || path.find('/') == std::string::npos ? link : directory_of(path) + "/" + link;
    }
    return path;
}

// A name beside the target that no file has yet; the caller makes it with O_EXCL or linkat, which fail
// rather than take over a name another save made in the meantime.
std::string temporary_name(const std::string& target, unsigned attempt) {
    static unsigned counter = 0;
    return target + "." + std::to_string(::getpid()) + "-" + std::to_string(counter++ + attempt) + ".tmp";
}

constexpr unsigned NAME_ATTEMPTS = 100;

int open_named(const std::string& target, std::string& name) {
    for (unsigned attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        name = temporary_name(target, attempt);
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed temporary file of fd a name beside the target.
bool link_unnamed(int fd, const std::string& target, std::string& name) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (unsigned attempt = 0; attempt < NAME_ATTEMPTS; ++attempt) {
        name = temporary_name(target, attempt);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
        if (errno != EEXIST) break;
    }
    name.clear();
    return false;
}

// The rename is only durable once the directory that holds the names is on the disk too.
void sync_directory(const std::string& path) {
    const int fd = ::open(directory_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool copy_contents(const std::string& from, std::FILE* to, std::string& error) {
    std::FILE* source = std::fopen(from.c_str(), "rb");
    if (!source) {
        if (errno == ENOENT) return true;
        error = reason(errno);
        return false;
    }
    char buffer[16384];
    bool good = true;
    for (size_t n; good && (n = std::fread(buffer, 1, sizeof buffer, source)) > 0;)
        good = std::fwrite(buffer, 1, n, to) == n;
    if (std::ferror(source)) good = false;
    if (!good) error = reason(errno ? errno : EIO);
    std::fclose(source);
    return good;
}

} // namespace

std::FILE* replacement_open(const std::string& path, bool keep_contents, ReplacementTarget& where,
                            std::string& error) {
    where.target = follow_links(path);
    where.temporary.clear();
    int fd = ::open(directory_of(where.target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) fd = open_named(where.target, where.temporary);
    if (fd < 0) {
        error = reason(errno);
        where.temporary.clear();
        return nullptr;
    }
    // The new file keeps the access rights of the one it replaces; the owner and group only as far as the
    // system lets this process give them.
    struct stat old {};
    if (::stat(where.target.c_str(), &old) == 0) {
        ::fchmod(fd, old.st_mode & 07777);
        if (::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)!::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        error = reason(errno);
        ::close(fd);
        if (!where.temporary.empty()) ::unlink(where.temporary.c_str());
        return nullptr;
    }
    if (keep_contents && !copy_contents(where.target, stream, error)) {
        replacement_abandon(stream, where);
        return nullptr;
    }
    return stream;
}

bool replacement_commit(std::FILE* stream, const ReplacementTarget& where, std::string& error) {
    std::string temporary = where.temporary;
    errno = 0;
    bool good = !std::ferror(stream) && std::fflush(stream) == 0;
    if (good && ::fsync(::fileno(stream)) != 0) good = false;
    if (good && temporary.empty() && !link_unnamed(::fileno(stream), where.target, temporary)) good = false;
    if (!good) error = reason(errno ? errno : EIO);
    if (std::fclose(stream) != 0 && good) {
        error = reason(errno);
        good = false;
    }
    if (good && std::rename(temporary.c_str(), where.target.c_str()) != 0) {
        error = reason(errno);
        good = false;
    }
    if (!good) {
        if (!temporary.empty()) ::unlink(temporary.c_str());
        return false;
    }
    sync_directory(where.target);
    return true;
}

void replacement_abandon(std::FILE* stream, const ReplacementTarget& where) {
    if (stream) std::fclose(stream);
    if (!where.temporary.empty()) ::unlink(where.temporary.c_str());
}
