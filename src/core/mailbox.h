// The loader's mailbox as the kernel sees it, and the link it lives in.
//
// `Mailbox` is set by the handshake and stays unset (null) in stand-alone mode;
// nothing reads or writes the mailbox then, and the field operations below do
// nothing without one.
#pragma once

#include <string_view>

#include "console/short_text.h"
#include "platform/link/loader_mailbox.h"

// The loader's mailbox for this run; null when there is none.
extern LoaderMailbox* Mailbox;

// Attaches to the link that `descriptor` and `offset` name and sets Mailbox; false
// (Mailbox stays null) when they name no link.
bool AttachMailbox(long descriptor, long offset);

// From an accepted start on, the current drive and directories are the ones the
// link carries, and HandBackDosState writes them back at the end of the run.
void TakeOverDosState();
void HandBackDosState();

// Forgets the link (unmapped and closed): for tests that run the kernel repeatedly.
void DetachMailbox();

ShortText<127> MailboxCommand();
ShortText<127> MailboxParameters();
void SetMailboxCommand(std::string_view text);
void SetMailboxParameters(std::string_view text);
