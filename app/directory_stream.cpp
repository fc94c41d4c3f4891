#include "app/directory_stream.h"

#include "console/control_bytes.h"

namespace app {

int DirectoryStream::read_byte() {
    while (!at_end_) {
        const int byte = std::fgetc(file_);
        if (byte == EOF || (text_mode_ && byte == console::end_of_file)) {
            at_end_ = true;
            break;
        }
        if (text_mode_ && byte == console::carriage_return) continue;
        return byte;
    }
    return -1;
}

bool DirectoryStream::read_line(char* buffer, int limit) {
    if (limit < 1) return false;
    int stored = 0;
    bool met_end = false;
    while (stored < limit - 1) {
        const int byte = read_byte();
        if (byte < 0) {
            met_end = true;
            break;
        }
        buffer[stored++] = static_cast<char>(byte);
        if (byte == '\n') break;
    }
    // Meeting the end before the first byte leaves the buffer exactly as it was,
    // terminator included: callers rely on seeing the previous text again.
    if (met_end && stored == 0) return false;
    buffer[stored] = '\0';
    return true;
}

void DirectoryStream::seek(long offset) {
    std::fseek(file_, offset, SEEK_SET);
    at_end_ = false;
}

}  // namespace app
