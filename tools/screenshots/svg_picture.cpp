#include "tools/screenshots/svg_picture.h"

#include <cstdio>

#include "console/palette.h"
#include "vt/ansi_colour.h"

namespace screenshots {
namespace {

constexpr int cell_width = 10;
constexpr int cell_height = 20;
constexpr int font_size = 17;
constexpr int baseline = 16;  // from the top of the cell: a 17-pixel font's ascent
constexpr int default_foreground = 7;
constexpr int default_background = 0;
constexpr char32_t full_block = U'\u2588';

// A terminal palette index in the colours of a PC text console, so the pictures
// look the same whatever the viewer's terminal theme. The swap of the red and
// blue bits undoes itself: it also takes an ANSI index back to the console's.
std::string palette(int ansi_index) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06x",
                  static_cast<unsigned>(
                      console::pc_palette[static_cast<std::size_t>(vt::ansi_colour(ansi_index))]));
    return text;
}

int palette_index(const std::optional<int>& colour, int default_index) {
    if (!colour || *colour < 0 || *colour >= static_cast<int>(console::pc_palette.size()))
        return default_index;
    return *colour;
}

// What a cell contributes to the picture once its full block, if any, has
// become background.
struct ShownCell {
    char32_t glyph;
    int foreground;
    int background;
};

ShownCell shown(const PictureCell& cell) {
    const int foreground = palette_index(cell.foreground, default_foreground);
    const int background = palette_index(cell.background, default_background);
    if (cell.glyph == full_block) return {U' ', foreground, foreground};
    return {cell.glyph, foreground, background};
}

bool blank(char32_t glyph) {
    return glyph == U' ' || glyph == 0;
}

// Text is ASCII with everything else as character references, so no encoding
// question arises and markup characters stay text.
void append_character(std::string& out, char32_t glyph) {
    switch (glyph) {
        case 0:
            out += ' ';
            return;
        case U'&':
            out += "&amp;";
            return;
        case U'<':
            out += "&lt;";
            return;
        case U'>':
            out += "&gt;";
            return;
        default:
            break;
    }
    if (glyph >= 0x20 && glyph < 0x7F) {
        out += static_cast<char>(glyph);
        return;
    }
    char reference[16];
    std::snprintf(reference, sizeof reference, "&#x%X;", static_cast<unsigned>(glyph));
    out += reference;
}

// A caller's UTF-8 text, with the markup characters escaped.
void append_escaped(std::string& out, std::string_view text) {
    for (const char byte : text) {
        if (byte == '&' || byte == '<' || byte == '>')
            append_character(out, static_cast<char32_t>(byte));
        else
            out += byte;
    }
}

void append_background_runs(std::string& out, const ScreenPicture& picture, int row) {
    int column = 1;
    while (column <= picture.columns) {
        const int colour = shown(picture.at(column, row)).background;
        int end = column + 1;
        while (end <= picture.columns && shown(picture.at(end, row)).background == colour)
            ++end;
        if (colour != default_background) {
            out += "<rect x=\"" + std::to_string((column - 1) * cell_width) + "\" y=\"" +
                   std::to_string((row - 1) * cell_height) + "\" width=\"" +
                   std::to_string((end - column) * cell_width) + "\" height=\"" +
                   std::to_string(cell_height) + "\" fill=\"" + palette(colour) + "\"/>\n";
        }
        column = end;
    }
}

// The run of equal foreground that starts at the glyph in `column`: blanks
// inside it belong to it whatever their colour, blanks at its end do not.
int run_end(const ScreenPicture& picture, int row, int column) {
    const int colour = shown(picture.at(column, row)).foreground;
    int end = column + 1;
    int after_last_glyph = end;
    for (; end <= picture.columns; ++end) {
        const ShownCell cell = shown(picture.at(end, row));
        if (blank(cell.glyph)) continue;
        if (cell.foreground != colour) break;
        after_last_glyph = end + 1;
    }
    return after_last_glyph;
}

