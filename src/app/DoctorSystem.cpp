#include "app/DoctorSystem.h"

#include <optional>

#include "link/doctor/RootedSystem.h"

namespace pager {

namespace {

std::optional<DoctorSystem>& standIn() {
  static std::optional<DoctorSystem> system;
  return system;
}

}  // namespace

DoctorSystem doctorSystem() {
  if (standIn()) return *standIn();
  return {std::make_shared<RootedSystem>(), currentUser()};
}

DoctorSystemStandIn::DoctorSystemStandIn(DoctorSystem system) { standIn() = std::move(system); }

DoctorSystemStandIn::~DoctorSystemStandIn() { standIn().reset(); }

}  // namespace pager
