// The help window: the program's help file (HTML) in a browser, with its
// links followed inside the window. One window, shown not modally.
#pragma once

#include <QWidget>
#include <string>

class QTextBrowser;

class FHelp : public QWidget {
  Q_OBJECT

 public:
  explicit FHelp(QWidget* parent = nullptr);

  // Shows the file (a local path) at its contents and brings the window up.
  void ShowContents(const std::string& localPath);
  QTextBrowser* Browser() const { return browser_; }

 private:
  QTextBrowser* browser_ = nullptr;
};

namespace ui {

// Help > Contents: the registered help file at its contents, in the one help
// window (made on first use with parent as its parent). A missing file gives
// a message box naming it; false then.
bool ShowHelpContents(QWidget* parent);

// The help window, when one was made.
FHelp* HelpWindow();

}  // namespace ui
