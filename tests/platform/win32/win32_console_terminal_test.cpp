#include "platform/win32/win32_console_terminal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ostream>
#include <thread>
#include <vector>

#include "console/console.h"

// These tests need a console of 80x25 cells with light grey on black
// (run_in_console.sh gives Wine's console one); they look at it through handles
// of their own.
namespace {

using console::Cell;
using console::CursorShape;
using console::KeyEvent;
using console::Position;

HANDLE open_device(const char* name) {
    return CreateFileA(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
}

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

INPUT_RECORD focus_record() {
    INPUT_RECORD record{};
    record.EventType = FOCUS_EVENT;
    record.Event.FocusEvent.bSetFocus = TRUE;
    return record;
}

constexpr WORD vk_f1 = 0x70;
constexpr WORD vk_a = 0x41;
constexpr WORD vk_c = 0x43;

class Win32Console : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(input_, INVALID_HANDLE_VALUE) << "no console: run through run_in_console.sh";
        ASSERT_NE(output_, INVALID_HANDLE_VALUE);
        FlushConsoleInputBuffer(input_);
    }
    void TearDown() override {
        FlushConsoleInputBuffer(input_);
        CloseHandle(input_);
        CloseHandle(output_);
    }

    Cell cell_at(Position position) const {
        CHAR_INFO info{};
        SMALL_RECT area{
            static_cast<SHORT>(position.column - 1), static_cast<SHORT>(position.row - 1),
            static_cast<SHORT>(position.column - 1), static_cast<SHORT>(position.row - 1)};
        ReadConsoleOutputA(output_, &info, COORD{1, 1}, COORD{0, 0}, &area);
        return Cell{static_cast<std::uint8_t>(info.Char.AsciiChar),
                    static_cast<std::uint8_t>(info.Attributes)};
    }
    Position console_cursor() const {
        CONSOLE_SCREEN_BUFFER_INFO buffer{};
        GetConsoleScreenBufferInfo(output_, &buffer);
        return Position{buffer.dwCursorPosition.X + 1, buffer.dwCursorPosition.Y + 1};
    }
    DWORD input_mode() const {
        DWORD mode = 0;
        GetConsoleMode(input_, &mode);
        return mode;
    }
    void type(const std::vector<INPUT_RECORD>& records) {
        DWORD written = 0;
        ASSERT_TRUE(WriteConsoleInputA(input_, records.data(), static_cast<DWORD>(records.size()),
                                       &written));
        ASSERT_EQ(written, records.size());
    }
    DWORD unread_events() const {
        DWORD count = 0;
        GetNumberOfConsoleInputEvents(input_, &count);
        return count;
    }

    HANDLE input_ = open_device("CONIN$");
    HANDLE output_ = open_device("CONOUT$");
};

TEST_F(Win32Console, ReadsTheScreenSizeAndAttributeAtStartUp) {
    platform::Win32ConsoleTerminal terminal;
    const console::ScreenInfo info = terminal.screen_info();
    EXPECT_EQ(info.width, 80);
    EXPECT_EQ(info.height, 25);
    EXPECT_EQ(info.attribute, 0x07);
}

TEST_F(Win32Console, PutsCellsWithTheirAttributesWithoutMovingTheCursor) {
    platform::Win32ConsoleTerminal terminal;
    terminal.set_cursor_position({3, 3});
    // A box corner, a bell and a line feed shown as glyphs, the full block.
    const std::vector<Cell> cells{{0xDA, 0x1B}, {0x07, 0x2E}, {0x0A, 0x07}, {0xDB, 0x8C}};

    terminal.put_cells({10, 5}, cells);

    for (std::size_t i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cell_at({10 + static_cast<int>(i), 5}), cells[i]) << "cell " << i;
    EXPECT_EQ(console_cursor(), (Position{3, 3}));
}

TEST_F(Win32Console, FillsEveryCellOfTheScreen) {
    platform::Win32ConsoleTerminal terminal;
    terminal.fill_screen({'x', 0x4E});
    for (const Position position :
         {Position{1, 1}, Position{80, 1}, Position{40, 13}, Position{1, 25}, Position{80, 25}})
        EXPECT_EQ(cell_at(position), (Cell{'x', 0x4E}))
            << "at (" << position.column << ", " << position.row << ")";
}

