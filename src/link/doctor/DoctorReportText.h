#pragma once
// The connection doctor's report as text, the same in pagerctl doctor and in the window: each
// finding under its mark ([ok], [note], [problem]) with its details and fixes indented below it,
// and a last line that tells which programmer opens, or how many problems stand in its way.

#include <string>

#include "link/doctor/ConnectionDoctor.h"

namespace pager {

std::string doctorLastLine(const DoctorReport& report);
// Every finding, each followed by an empty line.
std::string doctorFindingsText(const DoctorReport& report);

}  // namespace pager