void append_text_run(std::string& out, const ScreenPicture& picture, int row, int column, int end) {
    out += "<tspan x=\"";
    for (int x = column; x < end; ++x) {
        if (x > column) out += ' ';
        out += std::to_string((x - 1) * cell_width);
    }
    out += "\" fill=\"";
    out += palette(shown(picture.at(column, row)).foreground);
    out += "\">";
    for (int x = column; x < end; ++x)
        append_character(out, shown(picture.at(x, row)).glyph);
    out += "</tspan>";
}

// Nothing between the tspans: with white space preserved it would be text.
void append_text_row(std::string& out, const ScreenPicture& picture, int row) {
    std::string runs;
    int column = 1;
    while (column <= picture.columns) {
        if (blank(shown(picture.at(column, row)).glyph)) {
            ++column;
            continue;
        }
        const int end = run_end(picture, row, column);
        append_text_run(runs, picture, row, column, end);
        column = end;
    }
    if (runs.empty()) return;
    out += "<text y=\"" + std::to_string((row - 1) * cell_height + baseline) + "\" data-row=\"" +
           std::to_string(row) + "\">" + runs + "</text>\n";
}

void append_screen(std::string& out, const ScreenPicture& picture) {
    for (int row = 1; row <= picture.rows; ++row)
        append_background_runs(out, picture, row);
    for (int row = 1; row <= picture.rows; ++row)
        append_text_row(out, picture, row);
}

void append_header(std::string& out, int columns, int rows, std::string_view title) {
    const std::string width = std::to_string(columns * cell_width);
    const std::string height = std::to_string(rows * cell_height);
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + width + "\" height=\"" + height +
           "\" viewBox=\"0 0 " + width + ' ' + height +
           "\" font-family=\"DejaVu Sans Mono, Menlo, Consolas, monospace\" font-size=\"" +
           std::to_string(font_size) + "\" xml:space=\"preserve\">\n<title>";
    append_escaped(out, title);
    out += "</title>\n<rect width=\"" + width + "\" height=\"" + height + "\" fill=\"" +
           palette(default_background) + "\"/>\n";
}

std::string seconds(int milliseconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%d.%03ds", milliseconds / 1000, milliseconds % 1000);
    return text;
}

// part / whole to four decimals, in integers so no locale changes the point.
std::string fraction(int part, int whole) {
    const long long scaled = static_cast<long long>(part) * 10000 / whole;
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%04lld", scaled / 10000, scaled % 10000);
    return text;
}

// Shown from `start` to `end` of each loop of `total` milliseconds. The first
// frame is visible without animation, for viewers that do not play it.
void append_frame(std::string& out, const ScreenPicture& picture, int start, int end, int total) {
    std::string values;
    std::string times;
    if (start == 0) {
        values = "visible;hidden";
        times = "0;" + fraction(end, total);
    } else if (end == total) {
        values = "hidden;visible";
        times = "0;" + fraction(start, total);
    } else {
        values = "hidden;visible;hidden";
        times = "0;" + fraction(start, total) + ';' + fraction(end, total);
    }
    out += std::string("<g visibility=\"") + (start == 0 ? "visible" : "hidden") +
           "\">\n<animate attributeName=\"visibility\" values=\"" + values + "\" keyTimes=\"" +
           times + "\" dur=\"" + seconds(total) +
           "\" calcMode=\"discrete\" repeatCount=\"indefinite\"/>\n";
    append_screen(out, picture);
    out += "</g>\n";
}

}  // namespace

std::string render_svg(const ScreenPicture& picture, std::string_view title) {
    std::string out;
    append_header(out, picture.columns, picture.rows, title);
    append_screen(out, picture);
    out += "</svg>\n";
    return out;
}

std::string render_animated_svg(const std::vector<TimedPicture>& frames, std::string_view title) {
    if (frames.empty()) return render_svg(ScreenPicture{}, title);
    int total = 0;
    for (const TimedPicture& frame : frames)
        total += frame.milliseconds;
    std::string out;
    append_header(out, frames.front().picture.columns, frames.front().picture.rows, title);
    int start = 0;
    for (const TimedPicture& frame : frames) {
        append_frame(out, frame.picture, start, start + frame.milliseconds, total);
        start += frame.milliseconds;
    }
    out += "</svg>\n";
    return out;
}

}  // namespace screenshots
