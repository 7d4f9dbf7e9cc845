// The terminal's display: the terminal's lines in a read-only text box, taken
// over incrementally (new lines appended, dropped ones removed from the top),
// never rebuilt whole while the terminal only grows.
#pragma once

#include <QPlainTextEdit>
#include <cstdint>

class TerminalView : public QPlainTextEdit {
  Q_OBJECT

 public:
  explicit TerminalView(QWidget* parent = nullptr);
  // Brings the display up to the terminal's lines and shows the end.
  void Sync();

 private:
  void Rebuild();

  std::uint64_t clears_ = ~std::uint64_t{0};
  std::uint64_t dropped_ = 0;
  std::size_t shown_ = 0;  // lines in the box (blocks)
};
