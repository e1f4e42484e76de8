#pragma once
// The one local time the tests encode with, so that every image a test encodes carries the
// same stamp.

#include "image/LocalTime.h"

namespace pager::test {

inline constexpr LocalTime kTestStamp{2026, 3, 7, 14, 5};
inline const FixedLocalTime kTestLocalTime{kTestStamp};

}  // namespace pager::test
