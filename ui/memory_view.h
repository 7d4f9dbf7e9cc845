// The memory view's model: the 16 lines of 16 cells the main window shows over
// the memory image, its cursor, cell entry and selection by mouse and keys.
// It holds what the controls show (cell texts and colours, line labels, ASCII
// column, address box, scroll bar value); the widget paints that and turns key
// and mouse events into the calls below.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

constexpr int kViewLines = 16;
constexpr int kViewColumns = 16;
constexpr int kViewCells = kViewLines * kViewColumns;
// The line that holds the last byte of the address space (FFFFF0 to FFFFFF):
// the view's first line never goes beyond it.
constexpr std::int32_t kLastLine = 0xFFFFF;
// The keys page and scroll the first line down to this line at most.
constexpr std::int32_t kKeyPageLimit = 0x10000;

// The keys the view tells apart. Entry stands for the keys whose release is
// cell entry: 0 to 9 (main block and keypad), A to F and the full stop.
enum class ViewKey {
  Other, Shift, Ctrl, Esc, PageUp, PageDown, Left, Up, Right, Down, Delete,
  Entry, Backspace, Home, End,
};

// One drawing of the view, as RefreshMemory leaves it. Colours are RGB with red
// in the low byte, as the settings hold them.
struct MemoryPage {
  std::array<std::string, kViewCells> text;   // typing changes it until the next redraw
  std::array<std::int32_t, kViewCells> background{};
  std::array<std::int32_t, kViewCells> foreground{};
  std::array<bool, kViewLines> inSpace{};     // false: the line lies above FFFFFF, drawn empty
  std::array<std::string, kViewLines> label;  // line addresses; [0] is also the address box
  std::array<std::string, kViewLines> ascii;  // 16 characters, or empty beyond FFFFFF
};

class MemoryView {
 public:
  // ---- The view's state, as the main window keeps it --------------------
  std::int32_t ActPage = 0;      // first line shown (its address / 16)
  std::int16_t CursorRow = 0;    // 0 to 15
  std::int16_t CursorColumn = 0; // 0 to 15
  std::uint8_t ShiftSelecting = 0;
  std::uint8_t CtrlDown = 0;
  std::uint8_t MouseSelecting = 0;
  std::uint8_t SkipScrollChange = 0;
  // The range being dragged or Shift-selected, ends in either order; it goes
  // into the selection list only when it is committed.
  std::int32_t PendingStart = -1;
  std::int32_t PendingEnd = -1;

  // ---- What the controls show --------------------------------------------
  MemoryPage page;
  std::string addressText = "000000";  // TActPage
  int scrollValue = 0;                 // SMemPage, 0 to 4095
  // The cell that has the keyboard focus while the cells have it, and its
  // caret and selected text.
  int focusCell = 0;
  int caret = 0;
  int selStart = 0;
  int selLength = 0;

  MemoryView();

  // ---- Public operations ---------------------------------------------------
  // Redraws the whole view from the image, the selections and the settings.
  void RefreshMemory();
  // Shows from line page (kept within 0 to kLastLine); the scroll bar follows.
  void GotoPage(std::int32_t page);
  // (ActPage + CursorRow) * 16 + CursorColumn.
  std::int32_t getcursoraddress() const;
  // The address shown by cell (0 to 255).
  std::int32_t CellAddress(int cell) const { return (ActPage + cell / kViewColumns) * 16 + cell % kViewColumns; }
  static bool InSpace(std::int32_t address) { return address >= 0 && address <= 0xFFFFFF; }

  // ---- Cells ---------------------------------------------------------------
  // A key pressed in cell; text is what the key types (empty for none, and
  // for any key pressed with Ctrl).
  void CellKeyDown(int cell, ViewKey key, std::string_view text);
  // A key released in cell; ctrlHeld: Ctrl is down at the release.
  void CellKeyUp(int cell, ViewKey key, bool ctrlHeld);
  // Mouse: cell -1 is a place that is not a cell.
  void CellMouseDown(int cell, bool leftButton);
  void CellMouseMove(int cell);
  void CellMouseUp(int cell, bool leftButton);
  // The keyboard focus comes to the cells, from another control of the window
  // or back from a message box or another window, with the modifiers that are
  // down then; and it leaves them.
  void CellsGotFocus(bool ctrlHeld, bool shiftHeld, bool fromOtherControl);
  void CellsLostFocus();
  // Gives the focus to cell with its text selected (the widget moves the focus).
  void FocusCell(int cell);

  // ---- Address box, scroll bar and buttons ---------------------------------
  void AddressChanged(const std::string& text);
  void AddressGotFocus();
  void AddressEnter();
  void AddressLostFocus();
  // The user moved the scroll bar to value.
  void ScrollChanged(int value);
  void SegmentDown();
  void SegmentUp();
  void SelectWindow();

  // ---- Requests to the widget ----------------------------------------------
  // True once after the model moved the focus into the cells.
  bool TakeFocusRequest();
  // True once after the model asked for the address box's whole text selected.
  bool TakeAddressSelectAll();

 private:
  void AfterMove();
  void CellEntry(int cell);
  void EditCell(ViewKey key, std::string_view typed);
  void DropTyping();
  void AdvanceCursor();
  void SetScrollBar(int value);
  void OnScrollChange();
  void PutBackAddress();
  void SelectAllInCell();
  void CommitPending();
  void RedrawKeepingTyping();
  std::int32_t CursorCell() const { return CursorRow * kViewColumns + CursorColumn; }

  bool focusRequest_ = false;
  bool addressSelectAll_ = false;
  // The cell an entry key typed into since its last entry; only a release
  // there is cell entry (not the release of a key pressed before the cursor
  // moved on, nor of one a shortcut took).
  int typedCell_ = -1;
  // The cell whose text was typed into since the last redraw.
  int editedCell_ = -1;
};

// The main window's memory view.
MemoryView& memoryView();

// The address of the cursor cell of the main window's memory view.
std::int32_t getcursoraddress();

}  // namespace ui
