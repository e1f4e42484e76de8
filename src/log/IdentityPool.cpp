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

bool serialNumber(const std::string& text) {
  return !text.empty() && fixedFormText(FixedForm::serialNumber, text).has_value();
}

std::string range(const std::string& first, const std::string& last) { return first + ".." + last; }

std::string range(std::uint32_t first, std::uint32_t last) {
  return range(std::to_string(first), std::to_string(last));
}

}  // namespace

std::vector<std::string> poolSpecProblems(const PoolSpec& spec) {
  std::vector<std::string> problems;
  if (spec.name.empty() || spec.name.size() > kLongestName || !std::ranges::all_of(spec.name, nameCharacter))
    problems.push_back("pool name \"" + spec.name + "\": expected 1 to " + std::to_string(kLongestName) +
                       " letters, digits, '-', '_' or '.'");
  const std::string addresses = range(spec.addressFirst, spec.addressLast);
  if (std::min(spec.addressFirst, spec.addressLast) < kFirstAddress ||
      std::max(spec.addressFirst, spec.addressLast) > kLastAddress)
    problems.push_back("--address: " + addresses + " is outside " + range(kFirstAddress, kLastAddress));
  else if (spec.addressLast < spec.addressFirst)
    problems.push_back("--address: " + addresses + " runs backwards");
  if (spec.addressStep < 1)
    problems.push_back("--address-step: " + std::to_string(spec.addressStep) + " is below 1");
  const std::string serials = range(spec.serialFirst, spec.serialLast);
  if (!serialNumber(spec.serialFirst) || !serialNumber(spec.serialLast))
    problems.push_back("--serial: " + serials + ": expected " + fixedFormName(FixedForm::serialNumber));
  else if (std::stoull(spec.serialLast) < std::stoull(spec.serialFirst))
    problems.push_back("--serial: " + serials + " runs backwards");
  return problems;
}

std::uint64_t poolSize(const PoolSpec& spec) {
  if (!poolSpecProblems(spec).empty()) return 0;
  const std::uint64_t addresses = (spec.addressLast - spec.addressFirst) / spec.addressStep + 1;
  const std::uint64_t serials = std::stoull(spec.serialLast) - std::stoull(spec.serialFirst) + 1;
  return std::min(addresses, serials);
}

PoolIdentity poolIdentity(const PoolSpec& spec, std::uint64_t index) {
  PoolIdentity identity;
  identity.index = index;
  identity.address1 = static_cast<std::uint32_t>(spec.addressFirst + index * spec.addressStep);
  const std::string serial = std::to_string(std::stoull(spec.serialFirst) + index);
  identity.serialNumber =
      std::string(spec.serialFirst.size() - std::min(spec.serialFirst.size(), serial.size()), '0') + serial;
  return identity;
}

std::optional<std::uint64_t> poolIndex(const PoolSpec& spec, std::uint32_t address1) {
  if (address1 < spec.addressFirst || spec.addressStep == 0) return std::nullopt;
  const std::uint32_t offset = address1 - spec.addressFirst;
  if (offset % spec.addressStep != 0) return std::nullopt;
  const std::uint64_t index = offset / spec.addressStep;
  if (index >= poolSize(spec)) return std::nullopt;
  return index;
}

std::optional<std::pair<std::string, std::string>> splitRange(std::string_view text) {
  const std::size_t dots = text.find("..");
  if (dots == std::string_view::npos || dots == 0 || dots + 2 == text.size()) return std::nullopt;
  return std::pair(std::string(text.substr(0, dots)), std::string(text.substr(dots + 2)));
}

std::string_view identityStateName(IdentityState state) {
  switch (state) {
    case IdentityState::taken:
      return "taken";
    case IdentityState::written:
      return "written";
    case IdentityState::spoiled:
      return "spoiled";
  }
  return {};
}

std::string_view finishedStateName(std::string_view outcome, bool headerBegun) {
  if (outcome == kWriteOkMessage) return identityStateName(IdentityState::written);
  return headerBegun ? identityStateName(IdentityState::spoiled) : kReturnedState;
}

std::string noPoolMessage(const std::string& name) { return "no pool named " + name; }

std::string poolExistsMessage(const std::string& name) { return "a pool named " + name + " exists already"; }

std::string poolUsedUpMessage(const PoolSpec& spec) {
  return "pool " + spec.name + " is used up: its " + std::to_string(poolSize(spec)) + " identities are taken";
}

}  // namespace pager
