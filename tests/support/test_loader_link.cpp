#include "support/test_loader_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "core/mailbox.h"

TestLoaderLink::TestLoaderLink() {
  if (!CreateLoaderLink(link_)) throw std::runtime_error("cannot make the loader link");
}

TestLoaderLink::~TestLoaderLink() {
  // The kernel's own descriptor goes with its detach; those it refused are still
  // open and are closed here (a number the kernel closed and the test reused for
  // something else is left alone: only shared-memory files are closed).
  DetachMailbox();
  for (int descriptor : kernelDescriptors_) {
    if (fcntl(descriptor, F_GET_SEALS) != -1) close(descriptor);
  }
  CloseLoaderLink(link_);
}

std::vector<std::string> TestLoaderLink::KernelParameters() {
  int descriptor = dup(link_.descriptor);
  if (descriptor == -1) throw std::runtime_error("cannot duplicate the link's descriptor");
  kernelDescriptors_.push_back(descriptor);
  return {std::to_string(descriptor), std::to_string(link_.header->mailboxOffset)};
}
