/*
 * Drives the Win32 console terminal on a real console and checks the result from outside, through
 * handles the fixture opens for itself. Output tests change a Screen, present it and read the
 * console's cells and cursor back; input tests put records into the console's input buffer and see
 * how the terminal reports them. Later tests put a Console on top, so that its rules run over the
 * same real screen and keys. The console is shared by the tests, so each one first sets up the
 * text, cursor or handles that its checks rely on.
 */
#include "platform/win32/win32_console_terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "console/screen.h"
#include "testing/support/case_name.h"

// These tests need a console of 80x25 cells with light grey on black
// (run_in_console.sh gives Wine's console one); they look at it through handles
// of their own.
namespace {

using console::Cell;
using console::CursorShape;
using console::KeyEvent;
using console::Position;
using console::Screen;
using test_support::PrintTo;

// Shared for reading and writing, so that these handles can be open beside those of the terminal
// under test. A failure comes back as INVALID_HANDLE_VALUE, not null, and SetUp checks for it.
HANDLE open_device(const char* name) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

// The scan code stays zero, so whatever a test expects of a key, such as 59 for F1, has to come
// from the virtual key, the character or the control state.
INPUT_RECORD key_record(WORD virtual_key, char character, DWORD control_keys = 0,
                        bool down = true) {
    INPUT_RECORD record{};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    record.Event.KeyEvent.uChar.AsciiChar = character;
    record.Event.KeyEvent.dwControlKeyState = control_keys;
    return record;
}

// A record that is no key at all; the terminal is expected to report it as an event with every
// field zero.
INPUT_RECORD focus_record() {
    INPUT_RECORD record{};
    record.EventType = FOCUS_EVENT;
    record.Event.FocusEvent.bSetFocus = TRUE;
    return record;
}

constexpr WORD vk_f1 = 0x70;
constexpr WORD vk_a = 0x41;
constexpr WORD vk_c = 0x43;

constexpr int width = 80;
constexpr int height = 25;
// An attribute has the foreground colour in its low four bits and the background in the next four:
// 0x07 is light grey on black, 0x1E yellow on blue.
constexpr Cell blank{' ', 0x07};

std::string where(Position position) {
    return "at (" + std::to_string(position.column) + ", " + std::to_string(position.row) + ")";
}

// Copies the events, because a span is only a view of storage held elsewhere. A missing list and
// an empty one both come out empty, so a test that must tell them apart has to look at the
// optional itself.
std::vector<KeyEvent> events_of(const std::optional<std::span<const KeyEvent>>& events) {
    if (!events) return {};
    return std::vector<KeyEvent>(events->begin(), events->end());
}

// The member initialisers open the handles anew for each test, before SetUp runs. The helpers take
// and return a Position, which counts from 1, and convert it to the console's coordinates, which
// count from 0.
class Win32Console : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(input_, INVALID_HANDLE_VALUE) << "no console: run through run_in_console.sh";
        ASSERT_NE(output_, INVALID_HANDLE_VALUE);
        // Records left in the buffer from before would turn up in the event lists and counts that
        // the input tests compare.
        FlushConsoleInputBuffer(input_);
        // The start-up test and the unplaced text tests expect to find this attribute.
        SetConsoleTextAttribute(output_, 0x07);
    }
    void TearDown() override {
        FlushConsoleInputBuffer(input_);
        CloseHandle(input_);
        CloseHandle(output_);
    }

    Cell cell_at(Position position) const { return cell_of(output_, position); }
    // Takes the handle as a parameter so that another screen buffer can be read too. The area is a
    // single cell: position (10, 5) becomes column 9, row 4 on all four sides. Only the low byte
    // of the attribute is kept, which holds the colours.
    static Cell cell_of(HANDLE output, Position position) {
        CHAR_INFO info{};
        SMALL_RECT area{
            static_cast<SHORT>(position.column - 1), static_cast<SHORT>(position.row - 1),
            static_cast<SHORT>(position.column - 1), static_cast<SHORT>(position.row - 1)};
        ReadConsoleOutputA(output, &info, COORD{1, 1}, COORD{0, 0}, &area);
        return Cell{static_cast<std::uint8_t>(info.Char.AsciiChar),
                    static_cast<std::uint8_t>(info.Attributes)};
    }
    // Every cell of the screen, row by row, in one read.
    std::vector<Cell> whole_screen() const {
        std::vector<CHAR_INFO> infos(width * height);
        SMALL_RECT area{0, 0, width - 1, height - 1};
        ReadConsoleOutputA(output_, infos.data(), COORD{width, height}, COORD{0, 0}, &area);
        std::vector<Cell> cells;
        for (const CHAR_INFO& info : infos)
            cells.push_back(Cell{static_cast<std::uint8_t>(info.Char.AsciiChar),
                                 static_cast<std::uint8_t>(info.Attributes)});
        return cells;
    }
    // Text that some other program (the shell) left on the screen.
    void fill_by_other_means(Cell cell) {
        // The fill calls write cells directly: they neither move the cursor nor change the
        // attribute that later text is written in.
        DWORD written = 0;
        FillConsoleOutputCharacterA(output_, static_cast<CHAR>(cell.glyph), width * height,
                                    COORD{0, 0}, &written);
        FillConsoleOutputAttribute(output_, cell.attribute, width * height, COORD{0, 0}, &written);
    }
    // Goes through the test's own handle, so the terminal under test is not told. The text starts
    // at the console's cursor, moves it along and takes the console's current attribute.
    void write_by_other_means(const std::string& text) {
        DWORD written = 0;
        WriteConsoleA(output_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    }
    Position console_cursor() const {
        CONSOLE_SCREEN_BUFFER_INFO buffer{};
        GetConsoleScreenBufferInfo(output_, &buffer);
        return Position{buffer.dwCursorPosition.X + 1, buffer.dwCursorPosition.Y + 1};
    }
    void place_console_cursor(Position position) {
        SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(position.column - 1),
                                                static_cast<SHORT>(position.row - 1)});
    }
    WORD console_attribute() const {
        CONSOLE_SCREEN_BUFFER_INFO buffer{};
        GetConsoleScreenBufferInfo(output_, &buffer);
        return buffer.wAttributes;
    }
    // Gives 0 when the query fails, which looks the same as raw input; the raw input test
    // therefore first asserts that the mode it finds is not 0.
    DWORD input_mode() const {
        DWORD mode = 0;
        GetConsoleMode(input_, &mode);
        return mode;
    }
    // Adds the records behind those still unread. A failed ASSERT leaves only this helper, so the
    // calling test runs on with the failure recorded.
    void type(const std::vector<INPUT_RECORD>& records) {
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputA(input_, records.data(), static_cast<DWORD>(records.size()),
                                       &written));
        ASSERT_EQ(written, records.size());
    }
    // Counts records of every type, key releases and focus changes included.
    DWORD unread_events() const {
        DWORD count = 0;
        GetNumberOfConsoleInputEvents(input_, &count);
        return count;
    }

    HANDLE input_ = open_device("CONIN$");
    // CONOUT$ means the screen buffer that is active when it is opened, so this handle stays with
    // the console's own buffer even while a test shows another.
    HANDLE output_ = open_device("CONOUT$");
};

