// Where one output of the batch tool goes: standard output, a device, a pipe or a file already
// open as a standard stream written in place, or a file written under a temporary name beside
// it and renamed over it once complete, so that a failed write never leaves half a file under
// the chosen name, and the old file stays as it was.
#pragma once

#include <optional>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>

namespace orbitscope {

// A failed open or write; the message names the output and gives the system's reason.
class OutputError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A buffer over a file descriptor that keeps the reason of its first failed write.
class DescriptorBuffer : public std::streambuf {
  public:
    DescriptorBuffer();
    void Attach(int fd) { fd_ = fd; }
    int Error() const { return error_; }  // an errno value, 0 while every write succeeded

  protected:
    int_type overflow(int_type c) override;
    int sync() override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;

  private:
    bool Drain();
    bool WriteAll(const char* text, std::size_t count);

    int fd_ = -1;
    int error_ = 0;
    char buffer_[1 << 16];
};

class OutputFile {
  public:
    // Standard output when `path` is absent. A path that names the file a standard stream has
    // open for writing (/dev/stdout, or the file standard output goes to) is written through
    // that stream. Raises OutputError when the file cannot be created or replaced.
    explicit OutputFile(const std::optional<std::string>& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::ostream& Stream() { return stream_; }
    // Writes out what is buffered; raises OutputError if anything written so far failed.
    void Flush();
    // Flushes and puts a file in place of the chosen name. Raises OutputError on a failure,
    // which leaves the chosen name's old file untouched; the temporary file goes with this.
    void Commit();

  private:
    // Writes to `fd`, closed here; raises OutputError with errno's reason when it is -1.
    void Own(int fd);
    [[noreturn]] void Fail(int error);

    std::string name_;       // as the messages show it
    std::string path_;       // the chosen name; empty for standard output
    std::string temporary_;  // empty when written in place
    int fd_ = -1;
    bool ownFd_ = false;  // closed here: standard output is left open
    DescriptorBuffer buffer_;
    std::ostream stream_;
};

}  // namespace orbitscope
