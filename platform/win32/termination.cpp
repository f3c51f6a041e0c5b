#include "platform/win32/termination.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <utility>

namespace win32 {

namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

volatile std::sig_atomic_t pendingSignal = 0;
// What each signal did before ours was installed: a sanitizer's report, a shell's nohup.
struct sigaction previousActions[NSIG];
volatile std::sig_atomic_t undoing = 0;

std::function<void()>& Undo() {
  static std::function<void()> undo;
  return undo;
}

// At most once, whichever way comes first.
void RunUndo() {
  if (undoing != 0) return;
  undoing = 1;
  if (auto& undo = Undo()) {
    undo();
    undo = nullptr;
  }
  undoing = 0;
}

// The signal goes on to whatever would have taken it without us, which ends the process.
[[noreturn]] void EndBy(int signal) {
  sigaction(signal, &previousActions[signal], nullptr);
  // Inside its own handler the signal is blocked: let it through.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);  // not reached unless whatever took it before let the process live
}

// Only noted here: undoing means calls into the display server, which a signal handler
// must not make while the main thread may be inside one. The message pump takes it.
void NoteEndingSignal(int signal) {
  if (pendingSignal != 0) EndBy(signal);  // asked twice: the pump is not turning
  pendingSignal = signal;
}

// A crash: nothing is safe any more, but the mode is worth the try.
void OnCrash(int signal) {
  RunUndo();
  EndBy(signal);
}

void InstallHandlers() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(RunUndo);
  for (int signal : kEndingSignals) {
    struct sigaction action {};
    action.sa_handler = NoteEndingSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previousActions[signal]);
    // A signal the program was started to ignore (nohup) stays ignored: it ends nothing.
    if (previousActions[signal].sa_handler == SIG_IGN) sigaction(signal, &previousActions[signal], nullptr);
  }
  for (int signal : kCrashSignals) {
    struct sigaction action {};
    action.sa_handler = OnCrash;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, &previousActions[signal]);
  }
}

}  // namespace

void UndoAtTermination(std::function<void()> undo) {
  if (undo) InstallHandlers();
  Undo() = std::move(undo);
}

void TakePendingTermination() {
  const int signal = pendingSignal;
  if (signal == 0) return;
  RunUndo();
  EndBy(signal);
}

}  // namespace win32
