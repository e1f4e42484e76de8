// Qt needs its platform chosen before the application object exists; the scale comes from the
// environment CTest gives each run (QT_SCALE_FACTOR).
#include <gtest/gtest.h>

#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
