// The loader's side of the link, for tests that run the kernel in this process: the
// link made as the loader makes it, and a second descriptor of the same file that
// stands for the one the kernel inherits. The kernel's side is detached when the
// link goes, so a test leaves no descriptor open.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/link/loader_link.h"

class TestLoaderLink {
 public:
  TestLoaderLink();
  ~TestLoaderLink();
  TestLoaderLink(const TestLoaderLink&) = delete;
  TestLoaderLink& operator=(const TestLoaderLink&) = delete;

  LoaderLink& Link() { return link_; }
  LoaderMailbox& Mailbox() { return *link_.mailbox; }
  void SetCommand(std::string_view text) { SetFieldText(link_.mailbox->command, text); }
  void SetParameters(std::string_view text) { SetFieldText(link_.mailbox->parameters, text); }
  std::string_view Command() const { return FieldText(link_.mailbox->command); }
  std::string_view Parameters() const { return FieldText(link_.mailbox->parameters); }

  // A fresh descriptor for the kernel (the previous one, if any, is the kernel's to
  // close) and the two numbers of its command line.
  std::vector<std::string> KernelParameters();

 private:
  LoaderLink link_;
  std::vector<int> kernelDescriptors_;  // handed out; closed here if the kernel did not
};
