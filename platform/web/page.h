#pragma once

#include <cstddef>
#include <span>

// The page around the program, reached through the functions its script
// provides: the only calls into JavaScript. The waits hand control back to the
// browser (Asyncify unwinds the program and rewinds it once their promise
// settles), so the page draws and takes keys meanwhile and nothing spins.
namespace platform::page {

// Terminal bytes for the page's terminal, copied at once.
void write(std::span<const char> bytes);
// Returns once the terminal has taken in everything written so far.
void drain_output();
// Returns once a key's bytes are queued or `timeout_ms` has passed; a
// negative timeout waits for a key alone.
void wait_for_input(double timeout_ms);
// Moves queued key bytes into `buffer`, oldest first; returns their count.
std::size_t take_input(std::span<char> buffer);
// Milliseconds on the page's monotonic clock.
double now_ms();
// A pause on the page's timer.
void sleep_ms(int milliseconds);
// The program has ended with this status; main's own return value reaches no
// one once the program has waited.
void report_exit(int status);

}  // namespace platform::page
