#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/outcome_panel.h"
#include "console/screen.h"

namespace screen_text {

// A code page 437 byte as readable text: the box and block glyphs the program draws
// become their UTF-8 characters, so golden screens can be written as pictures.
inline std::string glyph_text(std::uint8_t glyph) {
    switch (glyph) {
        case 0xDA:
            return "┌";
        case 0xC4:
            return "─";
        case 0xBF:
            return "┐";
        case 0xB3:
            return "│";
        case 0xC0:
            return "└";
        case 0xD9:
            return "┘";
        case 0xC3:
            return "├";
        case 0xB4:
            return "┤";
        case 0xDB:
            return "█";
        default:
            return std::string(1, static_cast<char>(glyph));
    }
}

inline std::string repeat(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// Each row of the screen as a string, glyphs shown by glyph_text.
inline std::vector<std::string> rows_of(const console::Screen& screen) {
    std::vector<std::string> rows;
    for (int row = 1; row <= screen.height(); ++row) {
        std::string text;
        for (const console::Cell& cell : screen.row(row))
            text += glyph_text(cell.glyph);
        rows.push_back(text);
    }
    return rows;
}

// The cells of the outcome panels' columns of one row, as text.
inline std::string panel_row(const console::Screen& screen, int row) {
    std::string text;
    for (int column = app::DonePanelBox::left_column; column <= app::DonePanelBox::right_column;
         ++column)
        text += glyph_text(screen.cell({column, row}).glyph);
    return text;
}

using Legend = std::map<std::uint8_t, char>;

// Each row's attributes, one legend character per cell; '?' marks an attribute the
// legend does not name.
inline std::vector<std::string> attributes_of(const console::Screen& screen,
                                              const Legend& legend) {
    std::vector<std::string> rows;
    for (int row = 1; row <= screen.height(); ++row) {
        std::string text;
        for (const console::Cell& cell : screen.row(row)) {
            const auto found = legend.find(cell.attribute);
            text += found == legend.end() ? '?' : found->second;
        }
        rows.push_back(text);
    }
    return rows;
}

}  // namespace screen_text
