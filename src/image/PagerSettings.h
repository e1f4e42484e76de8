/*
 * Gathers the setting groups into one aggregate; by its defaulted comparison two values are equal
 * only when every group is equal.
 */
#pragma once

#include "image/AddressSettings.h"
#include "image/FunctionSettings.h"
#include "image/KeySetSettings.h"
#include "image/MessageHeadSettings.h"

namespace pager {

struct PagerSettings {
  FunctionSettings function;
  AddressSettings address;
  MessageHeadSettings messageHeads;
  KeySetSettings keySets;

  friend bool operator==(const PagerSettings&, const PagerSettings&) = default;
};

}  // namespace pager
