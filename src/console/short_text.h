// Texts of code page 437 with a fixed maximum length, as the program stores them:
// a longer text assigned to one is cut to that length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

template <std::size_t Max>
class ShortText {
  static_assert(Max >= 1 && Max <= 255, "a text holds at most 255 characters");

 public:
  ShortText() = default;
  ShortText(std::string_view text) { Assign(text); }  // NOLINT: cuts, as assignment does
  ShortText(const char* text) : ShortText(std::string_view(text)) {}  // NOLINT
  ShortText(const std::string& text) : ShortText(std::string_view(text)) {}  // NOLINT

  static constexpr std::size_t Capacity() { return Max; }
  std::size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  std::string_view View() const { return {chars_, length_}; }
  operator std::string_view() const { return View(); }  // NOLINT
  std::string Str() const { return std::string(View()); }

  // The character at 0-based `index` (index < Length()).
  std::uint8_t operator[](std::size_t index) const { return static_cast<std::uint8_t>(chars_[index]); }

  bool operator==(std::string_view other) const { return View() == other; }

 private:
  void Assign(std::string_view text) {
    length_ = static_cast<std::uint8_t>(text.size() < Max ? text.size() : Max);
    text.copy(chars_, length_);
  }

  std::uint8_t length_ = 0;  // characters held, 0..Max
  char chars_[Max] = {};     // the characters; those behind length_ mean nothing
};

// A text of the general kind: at most 255 characters.
using Text = ShortText<255>;