TEST_F(Win32Console, ScrollsUpOneRowAndBlanksTheLastInTheGivenAttribute) {
    platform::Win32ConsoleTerminal terminal;
    terminal.fill_screen({' ', 0x07});
    terminal.put_cells({5, 1}, std::vector<Cell>{{'a', 0x07}});
    terminal.put_cells({5, 2}, std::vector<Cell>{{'b', 0x07}});
    terminal.put_cells({80, 25}, std::vector<Cell>{{'z', 0x07}});

    terminal.scroll_up(0x1E);

    EXPECT_EQ(cell_at({5, 1}).glyph, 'b');
    EXPECT_EQ(cell_at({80, 24}).glyph, 'z');
    EXPECT_EQ(cell_at({1, 25}), (Cell{' ', 0x1E}));
    EXPECT_EQ(cell_at({80, 25}), (Cell{' ', 0x1E}));
}

TEST_F(Win32Console, ReportsTheConsolesOwnCursorAlsoAfterOutputByOtherMeans) {
    platform::Win32ConsoleTerminal terminal;
    terminal.set_cursor_position({7, 9});
    EXPECT_EQ(console_cursor(), (Position{7, 9}));
    EXPECT_EQ(terminal.cursor_position(), (Position{7, 9}));

    DWORD written = 0;
    WriteConsoleA(output_, "ab", 2, &written, nullptr);

    EXPECT_EQ(terminal.cursor_position(), (Position{9, 9}));
}

TEST_F(Win32Console, RawInputIsModeZeroOnlyForTheSpanOfARead) {
    platform::Win32ConsoleTerminal terminal;
    const DWORD found = input_mode();
    ASSERT_NE(found, 0u);

    ASSERT_TRUE(terminal.enter_raw_input());
    EXPECT_EQ(input_mode(), 0u);
    ASSERT_TRUE(terminal.leave_raw_input());
    EXPECT_EQ(input_mode(), found);
}

TEST_F(Win32Console, PendingEventsAreShownInOrderAndStayUnread) {
    platform::Win32ConsoleTerminal terminal;
    type({key_record(vk_f1, 0), key_record(vk_f1, 0, 0, false), focus_record(),
          key_record(vk_a, 'a')});
    const std::vector<KeyEvent> expected{
        {true, vk_f1, 0, 0}, {false, vk_f1, 0, 0}, {false, 0, 0, 0}, {true, vk_a, 0, 'a'}};

    const std::span<const KeyEvent> pending = terminal.pending_events();

    EXPECT_EQ(std::vector<KeyEvent>(pending.begin(), pending.end()), expected);
    EXPECT_EQ(unread_events(), 4u);
    for (const KeyEvent& next : expected) {
        KeyEvent read;
        ASSERT_TRUE(terminal.read_event(read));
        EXPECT_EQ(read, next);
    }
    EXPECT_TRUE(terminal.pending_events().empty());
}

TEST_F(Win32Console, KeyEventsKeepControlKeyStateAndTheCharacterByte) {
    platform::Win32ConsoleTerminal terminal;
    const DWORD state = LEFT_CTRL_PRESSED | RIGHT_ALT_PRESSED | NUMLOCK_ON | SHIFT_PRESSED;
    type({key_record(0x45, static_cast<char>(0x82), state)});  // é in code page 437

    KeyEvent read;
    ASSERT_TRUE(terminal.read_event(read));

    EXPECT_EQ(read, (KeyEvent{true, 0x45, state, 0x82}));
}

// --- The cursor shape goes through standard output ---

struct ShapeCase {
    CursorShape shape;
    DWORD size;
    bool visible;
    friend void PrintTo(const ShapeCase& c, std::ostream* out) {
        *out << "shape " << static_cast<int>(c.shape);
    }
};

class CursorShapes : public Win32Console, public testing::WithParamInterface<ShapeCase> {
protected:
    void SetUp() override {
        Win32Console::SetUp();
        standard_output_ = GetStdHandle(STD_OUTPUT_HANDLE);
    }
    void TearDown() override {
        SetStdHandle(STD_OUTPUT_HANDLE, standard_output_);
        Win32Console::TearDown();
    }
    CONSOLE_CURSOR_INFO cursor_info() const {
        CONSOLE_CURSOR_INFO info{};
        GetConsoleCursorInfo(output_, &info);
        return info;
    }
    HANDLE standard_output_ = nullptr;
};

