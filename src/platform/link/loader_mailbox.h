// The mailbox the loader lends the kernel, and the two tokens they agree on.
//
// Both programs include this header: its layout is the contract between them.
// The mailbox is 256 bytes: two length-prefixed texts of code page 437, each of at
// most 127 characters; bytes behind a field's length mean nothing. On entry to the
// kernel the command field holds StartToken (first start) or ReloadToken (a restart
// after a command); on exit it holds the command to run, or nothing when the user
// quit, and the parameters field holds that command's tail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::size_t MailboxFieldCapacity = 127;

struct MailboxField {
  std::uint8_t length;                       // 0..127; a larger value is read as 127
  char characters[MailboxFieldCapacity];     // code page 437
};

struct LoaderMailbox {
  MailboxField command;     // offset 0: a token on entry, the command to run on exit
  MailboxField parameters;  // offset 128: the command's tail
};

static_assert(sizeof(LoaderMailbox) == 256, "the mailbox is exactly 256 bytes");
static_assert(offsetof(LoaderMailbox, parameters) == 128, "the tail field starts at 128");

// The kernel's two tokens. Neither is a prefix of the other, and neither can be
// mistaken for a command: a command is a host path or a DOS path, and both tokens
// begin with a character that starts neither.
inline constexpr std::string_view StartToken = "#KX-LOADER-START-1";
inline constexpr std::string_view ReloadToken = "#KX-LOADER-RELOAD-1";

// The text of a field (never more than its capacity, whatever its length byte says).
inline std::string_view FieldText(const MailboxField& field) {
  std::size_t length = field.length < MailboxFieldCapacity ? field.length : MailboxFieldCapacity;
  return {field.characters, length};
}

// Stores `text` in a field, cut to 127 characters.
inline void SetFieldText(MailboxField& field, std::string_view text) {
  std::size_t length = text.size() < MailboxFieldCapacity ? text.size() : MailboxFieldCapacity;
  text.copy(field.characters, length);
  field.length = static_cast<std::uint8_t>(length);
}