TEST_F(Win32Console, ReadsTheScreenSizeAndAttributeAtStartUp) {
    platform::Win32ConsoleTerminal terminal;
    const console::ScreenInfo info = terminal.screen_info();
    EXPECT_EQ(info.width, 80);
    EXPECT_EQ(info.height, 25);
    EXPECT_EQ(info.attribute, 0x07);
}

// --- Frames ---

TEST_F(Win32Console, AFrameShowsTheCellsWithTheirAttributesAndPlacesTheCursor) {
    platform::Win32ConsoleTerminal terminal;
    Screen screen(width, height);
    screen.clear(blank);
    // A box corner, a bell and a line feed shown as glyphs, the full block.
    const std::vector<Cell> cells{{0xDA, 0x1B}, {0x07, 0x2E}, {0x0A, 0x07}, {0xDB, 0x8C}};
    screen.put_cells({10, 5}, cells);
    // The last cell of the screen: plain text written there can wrap and scroll everything up by a
    // row, which the checks at the other positions would show.
    screen.put_cell({80, 25}, {'z', 0x1E});
    screen.set_cursor({3, 3});

    terminal.present(screen);

    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cell_at({10 + static_cast<int>(i), 5}), cells[i]) << "cell " << i;
    EXPECT_EQ(cell_at({80, 25}), (Cell{'z', 0x1E}));
    EXPECT_EQ(cell_at({11, 6}), blank);
    EXPECT_EQ(console_cursor(), (Position{3, 3}));

    // The next frame brings what changed since, the cursor included.
    screen.put_cell({11, 5}, {'1', 0x0A});
    screen.put_cell({40, 13}, {'0', 0x0A});
    screen.set_cursor({41, 13});
    terminal.present(screen);

    // The neighbour of a changed cell must come through the second frame as the first one left it.
    EXPECT_EQ(cell_at({10, 5}), cells[0]);
    EXPECT_EQ(cell_at({11, 5}), (Cell{'1', 0x0A}));
    EXPECT_EQ(cell_at({40, 13}), (Cell{'0', 0x0A}));
    EXPECT_EQ(cell_at({80, 25}), (Cell{'z', 0x1E}));
    EXPECT_EQ(console_cursor(), (Position{41, 13}));
}

