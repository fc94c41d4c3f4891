/*
 * Checks how the console turns terminal events into keys: which events count as a waiting key,
 * what a read returns and what remains after a failure. Tests queue events on an in-memory
 * terminal, then alternate `key_waiting` and `read_key`. A function key takes two reads, so part
 * of the state lives in the console and not in the terminal's queue. Raw input must be off again
 * after a read, whether it succeeded or not.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/memory_terminal.h"
#include "testing/support/keys.h"

namespace {

using test_support::press;
using test_support::release;

TEST(ConsoleKeys, PendingCodeCountsAsAWaitingKeyWithoutAnyInput) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    terminal.queue_event(press(console::vk_f1));
    EXPECT_EQ(console.read_key(), 0);
    EXPECT_EQ(terminal.unread_events(), 0u);
    // F1 is one event but two codes, 0 and then 59. The queue is already empty here, so the answer
    // has to come from the code the console kept.
    EXPECT_EQ(console.key_waiting(), 1);
    EXPECT_EQ(console.key_waiting(), 1);
    EXPECT_EQ(console.read_key(), 59);
    EXPECT_EQ(console.key_waiting(), 0);
}

TEST(ConsoleKeys, WaitingKeyIsReportedUntilReadAndThenReturned) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    terminal.queue_events(
        {release('Q', 'q'), press(console::vk_shift, 0, console::shift_pressed), press('K', 'k')});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(console.key_waiting(), 1);
    // Asking three times removed nothing, not even the release and the Shift press ahead of K. The
    // read then skips those two and returns 'k'.
    EXPECT_EQ(terminal.unread_events(), 3u);
    EXPECT_EQ(console.read_key(), 'k');
    EXPECT_EQ(console.key_waiting(), 0);
}

TEST(ConsoleKeys, NothingButReleasesAndModifiersIsNoWaitingKey) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    terminal.queue_events({release('A', 'a'), press(console::vk_shift, 0, console::shift_pressed)});
    EXPECT_EQ(console.key_waiting(), 0);
}

TEST(ConsoleKeys, RawInputLastsOnlyForTheRead) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    // Ctrl+C arrives as character 3 and is returned as an ordinary key.
    terminal.queue_event(press('C', 3, console::left_ctrl_pressed));
    EXPECT_FALSE(terminal.in_raw_input());
    EXPECT_EQ(console.read_key(), 3);
    EXPECT_FALSE(terminal.in_raw_input());
}

TEST(ConsoleKeys, FailingToEnterRawInputFailsTheRead) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    terminal.queue_event(press('A', 'a'));
    terminal.fail_next_enter_raw_input();
    EXPECT_EQ(console.read_key(), -1);
    // The read gave up before taking an event, so the key is still queued for a later attempt.
    EXPECT_EQ(terminal.unread_events(), 1u);
}

TEST(ConsoleKeys, FailingToRestoreLosesTheKey) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    // F1 comes first because it would leave a second code behind. Its event is used up when
    // leaving raw input fails, and both halves must go: a kept 59 would be returned in place of
    // 'a'.
    terminal.queue_events({press(console::vk_f1), press('A', 'a')});
    terminal.fail_next_leave_raw_input();
    EXPECT_EQ(console.read_key(), -1);
    EXPECT_EQ(console.key_waiting(), 1) << "the next key is still there";
    EXPECT_EQ(console.read_key(), 'a') << "the lost F1 leaves no pending code";
}

TEST(ConsoleKeys, FailedEventReadRestoresTheSettings) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    // Nothing is queued, so the event read itself fails after raw input was entered; the settings
    // must be restored on this path too.
    EXPECT_EQ(console.read_key(), -1);
    EXPECT_FALSE(terminal.in_raw_input());
}

TEST(ConsoleKeys, LostKeyboardCountsAsAWaitingKeyAndItsReadFails) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    EXPECT_EQ(console.key_waiting(), 0);
    terminal.lose_input_after_polls(0);
    // Reporting a key sends a polling caller into `read_key`, where the loss shows as -1; an
    // answer of 0 would leave it polling.
    EXPECT_EQ(console.key_waiting(), 1);
    EXPECT_EQ(console.key_waiting(), 1) << "and stays waiting, as nothing is taken";
    EXPECT_EQ(console.read_key(), -1);
    EXPECT_FALSE(terminal.in_raw_input());
}

TEST(ConsolePause, WaitsWholeSecondsAndKeepsKeysPending) {
    console::MemoryTerminal terminal;
    console::Console console(terminal);
    terminal.queue_event(press('L', 'l'));
    console.pause_seconds(1);
    // The terminal records the requested sleep, so one second is checked as 1000 milliseconds.
    EXPECT_EQ(terminal.slept_milliseconds(), 1000);
    EXPECT_EQ(console.key_waiting(), 1);
    EXPECT_EQ(console.read_key(), 'l');
}

}  // namespace
