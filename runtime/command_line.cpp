/*
 * Cuts one string into arguments in a single left-to-right pass over a shared LineCursor.
 * skip_program_name must run first, so that the typed name never becomes an argument; each
 * read_argument call then resumes where the last one stopped. A NUL byte ends the line even inside
 * the view.
 */
#include "runtime/command_line.h"

namespace runtime {
namespace {

class LineCursor {
public:
    explicit LineCursor(std::string_view text) : text_(text) {}

    bool at_end() const { return pos_ >= text_.size() || text_[pos_] == '\0'; }
    // Past the end this reads as NUL, so looking one byte ahead needs no bounds check.
    char peek(std::size_t ahead = 0) const {
        return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
    }
    void advance(std::size_t count = 1) { pos_ += count; }

    void skip_blanks() {
        while (!at_end() && is_blank(peek()))
            advance();
    }

    static bool is_blank(char byte) { return byte == ' ' || byte == '\t'; }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Backslashes mean nothing here, and a closing quote ends the name even without a blank: `"a b"c
// d` leaves `c` as the first argument.
void skip_program_name(LineCursor& cursor) {
    cursor.skip_blanks();
    if (cursor.peek() == '"') {
        cursor.advance();
        while (!cursor.at_end() && cursor.peek() != '"')
            cursor.advance();
        if (!cursor.at_end()) cursor.advance();
        return;
    }
    while (!cursor.at_end() && !LineCursor::is_blank(cursor.peek()))
        cursor.advance();
}

// Quotes toggle anywhere and are dropped: `a" b"c` gives `a bc`, `""` an empty argument. An
// unclosed quote runs to the end.
std::string read_argument(LineCursor& cursor, LeadBytePredicate is_lead_byte) {
    std::string argument;
    bool quoted = false;
    while (!cursor.at_end()) {
        const char byte = cursor.peek();
        if (!quoted && LineCursor::is_blank(byte)) {
            cursor.advance();  // the blank that ends the argument
            break;
        }
        // Backslashes don't pair up: `\\"` gives `\"` and toggles nothing.
        if (byte == '\\' && cursor.peek(1) == '"') {
            argument += '"';
            cursor.advance(2);
        } else if (byte == '"') {
            quoted = !quoted;
            cursor.advance();
        } else if (is_lead_byte && is_lead_byte(static_cast<unsigned char>(byte)) &&
                   cursor.peek(1) != '\0') {
            // The second byte is copied unexamined, since it may equal a backslash.
            argument += byte;
            argument += cursor.peek(1);
            cursor.advance(2);
        } else {
            argument += byte;
            cursor.advance();
        }
    }
    return argument;
}

}  // namespace

std::vector<std::string> split_command_line(std::string_view command_line, std::string program_path,
                                            LeadBytePredicate is_lead_byte) {
    std::vector<std::string> arguments{std::move(program_path)};
    LineCursor cursor(command_line);
    skip_program_name(cursor);
    for (;;) {
        cursor.skip_blanks();
        if (cursor.at_end()) break;
        arguments.push_back(read_argument(cursor, is_lead_byte));
    }
    return arguments;
}

}  // namespace runtime
