// This program's one application object is a QApplication (the window tests
// need it, the line tests take it as their loop), made before any test runs
// so that no test makes a plain core application first.
#include <gtest/gtest.h>

#include <QApplication>

namespace {

class GuiApplication : public ::testing::Environment {
 public:
  void SetUp() override {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_sfrdialogs";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  }
};

[[maybe_unused]] ::testing::Environment* const kApp = ::testing::AddGlobalTestEnvironment(new GuiApplication);

}  // namespace
