// The main window, for now only its terminal: it shows the terminal's lines as
// they come and answers the core's window effects through the host interface.
#pragma once

#include <QMainWindow>
#include <string>

#include "frontend/host.h"

class QLabel;
class QPlainTextEdit;
class QWidget;

class FToviRex : public QMainWindow, public frontend::Host {
  Q_OBJECT

 public:
  explicit FToviRex(QWidget* parent = nullptr);
  ~FToviRex() override;

  // The terminal as shown (for tests): the lines, oldest first.
  QString TerminalText() const;
  // The message window of _cmessage; nullptr until it was first shown.
  QWidget* MessageWindow() const { return message_; }

  // frontend::Host
  void TerminalChanged() override;
  void SetHourglass(bool busy) override;
  void ShowContinuousMessage(const std::string& text) override;

 protected:
  bool event(QEvent* e) override;
  // Closing the window ends the program through the quit procedure (port
  // closed, preferences saved); it is never cancelled.
  void closeEvent(QCloseEvent* e) override;

 private:
  void RedrawTerminal();

  QPlainTextEdit* terminal_ = nullptr;
  QWidget* message_ = nullptr;
  QLabel* messageText_ = nullptr;
  bool redrawPending_ = false;
};