TEST_F(Win32Console, AClearFillsEveryCellOfTheScreen) {
    platform::Win32ConsoleTerminal terminal;
    Screen screen(width, height);
    screen.clear({'x', 0x4E});

    terminal.present(screen);

    for (const Position position :
         {Position{1, 1}, Position{80, 1}, Position{40, 13}, Position{1, 25}, Position{80, 25}})
        EXPECT_EQ(cell_at(position), (Cell{'x', 0x4E})) << where(position);
}

TEST_F(Win32Console, AScrollMovesTheRowsUpAndBlanksTheLastInItsAttribute) {
    platform::Win32ConsoleTerminal terminal;
    Screen screen(width, height);
    screen.clear(blank);
    screen.put_cell({5, 1}, {'a', 0x07});
    screen.put_cell({5, 2}, {'b', 0x07});
    screen.put_cell({80, 25}, {'z', 0x07});
    terminal.present(screen);

    // The 'b' moves from row 2 to row 1 over the 'a', and the 'z' from row 25 to row 24. The new
    // row 25 holds spaces in 0x1E, not in the 0x07 that the screen was cleared with.
    screen.scroll_up(0x1E);
    terminal.present(screen);

    EXPECT_EQ(cell_at({5, 1}).glyph, 'b');
    EXPECT_EQ(cell_at({80, 24}).glyph, 'z');
    EXPECT_EQ(cell_at({1, 25}), (Cell{' ', 0x1E}));
    EXPECT_EQ(cell_at({80, 25}), (Cell{' ', 0x1E}));
}

// Only the cells the program drew are written, however they lie: whatever
// else the console shows (the shell's text) stays, also between them.
struct DrawnCase {
    const char* name;
    std::vector<Position> drawn;
};

// Combines the console fixture with a table parameter; WithParamInterface adds the parameter
// without a second testing::Test base.
class DrawnCells : public Win32Console, public testing::WithParamInterface<DrawnCase> {};

TEST_P(DrawnCells, AreTheOnlyOnesWritten) {
    const Cell shell{'.', 0x07};
    const Cell drawn{'#', 0x1E};
    fill_by_other_means(shell);
    platform::Win32ConsoleTerminal terminal;
    // The screen is not cleared here: a clear counts as drawing every cell and would leave none of
    // the shell's text to check.
    Screen screen(width, height);
    for (const Position position : GetParam().drawn)
        screen.put_cell(position, drawn);

    terminal.present(screen);

    const std::vector<Cell> shown = whole_screen();
    for (int row = 1; row <= height; ++row) {
        for (int column = 1; column <= width; ++column) {
            const Position position{column, row};
            // The cells lie row by row from index 0, so column 10 of row 5 is at 4 * 80 + 9 = 329.
            EXPECT_EQ(shown[(row - 1) * width + column - 1], screen.drawn(position) ? drawn : shell)
                << where(position);
        }
    }
}

