#pragma once

#include <string>

namespace pager {

// The next serial number: the last ten characters, left-padded with '0', counted up by one in
// decimal. A character above '9' becomes '0' and carries, one below '0' is raised by one and
// ends the carry; a carry out of the first character is dropped.
void incrementSerialNumber(std::string& serialNumber);

}  // namespace pager
