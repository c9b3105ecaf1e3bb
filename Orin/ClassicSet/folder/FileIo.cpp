#include "Orin/ClassicSet/folder/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace orin::classic::fileio {

namespace fs = std::filesystem;

std::string errorText(const std::error_code& ec)
{
    switch (ec.value()) {
    case ENAMETOOLONG:
    case EINVAL: return "Bad file name.";
    case EEXIST:
    case ENOTEMPTY: return "File or folder already exists.";
    case EACCES:
    case EPERM:
    case EROFS:
        return "Permission denied. Make sure no files in the set are marked as Read-Only or are open in "
               "another application.";
    case ENOENT:
    case ENOTDIR: return "Path not found";
    case ENOSPC:
    case EDQUOT: return "Insufficient disk space.";
    default: return "Unknown error during save. (" + ec.message() + ")";
    }
}

namespace {
std::error_code lastError() { return {errno, std::generic_category()}; }

Status failure(std::string_view what, const fs::path& path, const std::error_code& ec)
{
    return Status::failure(std::string(what) + " " + path.string() + ": " + errorText(ec));
}

Status writeAll(int fd, std::string_view bytes, const fs::path& path)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return failure("Unable to write", path, lastError());
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return Status::success();
}

Status writeTo(const fs::path& path, std::string_view bytes, int flags)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | flags, 0644);
    if (fd < 0) return failure("Unable to write", path, lastError());
    Status st = writeAll(fd, bytes, path);
    if (::close(fd) != 0 && st) st = failure("Unable to write", path, lastError());
    return st;
}
}  // namespace

Status readFile(const fs::path& path, std::string& bytes)
{
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failure("Unable to read", path, lastError());
    char buffer[65536];
    Status st;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            st = failure("Unable to read", path, lastError());
            break;
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return st;
}

Status writeFile(const fs::path& path, std::string_view bytes) { return writeTo(path, bytes, O_TRUNC); }

Status replaceFile(const fs::path& path, std::string_view bytes)
{
    std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return failure("Unable to write", path, lastError());
    Status st = writeAll(fd, bytes, temp);
    if (st && ::fsync(fd) != 0) st = failure("Unable to write", temp, lastError());
    if (::close(fd) != 0 && st) st = failure("Unable to write", temp, lastError());
    std::error_code ec;
    if (st) fs::permissions(temp, fs::perms(0644), ec);
    if (st && std::rename(temp.c_str(), path.c_str()) != 0) st = failure("Unable to replace", path, lastError());
    if (!st) ::unlink(temp.c_str());
    return st;
}

std::vector<std::string> splitLines(std::string_view bytes)
{
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const auto lf = bytes.find('\n');
        std::string_view line = bytes.substr(0, lf);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        if (lf == std::string_view::npos) break;
        bytes.remove_prefix(lf + 1);
    }
    return lines;
}

bool readFirstLine(const fs::path& path, std::string& line)
{
    std::string bytes;
    if (!readFile(path, bytes)) return false;
    const auto lines = splitLines(bytes);
    if (lines.empty()) return false;
    line = lines.front();
    return true;
}

}  // namespace orin::classic::fileio
