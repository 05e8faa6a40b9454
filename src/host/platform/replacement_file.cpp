// Whole-file replacement over the system's calls: an exclusive temporary name per target, fsync before the
// rename and of the directory after it, so that the new name never points at data still in the page cache.
#include "host/platform/replacement_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::string reason(int error) { return std::strerror(error); }

std::string directory_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

std::string replacement_name(const std::string& target) { return target + ".tmp"; }

std::FILE* replacement_open(const std::string& target, bool keep_contents, std::string& error) {
    const std::string temporary = replacement_name(target);
    // A temporary file left by a killed run is truncated and reused; a link in its place is not followed.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = reason(errno);
        return nullptr;
    }
    std::FILE* stream = ::fdopen(fd, "wb");
    if (!stream) {
        error = reason(errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return nullptr;
    }
    if (keep_contents && !copy_contents(target, stream, error)) {
        replacement_abandon(stream, target);
        return nullptr;
    }
    return stream;
}

bool replacement_commit(std::FILE* stream, const std::string& target, std::string& error) {
    const std::string temporary = replacement_name(target);
    errno = 0;
    bool good = !std::ferror(stream) && std::fflush(stream) == 0;
    if (good && ::fsync(::fileno(stream)) != 0) good = false;
    if (!good) error = reason(errno ? errno : EIO);
    if (std::fclose(stream) != 0 && good) {
        error = reason(errno);
        good = false;
    }
    if (good && std::rename(temporary.c_str(), target.c_str()) != 0) {
        error = reason(errno);
        good = false;
    }
    if (!good) {
        ::unlink(temporary.c_str());
        return false;
    }
    sync_directory(target);
    return true;
}

void replacement_abandon(std::FILE* stream, const std::string& target) {
    if (stream) std::fclose(stream);
    ::unlink(replacement_name(target).c_str());
}
