#pragma once

#include <cstddef>
#include <string>

namespace pager {

// A pager holds a serial number of up to ten characters, decimal digits.
inline constexpr std::size_t kSerialNumberDigits = 10;

// The next serial number: the last ten characters, left-padded with '0', counted up by one in
// decimal. A character above '9' becomes '0' and carries, one below '0' is raised by one and
// ends the carry. A carry out of the first character gives "10000000000", eleven digits that no
// pager holds, rather than "0000000000": the last serial number is never handed out twice.
void incrementSerialNumber(std::string& serialNumber);

}  // namespace pager
