#include "platform/posix/tty_output.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// Waits until a non-blocking terminal accepts output again.
void wait_until_writable(int fd) {
    pollfd request{fd, POLLOUT, 0};
    while (poll(&request, 1, -1) < 0 && errno == EINTR) {
    }
}

}  // namespace

void TtyOutput::append(std::string_view bytes) {
    if (failed_) return;
    buffer_.append(bytes);
    if (buffer_.size() >= flush_threshold) flush();
}

void TtyOutput::flush() {
    std::size_t written = 0;
    while (!failed_ && written < buffer_.size()) {
        const ssize_t count = write(fd_, buffer_.data() + written, buffer_.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
        } else if (count < 0 && errno == EINTR) {
            continue;
        } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            wait_until_writable(fd_);
        } else {
            failed_ = true;  // the terminal has gone (EIO) or cannot be written
        }
    }
    buffer_.clear();
}

}  // namespace platform
