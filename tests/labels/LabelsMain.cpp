// The labels' tests draw with Qt's fonts, which want a QGuiApplication for the whole run.

#include <gtest/gtest.h>

#include "labels/GuiSession.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const pager::labels::GuiSession session;
  return RUN_ALL_TESTS();
}
