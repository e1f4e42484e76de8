#pragma once
// The system the window's connection doctor examines, and whose access to the programmer it
// checks: the running system and the user running the window, unless a test or the screenshots
// stand a folder of fixtures in for them while a DoctorSystemStandIn lives.

#include <memory>

#include "link/doctor/SystemUser.h"
#include "link/doctor/SystemView.h"

namespace pager {

struct DoctorSystem {
  std::shared_ptr<const SystemView> view;
  SystemUser user;
};

DoctorSystem doctorSystem();

class DoctorSystemStandIn {
 public:
  explicit DoctorSystemStandIn(DoctorSystem system);
  ~DoctorSystemStandIn();
  DoctorSystemStandIn(const DoctorSystemStandIn&) = delete;
  DoctorSystemStandIn& operator=(const DoctorSystemStandIn&) = delete;
};

}  // namespace pager