// Each layout would catch a write that covers too much. Joining the two runs would overwrite
// columns 12 to 14, and one rectangle around the four corners would overwrite the whole screen.
const DrawnCase drawn_cases[] = {
    {.name = "a_run_on_one_row", .drawn = {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},
    {.name = "two_runs_with_a_gap", .drawn = {{10, 5}, {11, 5}, {15, 5}, {16, 5}}},
    {.name = "cells_on_rows_far_apart", .drawn = {{3, 2}, {70, 20}}},
    {.name = "a_drawn_rectangle",
     .drawn = {{20, 10}, {21, 10}, {22, 10}, {20, 11}, {21, 11}, {22, 11}}},
    {.name = "the_corners", .drawn = {{1, 1}, {80, 1}, {1, 25}, {80, 25}}},
};

INSTANTIATE_TEST_SUITE_P(Layouts, DrawnCells, testing::ValuesIn(drawn_cases),
                         test_support::case_name<DrawnCase>);

TEST_F(Win32Console, AFrameWithNothingNewLeavesOutputByOtherMeansWhereItLanded) {
    platform::Win32ConsoleTerminal terminal;
    Screen screen(width, height);
    screen.clear(blank);
    screen.set_cursor({5, 5});
    terminal.present(screen);

    // The cursor stands at (5, 5) after the first frame, so "ab" fills columns 5 and 6 and leaves
    // it at column 7. Presenting the unchanged screen must neither repaint those cells nor pull
    // the cursor back.
    write_by_other_means("ab");
    terminal.present(screen);

    EXPECT_EQ(cell_at({5, 5}).glyph, 'a');
    EXPECT_EQ(cell_at({6, 5}).glyph, 'b');
    EXPECT_EQ(console_cursor(), (Position{7, 5}));
}

// A screen buffer can be far larger than the window: 255 by 255 cells once
// its size is read in 8 bits, more than one write may carry.
TEST_F(Win32Console, ALargeScreenBufferIsWrittenWhole) {
    HANDLE large =
        CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    ASSERT_NE(large, INVALID_HANDLE_VALUE);
    // The console's own buffer comes back however the test ends, for the tests after it.
    struct Restore {
        HANDLE own;
        HANDLE large;
        ~Restore() {
            // The console's own buffer is shown again before the handle of the large one is
            // closed.
            SetConsoleActiveScreenBuffer(own);
            CloseHandle(large);
        }
    } restore{output_, large};
    // This makes 65,025 cells, or 260,100 bytes at the four bytes of a CHAR_INFO.
    ASSERT_TRUE(SetConsoleScreenBufferSize(large, COORD{255, 255}));
    ASSERT_TRUE(SetConsoleActiveScreenBuffer(large));
    {
        // Built only after the large buffer became active, so that this is the one it finds; the
        // size checks below confirm it. The inner block ends the terminal before Restore switches
        // back.
        platform::Win32ConsoleTerminal terminal;
        ASSERT_EQ(terminal.screen_info().width, 255);
        ASSERT_EQ(terminal.screen_info().height, 255);
        Screen screen(255, 255);
        screen.clear({'.', 0x07});
        terminal.present(screen);
        // A cell on every row, so that one frame changes the whole screen.
        for (int row = 1; row <= 255; ++row)
            screen.put_cell({row, row}, {static_cast<std::uint8_t>('A' + row % 26), 0x1E});
        terminal.present(screen);

        for (int row = 1; row <= 255; ++row) {
            EXPECT_EQ(cell_of(large, {row, row}),
                      (Cell{static_cast<std::uint8_t>('A' + row % 26), 0x1E}))
                << where({row, row});
            // The mirrored column must still hold the dot of the first frame. The two diagonals
            // meet in row 128, where 256 - 128 is 128 again, so there the letter 'A' + 24, a 'Y',
            // is expected.
            EXPECT_EQ(cell_of(large, {256 - row, row}).glyph, row == 128 ? 'A' + 128 % 26 : '.')
                << where({256 - row, row});
        }
    }
}

TEST_F(Win32Console, EachNewBellRingsOnceAfterTheCellsBeforeItAreShown) {
    std::vector<Cell> seen_at_rings;
    // The callback runs when a bell rings and notes what the first cell shows at that moment.
    // Finding '!' there proves that the cells went out before the bell. The vector is declared
    // first because the callback refers to it for as long as the terminal lives.
    platform::Win32ConsoleTerminal terminal([&] { seen_at_rings.push_back(cell_at({1, 1})); });
    Screen screen(width, height);
    screen.clear(blank);
    screen.put_cell({1, 1}, {'!', 0x0C});
    screen.ring_bell();
    screen.ring_bell();

    terminal.present(screen);
    EXPECT_EQ(seen_at_rings, (std::vector<Cell>{{'!', 0x0C}, {'!', 0x0C}}));

    // No bell was added since the last frame, so the count has to stay at two.
    terminal.present(screen);
    EXPECT_EQ(seen_at_rings.size(), 2u) << "a bell rang again";

    screen.ring_bell();
    terminal.present(screen);
    EXPECT_EQ(seen_at_rings.size(), 3u);
}

// --- Text before the program owns the screen ---

struct UnplacedCase {
    const char* name;
    Position start;
    std::string bytes;
    // A sample of the cells to check, not the whole text.
    std::vector<std::pair<Position, char>> glyphs;
    Position cursor_after;
};

class UnplacedText : public Win32Console, public testing::WithParamInterface<UnplacedCase> {};

TEST_P(UnplacedText, LandsAtTheConsolesCursorWhichFollowsAndKeepsTheShellsColours) {
    fill_by_other_means(blank);
    // The cursor is placed before the terminal is built, as a shell would have left it.
    place_console_cursor(GetParam().start);
    platform::Win32ConsoleTerminal terminal;

    terminal.write_unplaced(GetParam().bytes, 0x1E);

    for (const auto& [position, glyph] : GetParam().glyphs)
        EXPECT_EQ(cell_at(position), (Cell{static_cast<std::uint8_t>(glyph), 0x1E}))
            << where(position);
    EXPECT_EQ(console_cursor(), GetParam().cursor_after);
    // The text was written in 0x1E, yet the console's own attribute must still be the one from
    // SetUp, or the shell's next output would change colour. The mask leaves out the bits above
    // the colours.
    EXPECT_EQ(console_attribute() & 0xFF, 0x07);
}

// When wrapping, w, x and y fill columns 78 to 80, z goes to column 1 of row 11 and the cursor
// ends at column 2. At the bottom, the line end after "top" scrolls the screen, so "top" is found
// on row 24 and "next" on row 25.
const UnplacedCase unplaced_cases[] = {
    {.name = "at_the_cursor",
     .start = {5, 10},
     .bytes = "ERROR",
     .glyphs = {{{5, 10}, 'E'}, {{9, 10}, 'R'}},
     .cursor_after = {10, 10}},
    {.name = "a_line_end",
     .start = {5, 10},
     .bytes = "ab\r\ncd",
     .glyphs = {{{5, 10}, 'a'}, {{2, 11}, 'd'}},
     .cursor_after = {3, 11}},
    {.name = "wrapping_at_the_edge",
     .start = {78, 10},
     .bytes = "wxyz",
     .glyphs = {{{78, 10}, 'w'}, {{80, 10}, 'y'}, {{1, 11}, 'z'}},
     .cursor_after = {2, 11}},
    {.name = "scrolling_at_the_bottom",
     .start = {1, 25},
     .bytes = "top\r\nnext",
     .glyphs = {{{1, 24}, 't'}, {{1, 25}, 'n'}},
     .cursor_after = {5, 25}},
};

INSTANTIATE_TEST_SUITE_P(Texts, UnplacedText, testing::ValuesIn(unplaced_cases),
                         test_support::case_name<UnplacedCase>);

TEST_F(Win32Console, UnplacedTextGoesOnFromOutputByOtherMeans) {
    place_console_cursor({1, 7});
    platform::Win32ConsoleTerminal terminal;
    // Written after the terminal was built, so a cursor position remembered from then would be out
    // of date. The prompt takes columns 1 to 4, which puts the 'c' in column 5 and the cursor,
    // after the 'd', in column 7.
    write_by_other_means("C:\\>");

    terminal.write_unplaced("cd", 0x07);

    EXPECT_EQ(cell_at({5, 7}).glyph, 'c');
    EXPECT_EQ(console_cursor(), (Position{7, 7}));
}

// --- Input ---

TEST_F(Win32Console, RawInputIsModeZeroOnlyForTheSpanOfARead) {
    platform::Win32ConsoleTerminal terminal;
    const DWORD found = input_mode();
    // If the mode were 0 already, entering and leaving raw input could not be told from doing
    // nothing.
    ASSERT_NE(found, 0u);

    ASSERT_TRUE(terminal.enter_raw_input());
    EXPECT_EQ(input_mode(), 0u);
    ASSERT_TRUE(terminal.leave_raw_input());
    EXPECT_EQ(input_mode(), found);
}

TEST_F(Win32Console, WaitingEventsAreShownInOrderAndStayUnread) {
    platform::Win32ConsoleTerminal terminal;
    type({key_record(vk_f1, 0), key_record(vk_f1, 0, 0, false), focus_record(),
          key_record(vk_a, 'a')});
    // The focus record keeps its place in the list as an all-zero event, so the list has as many
    // entries as the console has unread records.
    const std::vector<KeyEvent> expected{
        {true, vk_f1, 0, 0}, {false, vk_f1, 0, 0}, {false, 0, 0, 0}, {true, vk_a, 0, 'a'}};
    // The frame is what makes the terminal take in the records typed above.
    terminal.present(Screen(width, height));

    EXPECT_EQ(events_of(terminal.waiting_events()), expected);
    EXPECT_EQ(unread_events(), 4u);
    for (const KeyEvent& next : expected) {
        // Reading takes the events out one at a time, in the same order as the list showed them.
        KeyEvent read;
        ASSERT_TRUE(terminal.read_event(read));
        EXPECT_EQ(read, next);
    }
    // The optional must hold a list even when nothing is left, and the next line dereferences it.
    ASSERT_TRUE(terminal.waiting_events());
    EXPECT_TRUE(terminal.waiting_events()->empty());
}

// The console asks for the waiting keys at every step of the rain; they are
// taken in at each frame or wait, which is when its pace can act on one.
struct LookCase {
    const char* name;
    std::function<void(platform::Win32ConsoleTerminal&)> look;
    std::vector<KeyEvent> then_waiting;
};

class KeysTyped : public Win32Console, public testing::WithParamInterface<LookCase> {};

TEST_P(KeysTyped, AreSeenFromTheNextFrameOrWait) {
    platform::Win32ConsoleTerminal terminal;
    // Typed after the terminal was built, and with no frame, wait or read in between, so the list
    // below must still be empty.
    type({key_record(vk_a, 'a'), key_record(vk_f1, 0)});
    EXPECT_EQ(events_of(terminal.waiting_events()), std::vector<KeyEvent>{})
        << "seen before any look";

    GetParam().look(terminal);

    EXPECT_EQ(events_of(terminal.waiting_events()), GetParam().then_waiting);
}

// The fields not named keep KeyEvent's defaults, which have to match a plain press with no control
// keys, as key_record makes it.
const KeyEvent typed_a{.virtual_key = vk_a, .character = 'a'};
const KeyEvent typed_f1{.virtual_key = vk_f1};

void look_by_frame(platform::Win32ConsoleTerminal& subject) {
    subject.present(Screen(width, height));
}
void look_by_pause(platform::Win32ConsoleTerminal& subject) {
    subject.sleep_milliseconds(1);
}
void look_by_pace_wait(platform::Win32ConsoleTerminal& subject) {
    subject.wait_for_input(1'000'000);
}
void look_by_read(platform::Win32ConsoleTerminal& subject) {
    KeyEvent read;
    subject.read_event(read);
}

// A frame and the two kinds of wait leave both keys waiting. The read takes in both as well but
// hands out the 'a', so only F1 remains.
const LookCase look_cases[] = {
    {.name = "frame", .look = look_by_frame, .then_waiting = {typed_a, typed_f1}},
    {.name = "pause", .look = look_by_pause, .then_waiting = {typed_a, typed_f1}},
    {.name = "pace_wait", .look = look_by_pace_wait, .then_waiting = {typed_a, typed_f1}},
    {.name = "read", .look = look_by_read, .then_waiting = {typed_f1}},
};

INSTANTIATE_TEST_SUITE_P(Looks, KeysTyped, testing::ValuesIn(look_cases),
                         test_support::case_name<LookCase>);

TEST_F(Win32Console, KeyEventsKeepControlKeyStateAndTheCharacterByte) {
    platform::Win32ConsoleTerminal terminal;
    const DWORD state = LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED | NUMLOCK_ON | SHIFT_PRESSED;
    // Where char is signed, 0x82 is stored as -126. The event must carry it as the byte 0x82
    // again, not as a sign-extended value.
    type({key_record(0x45, static_cast<char>(0x82), state)});  // é in code page 437

    KeyEvent read;
    ASSERT_TRUE(terminal.read_event(read));

    EXPECT_EQ(read, (KeyEvent{true, 0x45, state, 0x82}));
}

// --- The cursor shape goes through standard output ---

struct ShapeCase {
    const char* name;
    CursorShape shape;
    DWORD size;
    bool visible;
};

// These tests swap the standard output handle, which belongs to the whole process, so it is saved
// in SetUp and put back in TearDown.
class CursorShapes : public Win32Console, public testing::WithParamInterface<ShapeCase> {
protected:
    void SetUp() override {
        Win32Console::SetUp();
        standard_output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    void TearDown() override {
        // Put back before the base class closes output_, which the tests have installed as
        // standard output.
        SetStdHandle(STD_OUTPUT_HANDLE, standard_output_);
        Win32Console::TearDown();
    }
    CONSOLE_CURSOR_INFO cursor_info() const {
        CONSOLE_CURSOR_INFO info{};
        GetConsoleCursorInfo(output_, &info);
        return info;
    }
    static void present_shape(platform::Win32ConsoleTerminal& terminal, Screen& screen,
                              CursorShape shape) {
        screen.set_cursor_shape(shape);
        terminal.present(screen);
    }
    HANDLE standard_output_ = nullptr;
};

TEST_P(CursorShapes, SetsSizeAndVisibility) {
    // The test run's own standard output may be a file or a pipe, so the console is made standard
    // output first.
    SetStdHandle(STD_OUTPUT_HANDLE, output_);
    platform::Win32ConsoleTerminal terminal;
    Screen screen(width, height);

    present_shape(terminal, screen, GetParam().shape);

    EXPECT_EQ(cursor_info().dwSize, GetParam().size);
    EXPECT_EQ(cursor_info().bVisible != FALSE, GetParam().visible);
}

TEST_P(CursorShapes, StayWhenStandardOutputIsNotTheConsole) {
    SetStdHandle(STD_OUTPUT_HANDLE, output_);
    platform::Win32ConsoleTerminal terminal;
    Screen screen(width, height);
    // Begins with a shape unlike the one under test, since otherwise a change that wrongly took
    // place would go unnoticed: solid starts from hidden, the other two from solid.
    const CursorShape other =
        GetParam().shape == CursorShape::solid ? CursorShape::hidden : CursorShape::solid;
    present_shape(terminal, screen, other);
    const CONSOLE_CURSOR_INFO before = cursor_info();
    HANDLE null_device = CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The terminal has already set a shape on the console by now, so it must heed the standard
    // output of the moment, not the one it began with.
    SetStdHandle(STD_OUTPUT_HANDLE, null_device);

    present_shape(terminal, screen, GetParam().shape);

    EXPECT_EQ(cursor_info().dwSize, before.dwSize);
    EXPECT_EQ(cursor_info().bVisible, before.bVisible);
    CloseHandle(null_device);
}

// The size is the percentage of the cell that the cursor fills. The console accepts 1 to 100 only,
// so the hidden cursor has a size of 1 and is hidden by its visibility flag.
const ShapeCase shape_cases[] = {
    {.name = "hidden", .shape = CursorShape::hidden, .size = 1, .visible = false},
    {.name = "solid", .shape = CursorShape::solid, .size = 100, .visible = true},
    {.name = "normal", .shape = CursorShape::normal, .size = 25, .visible = true},
};

INSTANTIATE_TEST_SUITE_P(Shapes, CursorShapes, testing::ValuesIn(shape_cases),
                         test_support::case_name<ShapeCase>);

// --- The shared console rules over the real console ---

TEST_F(Win32Console, ConsoleWritesBoxBytesAndWrapsOnTheRealScreen) {
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal);
    console.set_text_colour(11);
    console.clear_screen();
    // Two columns before the end of the row, so the three bytes land at (79, 4), (80, 4) and (1,
    // 5), and the cursor follows at (2, 5). Colour 11 shows up as attribute 0x0B.
    console.move_to(79, 4);

    console.write_text("%c%c%c", 0xDA, 0xC4, 0xBF);
    console.present();

    EXPECT_EQ(cell_at({79, 4}), (Cell{0xDA, 0x0B}));
    EXPECT_EQ(cell_at({80, 4}), (Cell{0xC4, 0x0B}));
    EXPECT_EQ(cell_at({1, 5}), (Cell{0xBF, 0x0B}));
    EXPECT_EQ(console_cursor(), (Position{2, 5}));
}

// The start-up error goes where the shell's prompt left the cursor and leaves
// the cursor after it, where the shell, or the message on standard output of
// a later run, goes on; the program's last frame changes none of it.
TEST_F(Win32Console, ConsoleWritesTheStartUpErrorAtTheShellsCursor) {
    fill_by_other_means(blank);
    place_console_cursor({1, 7});
    write_by_other_means("C:\\>");
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal);

    console.write_text("ERROR: Incorrect parameters.\r\n");
    console.present();
    write_by_other_means("C:\\>");

    // The prompt fills columns 1 to 4, so the 28 characters of the message run from column 5 to
    // column 32. Its line end takes the second prompt to row 8, where the cursor stops at column
    // 5.
    EXPECT_EQ(cell_at({5, 7}).glyph, 'E');
    EXPECT_EQ(cell_at({32, 7}).glyph, '.');
    EXPECT_EQ(cell_at({1, 8}).glyph, 'C');
    EXPECT_EQ(console_cursor(), (Position{5, 8}));
}

