// A pseudo-terminal of 80 x 25 that says it is tmux-256color, for the benchmarks
// that run the terminal backend in their own process: a thread takes everything
// sent to it, as a fast terminal would, and counts the bytes.
#pragma once

#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_device.h"

struct BenchPty {
  int master = -1;
  int slave = -1;
  std::atomic<long long> bytes{0};
  std::atomic<bool> stop{false};
  std::thread reader;
};
inline BenchPty pty;

inline void ReadTerminal() {
  char buffer[65536];
  while (!pty.stop) {
    pollfd fd{pty.master, POLLIN, 0};
    if (poll(&fd, 1, 20) <= 0) continue;
    ssize_t got = read(pty.master, buffer, sizeof buffer);
    if (got > 0) pty.bytes += got;
  }
}

// Opens the pseudo-terminal and starts the terminal backend on it; false when either fails.
inline bool OpenTerminal() {
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  if (openpty(&pty.master, &pty.slave, nullptr, nullptr, &size) != 0) return false;
  setenv("TERM", "tmux-256color", 1);
  pty.reader = std::thread(ReadTerminal);
  return StartTerminalOn(pty.slave, pty.slave);
}

inline void CloseTerminal() {
  StopTerminal();
  pty.stop = true;
  if (pty.reader.joinable()) pty.reader.join();
  close(pty.slave);
  close(pty.master);
}
