#pragma once
// A TransferObserver that lets every report go by; derive from it to keep the ones that matter.

#include "link/TransferObserver.h"

namespace pager::test {

class QuietObserver : public TransferObserver {
 public:
  void linkFailed(const PacketFailure&) override {}
  void showMessage(std::string_view, MessageIcon) override {}
  void setProgressRange(int, int) override {}
  void setProgressPosition(int) override {}
  void stepProgress() override {}
  void refreshAllPages() override {}
  void refreshAddressPage() override {}
  void refreshFunctionPage() override {}
};

}  // namespace pager::test
