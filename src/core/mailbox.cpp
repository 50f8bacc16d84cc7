#include "core/mailbox.h"

#include "platform/link/loader_link.h"

LoaderMailbox* Mailbox = nullptr;

namespace {
// The link the mailbox lives in; attached exactly while Mailbox is set.
LoaderLink link;
// The DOS state was taken over from the link, so it is owed back at the end.
bool dosStateTaken = false;
}  // namespace

bool AttachMailbox(long descriptor, long offset) {
  DetachMailbox();
  if (!AttachLoaderLink(descriptor, offset, link)) return false;
  Mailbox = link.mailbox;
  return true;
}

void TakeOverDosState() {
  if (Mailbox == nullptr) return;
  TakeDosState(link);
  dosStateTaken = true;
}

void HandBackDosState() {
  if (dosStateTaken) StoreDosState(link);
}

void DetachMailbox() {
  CloseLoaderLink(link);
  Mailbox = nullptr;
  dosStateTaken = false;
}

ShortText<127> MailboxCommand() {
  return Mailbox == nullptr ? ShortText<127>() : ShortText<127>(FieldText(Mailbox->command));
}

ShortText<127> MailboxParameters() {
  return Mailbox == nullptr ? ShortText<127>() : ShortText<127>(FieldText(Mailbox->parameters));
}

void SetMailboxCommand(std::string_view text) {
  if (Mailbox != nullptr) SetFieldText(Mailbox->command, text);
}

void SetMailboxParameters(std::string_view text) {
  if (Mailbox != nullptr) SetFieldText(Mailbox->parameters, text);
}
