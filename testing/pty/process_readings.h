// What the kernel tells of a process under test through /proc and wait4: its
// state, the processor time it used, its writes and its peak memory.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>

namespace pty_harness {

// Whether the process is stopped at this moment; false once it is gone.
bool stopped_now(pid_t pid);

// The processor time (user and system) a running or not yet reaped process
// has used, in the kernel's clock ticks; zero once it is gone.
std::chrono::microseconds processor_time_of(pid_t pid);
// The same from what wait4 reports of an ended process.
std::chrono::microseconds processor_time_of(const rusage& usage);

// The time the process's first thread has spent on a processor, to the
// nanosecond (the scheduler's own account); zero once it is gone.
std::chrono::nanoseconds scheduled_time_of(pid_t pid);

struct WriteCounts {
    std::int64_t calls = 0;
    std::int64_t bytes = 0;
};

// The write calls the process has made and the bytes they took; empty where
// the kernel keeps no such account (or the process is gone).
std::optional<WriteCounts> write_counts_of(pid_t pid);

// The process's peak resident memory since exec (VmHWM), in kilobytes; zero
// once it is gone.
std::int64_t peak_resident_kb_of(pid_t pid);

}  // namespace pty_harness
