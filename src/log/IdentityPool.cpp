#include "log/IdentityPool.h"

#include <algorithm>
#include <cctype>

#include "image/FixedFormText.h"
#include "image/SettingsFields.h"
#include "link/TransferObserver.h"

namespace pager {

namespace {

constexpr std::size_t kLongestName = 64;
// Address 0 is no address: a pool hands out the receive addresses a pager listens on.
constexpr std::uint32_t kFirstAddress = 1;
constexpr auto kLastAddress = static_cast<std::uint32_t>(addressNumber.max);

bool nameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_' || c == '.';
}

// An empty text is refused here before the fixed-form check is asked.
bool serialNumber(const std::string& text) {
  return !text.empty() && fixedFormText(FixedForm::serialNumber, text).has_value();
}

std::string range(const std::string& first, const std::string& last) { return first + ".." + last; }

std::string range(std::uint32_t first, std::uint32_t last) {
  return range(std::to_string(first), std::to_string(last));
}

// `number` as a serial number of the pool whose first one is `first`: as wide, with leading zeros.
std::string serialOfWidth(const std::string& first, std::uint64_t number) {
  const std::string digits = std::to_string(number);
  return std::string(first.size() - std::min(first.size(), digits.size()), '0') + digits;
}

}  // namespace

std::vector<std::string> poolRangeProblems(const PoolRanges& ranges) {
  std::vector<std::string> problems;
  if (ranges.name.empty() || ranges.name.size() > kLongestName ||
      !std::ranges::all_of(ranges.name, nameCharacter))
    problems.push_back("pool name \"" + ranges.name + "\": expected 1 to " + std::to_string(kLongestName) +
                       " letters, digits, '-', '_' or '.'");
  const std::string addresses = range(ranges.addressFirst, ranges.addressLast);
  // Both ends are tested through min and max, so a backwards range is also checked for its limits,
  // and one address range yields at most one problem.
  if (std::min(ranges.addressFirst, ranges.addressLast) < kFirstAddress ||
      std::max(ranges.addressFirst, ranges.addressLast) > kLastAddress)
    problems.push_back("--address: " + addresses + " is outside " + range(kFirstAddress, kLastAddress));
  else if (ranges.addressLast < ranges.addressFirst)
    problems.push_back("--address: " + addresses + " runs backwards");
  if (ranges.addressStep < 1)
    problems.push_back("--address-step: " + std::to_string(ranges.addressStep) + " is below 1");
  const std::string serials = range(ranges.serialFirst, ranges.serialLast);
  // The digits are checked first because std::stoull in the next branch throws on text that is not
  // a number.
  if (!serialNumber(ranges.serialFirst) || !serialNumber(ranges.serialLast))
    problems.push_back("--serial: " + serials + ": expected " + fixedFormName(FixedForm::serialNumber));
  else if (std::stoull(ranges.serialLast) < std::stoull(ranges.serialFirst))
    problems.push_back("--serial: " + serials + " runs backwards");
  return problems;
}

// Bad ranges count as 0. That check also keeps the subtractions below from wrapping and the
// division from meeting a step of 0.
std::uint64_t poolSize(const PoolRanges& ranges) {
  if (!poolRangeProblems(ranges).empty()) return 0;
  // Both ends count: 1000..1010 with step 5 gives 10 / 5 + 1 = 3 addresses. With serials
  // 0101..0102 the pool still has only 2 identities.
  const std::uint64_t addresses = (ranges.addressLast - ranges.addressFirst) / ranges.addressStep + 1;
  const std::uint64_t serials = std::stoull(ranges.serialLast) - std::stoull(ranges.serialFirst) + 1;
  return std::min(addresses, serials);
}

PoolIdentity poolIdentity(const PoolRanges& ranges, std::uint64_t index) {
  PoolIdentity identity;
  identity.index = index;
  identity.address1 = static_cast<std::uint32_t>(ranges.addressFirst + index * ranges.addressStep);
  identity.serialNumber = serialOfWidth(ranges.serialFirst, std::stoull(ranges.serialFirst) + index);
  return identity;
}

std::optional<std::uint64_t> poolIndex(const PoolRanges& ranges, std::uint32_t address1) {
  // Both tests come before the arithmetic they protect: the subtraction would wrap and the
  // remainder would divide by zero.
  if (address1 < ranges.addressFirst || ranges.addressStep == 0) return std::nullopt;
  const std::uint32_t offset = address1 - ranges.addressFirst;
  if (offset % ranges.addressStep != 0) return std::nullopt;
  const std::uint64_t index = offset / ranges.addressStep;
  // An address inside the range may still have no identity when serials run out first: with
  // 1000..1010, step 5 and two serials, 1010 has index 2 and is refused.
  if (index >= poolSize(ranges)) return std::nullopt;
  return index;
}

std::optional<std::pair<std::string, std::string>> splitRange(std::string_view text) {
  const std::size_t dots = text.find("..");
  // Both halves must hold something, so "5.." and "..5" are refused. Whether they are numbers is
  // left to the caller.
  if (dots == std::string_view::npos || dots == 0 || dots + 2 == text.size()) return std::nullopt;
  return std::pair(std::string(text.substr(0, dots)), std::string(text.substr(dots + 2)));
}

std::string_view identityStateName(IdentityState state) {
  switch (state) {
    case IdentityState::taken:
      return "taken";
    case IdentityState::written:
      return "written";
    case IdentityState::usedElsewhere:
      return "used elsewhere";
    case IdentityState::spoiled:
      return "spoiled";
  }
  return {};
}

std::string_view finishedStateName(std::string_view outcome, bool headerBegun) {
  // Success is tested first, since a finished WRITE counts as written whatever headerBegun says.
  if (outcome == kWriteOkMessage) return identityStateName(IdentityState::written);
  return headerBegun ? identityStateName(IdentityState::spoiled) : kReturnedState;
}

std::string noPoolMessage(const std::string& name) { return "no pool named " + name; }

std::string poolExistsMessage(const std::string& name) { return "a pool named " + name + " exists already"; }

std::string poolUsedUpMessage(const PoolRanges& ranges) {
  return "pool " + ranges.name + " is used up: its " + std::to_string(poolSize(ranges)) +
         " identities are taken";
}

std::string poolOverlapMessage(const PoolRanges& ranges, const PoolRanges& other) {
  std::vector<std::string> parts;
  const std::uint32_t addressFrom = std::max(ranges.addressFirst, other.addressFirst);
  const std::uint32_t addressTo = std::min(ranges.addressLast, other.addressLast);
  if (addressFrom <= addressTo) parts.push_back("address 1 " + range(addressFrom, addressTo));
  const std::uint64_t serialFrom = std::max(std::stoull(ranges.serialFirst), std::stoull(other.serialFirst));
  const std::uint64_t serialTo = std::min(std::stoull(ranges.serialLast), std::stoull(other.serialLast));
  if (serialFrom <= serialTo) {
    parts.push_back("serial number " + range(serialOfWidth(ranges.serialFirst, serialFrom),
                                             serialOfWidth(ranges.serialFirst, serialTo)));
  }
  if (parts.empty()) return {};
  std::string text = "pool " + ranges.name + " overlaps pool " + other.name + ": ";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i == 0 ? "" : " and ") + parts[i];
  return text + (parts.size() == 1 ? " is in both" : " are in both");
}

}  // namespace pager
