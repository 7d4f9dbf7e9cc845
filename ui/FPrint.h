// The "Print Selection" dialog: every selected range of the memory image as a
// hexadecimal dump, as text or as assembler code, on a chosen printer; where
// no printer is installed, into a PDF file the user names.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "ui/print_document.h"

class QComboBox;
class QRadioButton;

class FPrint : public QDialog {
  Q_OBJECT

 public:
  explicit FPrint(QWidget* parent = nullptr);

  // The list's entry where no printer is installed: printing goes to a PDF file.
  static const char* const kPdfEntry;

  // Asks for the PDF file's name; empty when the user cancels. A save dialog
  // unless replaced (the tests name the file themselves).
  void SetPdfFileAsker(std::function<QString()> asker) { askPdfFile_ = std::move(asker); }

  // The printer that receives the printing (kPdfEntry for a PDF file).
  const QString& SelectedPrinter() const { return selectedPrinter_; }

 protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Form_Load();
  void ChoosePrinter();
  ui::PrintStyle Style() const;
  void Ok();

  QComboBox* DPrinterlist = nullptr;
  QRadioButton* OHex = nullptr;
  QRadioButton* OText = nullptr;
  QRadioButton* OAssembler = nullptr;

  bool loaded_ = false;
  QString selectedPrinter_;
  std::function<QString()> askPdfFile_;
};
