#include "loader/loader_loop.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "loader/child_process.h"
#include "loader/command_resolution.h"
#include "loader/screen_size.h"
#include "loader/terminal_rescue.h"
#include "platform/link/loader_link.h"

namespace {

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

int StartKernel(const std::string& kernelPath, const LoaderLink& link) {
  ChildProgram kernel;
  kernel.program = kernelPath;
  kernel.arguments = {std::to_string(link.descriptor), std::to_string(link.header->mailboxOffset)};
  kernel.link = &link;
  kernel.endsWithLoader = true;
  return RunChild(kernel);
}

// Runs the command the kernel left, where the kernel left the current directory.
void RunLeftCommand(const LoaderLink& link) {
  HostCommand command = ResolveCommand(FieldText(link.mailbox->command),
                                       FieldText(link.mailbox->parameters),
                                       EnvironmentValue("COMSPEC"));
  if (!command.runnable) {
    std::fprintf(stderr, "%s\n", command.error.c_str());
    return;
  }
  ChildProgram child;
  std::string error;
  if (!CurrentHostDirectory(child.directory, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  // The kernel showed that folder: another one that someone put under its name since
  // is not where the command runs, nor where its program is taken from.
  if (!LeftCurrentFolder(link, child.directoryDevice, child.directoryInode)) {
    child.directoryDevice = child.directoryInode = 0;
  }
  child.program = command.program;
  child.arguments = command.arguments;
  RunChild(child);
}

// Keys typed while the command ran and not read by it are not meant for the kernel.
void DiscardTypedAhead() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

// The kernel has taken the token only if it accepted the start; a token still there
// means it refused, could not start, or died before its handshake.
bool KernelAccepted(const LoaderLink& link) {
  std::string_view command = FieldText(link.mailbox->command);
  return command != StartToken && command != ReloadToken;
}

}  // namespace

void ProvideComspec() {
  // An empty value names no interpreter either: the kernel would leave an empty
  // command for Shell, which reads as a quit.
  if (!EnvironmentValue("COMSPEC").empty()) return;
  std::string shell = EnvironmentValue("SHELL");
  setenv("COMSPEC", shell.empty() ? "/bin/sh" : shell.c_str(), 1);
}

int RunLoader(const std::string& kernelPath) {
  SaveUserTerminal();
  InstallSignalRelay();
  ProvideComspec();
  LoaderLink link;
  if (!CreateLoaderLink(link)) {
    std::perror("kx: cannot make the mailbox");
    return 1;
  }
  StoreDosState(link);
  AskForScreenSize();
  SetFieldText(link.mailbox->command, StartToken);
  int code = 0;
  for (;;) {
    code = StartKernel(kernelPath, link);
    if (LastChildSignalled()) {
      RescueUserTerminal();
      ReportKernelSignal(code);
      break;
    }
    if (RelayedSignal() != 0 || !KernelAccepted(link) || FieldText(link.mailbox->command).empty()) {
      break;
    }
    TakeDosState(link);
    RunLeftCommand(link);
    if (RelayedSignal() != 0) break;
    DiscardTypedAhead();
    SetFieldText(link.mailbox->command, ReloadToken);
  }
  CloseLoaderLink(link);
  GiveScreenSizeBack();
  if (RelayedSignal() != 0) EndBySignal(RelayedSignal());
  return code;
}