TEST_F(Win32Console, ConsoleReadsAnExtendedKeyInTwoPartsAndRestoresTheInputMode) {
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal);
    const DWORD found = input_mode();
    type({key_record(vk_f1, 0), key_record(vk_f1, 0, 0, false)});

    // An extended key comes as a 0 and then its code, 59 for F1. The second part counts as a
    // waiting key until it is read, and the release record adds no key of its own.
    EXPECT_EQ(console.read_key(), 0);
    EXPECT_EQ(console.key_waiting(), 1);
    EXPECT_EQ(console.read_key(), 59);
    EXPECT_EQ(input_mode(), found);
}

TEST_F(Win32Console, ConsoleReadsCtrlCTypedDuringAReadAsAKey) {
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal);
    // Typed once the read has switched to raw input, as a user would: outside
    // raw input Ctrl+C is the interrupt and would end this test program.
    std::thread typist([this] {
        // The limit keeps the thread from polling for ever if the read never switches to raw
        // input.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (input_mode() != 0 && std::chrono::steady_clock::now() < deadline)
            Sleep(1);
        if (input_mode() == 0)
            type({key_record(vk_c, 3, LEFT_CTRL_PRESSED)});
        else
            type({key_record(vk_a, 'a')});  // ends the read: the test fails, not the program
    });

    // Blocks until the other thread has typed. The thread is joined before the check, as
    // destroying a std::thread that is still joinable ends the program.
    const int key = console.read_key();
    typist.join();

    EXPECT_EQ(key, 3);
}