TEST_P(CursorShapes, SetsSizeAndVisibility) {
    SetStdHandle(STD_OUTPUT_HANDLE, output_);
    platform::Win32ConsoleTerminal terminal;

    terminal.set_cursor_shape(GetParam().shape);

    EXPECT_EQ(cursor_info().dwSize, GetParam().size);
    EXPECT_EQ(cursor_info().bVisible != FALSE, GetParam().visible);
}

TEST_P(CursorShapes, StayWhenStandardOutputIsNotTheConsole) {
    SetStdHandle(STD_OUTPUT_HANDLE, output_);
    platform::Win32ConsoleTerminal terminal;
    const CursorShape other =
        GetParam().shape == CursorShape::solid ? CursorShape::hidden : CursorShape::solid;
    terminal.set_cursor_shape(other);
    const CONSOLE_CURSOR_INFO before = cursor_info();
    HANDLE null_device = CreateFileA("NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetStdHandle(STD_OUTPUT_HANDLE, null_device);

    terminal.set_cursor_shape(GetParam().shape);

    EXPECT_EQ(cursor_info().dwSize, before.dwSize);
    EXPECT_EQ(cursor_info().bVisible, before.bVisible);
    CloseHandle(null_device);
}

INSTANTIATE_TEST_SUITE_P(Shapes, CursorShapes,
                         testing::Values(ShapeCase{CursorShape::hidden, 1, false},
                                         ShapeCase{CursorShape::solid, 100, true},
                                         ShapeCase{CursorShape::normal, 25, true}));

// --- The shared console rules over the real console ---

TEST_F(Win32Console, ConsoleWritesBoxBytesAndWrapsOnTheRealScreen) {
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal);
    console.set_text_colour(11);
    console.clear_screen();
    console.move_to(79, 4);

    console.write_text("%c%c%c", 0xDA, 0xC4, 0xBF);

    EXPECT_EQ(cell_at({79, 4}), (Cell{0xDA, 0x0B}));
    EXPECT_EQ(cell_at({80, 4}), (Cell{0xC4, 0x0B}));
    EXPECT_EQ(cell_at({1, 5}), (Cell{0xBF, 0x0B}));
    EXPECT_EQ(console_cursor(), (Position{2, 5}));
}

TEST_F(Win32Console, ConsoleReadsAnExtendedKeyInTwoPartsAndRestoresTheInputMode) {
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal);
    const DWORD found = input_mode();
    type({key_record(vk_f1, 0), key_record(vk_f1, 0, 0, false)});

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
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (input_mode() != 0 && std::chrono::steady_clock::now() < deadline)
            Sleep(1);
        if (input_mode() == 0)
            type({key_record(vk_c, 3, LEFT_CTRL_PRESSED)});
        else
            type({key_record(vk_a, 'a')});  // ends the read: the test fails, not the program
    });

    const int key = console.read_key();
    typist.join();

    EXPECT_EQ(key, 3);
}

TEST_F(Win32Console, ConsoleCountsNoReleaseOrLoneShiftAsAWaitingKeyAndConsumesNothing) {
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal);
    type({key_record(vk_a, 'a', 0, false), key_record(0x10, 0, SHIFT_PRESSED)});

    EXPECT_EQ(console.key_waiting(), 0);
    type({key_record(vk_a, 'a')});
    EXPECT_EQ(console.key_waiting(), 1);
    EXPECT_EQ(unread_events(), 3u);
}

// --- No console at all ---

TEST(WithoutConsole, TheScreenIsEmptyAndEveryKeyReadFails) {
    FreeConsole();
    platform::Win32ConsoleTerminal terminal;
    console::Console console(terminal);

    EXPECT_EQ(terminal.screen_info().width, 0);
    EXPECT_EQ(terminal.screen_info().height, 0);
    EXPECT_EQ(terminal.screen_info().attribute, 0);
    EXPECT_EQ(console.read_key(), -1);
}

}  // namespace
