#pragma once
// A fresh folder per test whose "state" folder is the test's XDG_STATE_HOME, so that the records a
// log sets aside in the user's state folder stay within the test, never the user's.

#include <optional>

#include "support/EnvironmentVariable.h"
#include "support/TempFolder.h"

namespace pager::testing {

class StateFolder : public TempFolder {
 protected:
  void SetUp() override {
    TempFolder::SetUp();
    stateHome_.emplace("XDG_STATE_HOME", (folder() / "state").string());
  }
  void TearDown() override {
    stateHome_.reset();
    TempFolder::TearDown();
  }

 private:
  std::optional<EnvironmentVariable> stateHome_;
};

}  // namespace pager::testing
