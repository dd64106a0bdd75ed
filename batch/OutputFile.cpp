// Outputs of the batch tool: buffered writes that keep their errno, temporary files renamed
// into place.
#include "batch/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace orbitscope {

DescriptorBuffer::DescriptorBuffer() {
    setp(buffer_, buffer_ + sizeof buffer_);
}

DescriptorBuffer::int_type DescriptorBuffer::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int DescriptorBuffer::sync() {
    return Drain() ? 0 : -1;
}

std::streamsize DescriptorBuffer::xsputn(const char* text, std::streamsize count) {
    // Large blocks, as the CSV writer hands them, go out without a copy.
    if (count >= static_cast<std::streamsize>(sizeof buffer_)) {
        return Drain() && WriteAll(text, static_cast<std::size_t>(count)) ? count : 0;
    }
    return std::streambuf::xsputn(text, count);
}

bool DescriptorBuffer::Drain() {
    const bool written = WriteAll(pbase(), static_cast<std::size_t>(pptr() - pbase()));
    setp(buffer_, buffer_ + sizeof buffer_);
    return written;
}

bool DescriptorBuffer::WriteAll(const char* text, std::size_t count) {
    while (error_ == 0 && count > 0) {
        const ssize_t written = ::write(fd_, text, count);
        if (written < 0) {
            if (errno != EINTR) error_ = errno;
            continue;
        }
        text += written;
        count -= static_cast<std::size_t>(written);
    }
    return error_ == 0;
}

namespace {

std::string Quoted(const std::string& path) {
    return "«" + path + "»";
}

// The standard stream, open for writing, on the file `status` describes; -1 when none is.
int StandardStreamOn(const struct stat& status) {
    for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        struct stat open {};
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || ::fstat(fd, &open) != 0) continue;
        if (open.st_dev == status.st_dev && open.st_ino == status.st_ino) return fd;
    }
    return -1;
}

// The permissions a new file gets from the shell's `>`, or those of the file it replaces.
mode_t ModeFor(const struct stat* existing) {
    if (existing != nullptr) return existing->st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile(const std::optional<std::string>& path) : stream_(&buffer_) {
    if (!path) {
        name_ = "в стандартный вывод";
        fd_ = STDOUT_FILENO;
        buffer_.Attach(fd_);
        return;
    }
    name_ = Quoted(*path);
    struct stat status {};
    const bool exists = ::stat(path->c_str(), &status) == 0;
    if (exists && S_ISDIR(status.st_mode)) Fail(EISDIR);
    // A file a standard stream writes would lose what the stream writes if it were replaced:
    // it is written through the stream, after what the stream has written.
    if (const int standard = exists ? StandardStreamOn(status) : -1; standard >= 0) {
        Own(::fcntl(standard, F_DUPFD_CLOEXEC, 0));
        return;
    }
    if (exists && !S_ISREG(status.st_mode)) {
        // A device or a pipe cannot be replaced: it is written in place.
        Own(::open(path->c_str(), O_WRONLY | O_CLOEXEC));
        return;
    }
    if (exists && ::access(path->c_str(), W_OK) != 0) Fail(errno);
    // A link is followed, so that the file it names is the one replaced.
    std::error_code ignored;
    path_ = exists ? std::filesystem::canonical(*path, ignored).string() : *path;
    if (path_.empty()) path_ = *path;
    std::vector<char> pattern(path_.begin(), path_.end());
    for (const char c : std::string_view(".XXXXXX")) pattern.push_back(c);
    pattern.push_back('\0');
    Own(::mkostemp(pattern.data(), O_CLOEXEC));
    if (::fchmod(fd_, ModeFor(exists ? &status : nullptr)) != 0) {
        const int error = errno;
        ::close(fd_);
        ::unlink(pattern.data());
        Fail(error);
    }
    temporary_ = pattern.data();
}

void OutputFile::Own(int fd) {
    if (fd < 0) Fail(errno);
    fd_ = fd;
    ownFd_ = true;
    buffer_.Attach(fd_);
}

OutputFile::~OutputFile() {
    if (ownFd_) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputFile::Flush() {
    stream_.flush();
    if (buffer_.Error() != 0) Fail(buffer_.Error());
}

void OutputFile::Commit() {
    Flush();
    if (temporary_.empty()) return;
    const int closed = ::close(fd_);
    ownFd_ = false;
    if (closed != 0) Fail(errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) Fail(errno);
    temporary_.clear();
}

void OutputFile::Fail(int error) {
    // The old file under the chosen name stays; the temporary one is removed with this output.
    throw OutputError("не удалось записать " + name_ + ": " + std::strerror(error));
}

}  // namespace orbitscope
