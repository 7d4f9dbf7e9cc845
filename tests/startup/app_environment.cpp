// The test program's one application object: a widget application, made
// before any test runs, so that the window tests and the core tests (which
// would otherwise make a plain core application) share it.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

namespace {

class WidgetApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // also when run outside ctest
    if (!qApp) app_ = new QApplication(argc_, argv_);
  }

 private:
  int argc_ = 1;
  char name_[16] = "test_startup";
  char* argv_[2] = {name_, nullptr};
  QApplication* app_ = nullptr;  // lives to the program's end, like the port's timers
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new WidgetApplication);

}  // namespace