TEST_F(Win32Console, ConsoleCountsNoReleaseOrLoneShiftAsAWaitingKeyAndConsumesNothing) {
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal);
    // The release of A and a press of Shift alone (0x10): two records that give no character to
    // read.
    type({key_record(vk_a, 'a', 0, false), key_record(0x10, 0, SHIFT_PRESSED)});
    console.present();  // a frame takes in what was typed

    EXPECT_EQ(console.key_waiting(), 0);
    type({key_record(vk_a, 'a')});
    console.present();
    EXPECT_EQ(console.key_waiting(), 1);
    // All three records typed so far are still in the console's buffer, so asking for a waiting
    // key does not take even the ones it passes over.
    EXPECT_EQ(unread_events(), 3u);
}

// --- No console at all ---

TEST(WithoutConsole, TheScreenIsEmptyAndEveryKeyReadFails) {
    // Detaches the whole process, not just this test: from here on it cannot open CONIN$ or
    // CONOUT$ unless it gets a console again.
    FreeConsole();
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal);

    EXPECT_EQ(terminal.screen_info().width, 0);
    EXPECT_EQ(terminal.screen_info().height, 0);
    EXPECT_EQ(terminal.screen_info().attribute, 0);
    // Without a console no key can ever arrive, so the read has to return with -1 where it would
    // otherwise wait.
    EXPECT_EQ(console.read_key(), -1);
}

}  // namespace
