#pragma once

#include <cstdio>

namespace app {

// Reads the target directory byte by byte with the reading rules the lookup relies
// on. In text mode a 0x0D byte is dropped wherever it stands and a 0x1A byte reads
// as the end of the file until the next seek, so a directory behaves the same on
// every platform; seeks always count raw bytes.
class DirectoryStream {
public:
    explicit DirectoryStream(std::FILE* file, bool text_mode = true)
        : file_(file), text_mode_(text_mode) {}

    // The next byte as 0..255, or -1 at the end of the file.
    int read_byte();
    // Stores bytes until limit - 1 are stored, a line feed has been stored or the
    // end is met, then a terminator. At the end before the first byte it stores
    // nothing at all and reports false; a limit of 1 stores just the terminator.
    bool read_line(char* buffer, int limit);
    // Goes to an absolute raw byte offset, also one beyond the end (reads then
    // report the end); clears the end-of-file state.
    void seek(long offset);

private:
    std::FILE* file_;
    bool text_mode_;
    bool at_end_ = false;
};

}  // namespace app
