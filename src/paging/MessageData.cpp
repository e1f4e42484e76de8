#include "paging/MessageData.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace pager {

namespace {

constexpr int kFieldBits = 20;
constexpr int kCharacterBits = 7;
constexpr int kDigitBits = 4;
constexpr std::uint32_t kEndOfText = 0x04;
constexpr std::uint32_t kNumericSpace = 0xC;
// The characters of the numeric set at their codes 0x0 to 0xF; 0xA is not used.
constexpr std::string_view kNumericSet{"0123456789\0U -][", 16};
constexpr std::string_view kNumericSetNamed = "0-9, space, U, -, ], [";

// Collects bits into 20-bit fields, the first bit in the top bit of its field.
class FieldWriter {
 public:
  // The `count` lowest bits of `value`, the lowest first.
  void putLowFirst(std::uint32_t value, int count) {
    for (int bit = 0; bit < count; ++bit) put((value >> bit) & 1u);
  }
  bool atFieldStart() const { return used_ == 0; }
  std::vector<std::uint32_t> finish(std::uint32_t fill, int fillBits) {
    while (!atFieldStart()) putLowFirst(fill, std::min(fillBits, kFieldBits - used_));
    return std::move(fields_);
  }

 private:
  void put(std::uint32_t bit) {
    if (used_ == 0) fields_.push_back(0);
    fields_.back() |= bit << (kFieldBits - 1 - used_);
    used_ = (used_ + 1) % kFieldBits;
  }
  std::vector<std::uint32_t> fields_;
  int used_ = 0;
};

// The length of the UTF-8 sequence that begins with `lead`, 1 for a byte that begins none.
std::size_t sequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

std::size_t characterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < text.size(); at += sequenceLength(static_cast<unsigned char>(text[at])))
    ++count;
  return count;
}

// "the text's character 'é' at position 3", counting characters from 1.
std::string characterAt(std::string_view text, std::size_t byte) {
  const std::size_t position = characterCount(text.substr(0, byte)) + 1;
  const std::string_view character =
      text.substr(byte, sequenceLength(static_cast<unsigned char>(text[byte])));
  const bool printable = character.size() > 1 || (character[0] >= 0x20 && character[0] < 0x7F);
  std::string shown = printable ? "'" + std::string(character) + "'" : "";
  if (!printable) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto value = static_cast<unsigned char>(character[0]);
    shown = std::string("0x") + kHex[value >> 4] + kHex[value & 0xF];
  }
  return "the text's character " + shown + " at position " + std::to_string(position);
}

std::optional<std::uint32_t> numericCode(char character) {
  if (character == '\0') return std::nullopt;
  const std::size_t code = kNumericSet.find(character);
  if (code == std::string_view::npos) return std::nullopt;
  return static_cast<std::uint32_t>(code);
}

MessageDataResult refused(std::string message) { return {false, std::move(message), {}}; }

MessageDataResult alphanumericData(std::string_view text) {
  FieldWriter writer;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const auto character = static_cast<unsigned char>(text[at]);
    if (character == 0 || character > 0x7F)
      return refused(characterAt(text, at) + " is not a 7-bit character");
    writer.putLowFirst(character, kCharacterBits);
  }
  writer.putLowFirst(kEndOfText, kCharacterBits);
  return {true, "", writer.finish(kEndOfText, kCharacterBits)};
}

MessageDataResult numericData(std::string_view text) {
  FieldWriter writer;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const std::optional<std::uint32_t> code = numericCode(text[at]);
    if (!code)
      return refused(characterAt(text, at) + " is not in the numeric set (" + std::string(kNumericSetNamed) +
                     ")");
    writer.putLowFirst(*code, kDigitBits);
  }
  return {true, "", writer.finish(kNumericSpace, kDigitBits)};
}

}  // namespace

MessageDataResult messageData(const PocsagPage& page) {
  if (page.kind == PageKind::toneOnly)
    return page.text.empty() ? MessageDataResult{} : refused("a tone-only page carries no text");
  if (const std::size_t count = characterCount(page.text); count > kMaxPageText)
    return refused("the text has " + std::to_string(count) + " characters, more than the " +
                   std::to_string(kMaxPageText) + " a page carries");
  return page.kind == PageKind::numeric ? numericData(page.text) : alphanumericData(page.text);
}

}  // namespace pager
