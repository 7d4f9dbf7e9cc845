// The main window: picture buttons, menus, the controller type box, the place
// of the memory view, the SFR window, the terminal, the command line and the
// status bar. It forwards its events to the core and answers the core's
// window effects through the host interface.
#pragma once

#include <QElapsedTimer>
#include <QKeySequence>
#include <QMainWindow>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frontend/host.h"

class QAbstractButton;
class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QToolButton;
class MemoryViewWidget;
class TerminalView;

namespace ui {
struct MainDialogs;
}

class FToviRex : public QMainWindow, public frontend::Host {
  Q_OBJECT

 public:
  explicit FToviRex(QWidget* parent = nullptr);
  ~FToviRex() override;

  // The terminal as shown (for tests): the lines, oldest first, once the
  // pending redraw is done.
  QString TerminalText();
  // The message window of _cmessage; nullptr until it was first shown.
  QWidget* MessageWindow() const { return message_; }
  // Where the memory view goes, and the view in it.
  QWidget* MemoryViewPlace() const { return memoryPlace_; }
  MemoryViewWidget* MemoryView() const { return memoryView_; }
  // The dialogs, one instance each.
  ui::MainDialogs& Dialogs() const { return *dialogs_; }
  // A menu entry or a picture button by its name ("UTargetConnect", "BLoad").
  QAction* Entry(const QString& name) const;
  QToolButton* Button(const QString& name) const;

  // The SFR picker (BAdd), the SFR bit editor on an SFR table index (BChange,
  // a double click on a line) and the Flash / OTP dialog for a feature
  // ("ERASE", "LOCK", ...) after the flash buttons' state test: the dialogs by
  // default; a test may hand in its own. Empty: nothing opens.
  std::function<void()> OpenSfrPicker;
  std::function<void(std::int16_t index)> OpenSfrEditor;
  std::function<void(const std::string& feature)> OpenFlashDialog;

  // frontend::Host
  void RefreshMemory() override;
  void GotoPage(int page) override;
  void FocusMemoryView() override;
  void RefreshStatus() override;
  void RefreshController() override;
  void RefreshFeatureButtons() override;
  void RefreshSfrWindow() override;
  void RefillSfrPicker() override;
  void ShowLinkSettings() override;
  void SetHourglass(bool busy) override;
  void SetLastScriptFile(const std::string& name) override;
  void ShowRecentScriptEntry(int index, bool visible, const std::string& caption) override;
  void ShowUserScriptButton(int index, bool visible, const std::string& toolTip) override;
  void ShowContinuousMessage(const std::string& text) override;
  void TerminalChanged() override;

 protected:
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  // Closing the window ends the program through the quit procedure (port
  // closed, preferences saved); it is never cancelled.
  void closeEvent(QCloseEvent* e) override;

 private slots:
  // Entries and buttons that open the dialogs (main_window_dialogs_gui.cpp).
  void OnFileLoad();
  void OnFileSave();
  void OnFilePrint();
  void OnFileLoadPreferences();
  void OnFileSavePreferences();
  void OnEditSelectRange();
  void OnTargetConfiguration();
  void OnTargetDisassemble();
  void OnInterfaceSettings();
  void OnTerminalSettings();
  void OnScriptExecute();
  void OnScriptSelectUserScript();
  void OnHelpIndex();
  void OnHelpAbout();
  void OnSfrAdd();

 private:
  void MakeDialogs();
  void ShowFlashDialog(const std::string& feature);
  void ShowSfrEditor(std::int16_t index);

  // main_window_menus_gui.cpp
  void BuildMenus();
  QAction* AddEntry(QMenu* menu, const char* name, const char* caption, const char* shortcut, bool exchange,
                    std::function<void()> run);
  void AddSeparator(QMenu* menu, const char* name);
  // main_window_buttons_gui.cpp
  QWidget* BuildButtons();
  QToolButton* AddButton(QWidget* row, const char* name, const char* toolTip, bool exchange,
                         std::function<void()> run);
  // FToviRex.cpp
  QWidget* BuildSfrWindow();
  void OnCommandEnter();
  void OnSfrRemove();
  void OnSfrChange();
  void RunRecent(int index);
  void RunUserScript(int index);
  void LinkHeldChanged(bool held);
  void SyncTerminal();

  TerminalView* terminal_ = nullptr;
  QLineEdit* command_ = nullptr;
  QLineEdit* controller_ = nullptr;
  QListWidget* sfr_ = nullptr;
  QLabel* status_ = nullptr;
  QWidget* memoryPlace_ = nullptr;
  MemoryViewWidget* memoryView_ = nullptr;
  std::unique_ptr<ui::MainDialogs> dialogs_;
  QWidget* message_ = nullptr;
  QLabel* messageText_ = nullptr;
  std::map<QString, QAction*> entries_;
  std::map<QString, QToolButton*> buttons_;
  std::array<QAction*, 4> recent_{};
  std::array<QToolButton*, 4> userScripts_{};
  // What would start another exchange on the line, or change the memory
  // units, the selection list or the image that a running one reads as it
  // goes: greyed out while an exchange holds the line.
  std::vector<QAction*> exchangeEntries_;
  std::vector<QAbstractButton*> exchangeButtons_;
  std::vector<QKeySequence> shortcuts_;
  // The terminal's display is redrawn at most once per frame time; a longer
  // one while an exchange holds the line, where a redraw would delay the
  // answer the exchange waits for.
  static constexpr qint64 kTerminalFrameMs = 40;
  static constexpr qint64 kTerminalFrameHeldMs = 250;
  QElapsedTimer lastSync_;
  bool redrawPending_ = false;
  bool linkHeld_ = false;
};
