/*
 * Declares the factory for a transfer rig over simulated devices.
 */
#pragma once

#include "TransferRig.h"

namespace pager::test {

std::unique_ptr<TransferRig> makeSimulatedRig(std::vector<SimulatedDevice> devices);

}  // namespace pager::test
