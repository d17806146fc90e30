// The views' tests run inside one QApplication on Qt's offscreen platform.

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  // Each test runs in a process of its own under ctest; what it reads is found without ctest's
  // environment too (a run by hand, the test listing).
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("VANTOR_GUI", VANTOR_GUI_DEFAULT, 0);
  setenv("VANTOR_TESTDATA", VANTOR_TESTDATA_DEFAULT, 0);
  setenv("VANTOR_RESOURCES_MPQ", VANTOR_RESOURCES_MPQ_DEFAULT, 0);
  setenv("VANTOR_DEMO", VANTOR_DEMO_DEFAULT, 0);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
