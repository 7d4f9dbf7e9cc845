// The print dialog window.
#include "ui/FPrint.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "frontend/controls_gui.h"
#include "frontend/host.h"
#include "platform/dialogs.h"
#include "platform/latin1.h"
#include "ui/print_output_gui.h"

// Lets the user choose a printer and a style, then sends the document to it in Ok(). The list is
// filled on the first show, and from then on selectedPrinter_ names the target: ChoosePrinter()
// renews it when an entry is picked, when the list loses the focus and when OK is pressed. With no
// printer installed this entry stands alone in the list, and Ok() asks for a file name instead.
// Cancelling that question or a failed print leaves the dialog open.
const char* const FPrint::kPdfEntry = "PDF file (no printer installed)";

namespace {

using frontend::Named;

QRadioButton* Option(const char* name, const char* caption, QWidget* parent) {
  return Named(new QRadioButton(caption, parent), name, caption);
}

}  // namespace

FPrint::FPrint(QWidget* parent) : QDialog(parent) {
  setObjectName("FPrint");
  setWindowTitle("Print Selection");

  DPrinterlist = Named(new QComboBox(this), "DPrinterlist", "Printer");
  DPrinterlist->setMinimumContentsLength(24);
  // Needed for eventFilter() to see the list lose the focus.
  DPrinterlist->installEventFilter(this);

  QGroupBox* Frame1 = Named(new QGroupBox("Style", this), "Frame1", "Style");
  OHex = Option("OHex", "Hexadezimal", Frame1);
  OText = Option("OText", "Text", Frame1);
  OAssembler = Option("OAssembler", "Assembler Code", Frame1);
  // A style is always chosen; the hexadecimal dump unless the user picks another.
  OHex->setChecked(true);
  auto* styles = new QVBoxLayout(Frame1);
  styles->addWidget(OHex);
  styles->addWidget(OText);
  styles->addWidget(OAssembler);

  const frontend::OkCancel okCancel(this);
  QPushButton* BOk = okCancel.ok;
  QPushButton* BCancel = okCancel.cancel;

  QHBoxLayout* buttons = okCancel.Row();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(DPrinterlist);
  layout->addWidget(Frame1);
  layout->addLayout(buttons);

  askPdfFile_ = [this] {
    QFileDialog dialog(this, "Print Selection to PDF file");
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter("PDF files (*.pdf)");
    dialog.setDefaultSuffix("pdf");
    // Cancelling gives an empty string, which Ok() takes as nothing to print.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                   : QString();
  };

  connect(DPrinterlist, &QComboBox::activated, this, &FPrint::ChoosePrinter);
  connect(BOk, &QPushButton::clicked, this, &FPrint::Ok);
  connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FPrint::showEvent(QShowEvent* event) {
  // Filled once per dialog; a second run would append the same printers again.
  if (!loaded_) Form_Load();
  QDialog::showEvent(event);
}

void FPrint::Form_Load() {
  loaded_ = true;
  const QStringList names = QPrinterInfo::availablePrinterNames();
  if (names.isEmpty()) {
    DPrinterlist->addItem(kPdfEntry);
    selectedPrinter_ = kPdfEntry;
  } else {
    DPrinterlist->addItems(names);
    const QString current = QPrinterInfo::defaultPrinterName();
    // The system's default may be unset or not among the names; the first entry then stands in,
    // and it exists because names is not empty here.
    selectedPrinter_ = names.contains(current) ? current : names.first();
  }
  DPrinterlist->setCurrentText(selectedPrinter_);
}

void FPrint::ChoosePrinter() {
  const QString name = DPrinterlist->currentText();
  // The installed printers are asked for anew, so a name that has gone since the list was filled
  // leaves the earlier choice in force.
  if (name == kPdfEntry || QPrinterInfo::availablePrinterNames().contains(name)) selectedPrinter_ = name;
}

ui::PrintStyle FPrint::Style() const {
  if (OHex->isChecked()) return ui::PrintStyle::Hex;
  if (OText->isChecked()) return ui::PrintStyle::Text;
  if (OAssembler->isChecked()) return ui::PrintStyle::Assembler;
  return ui::PrintStyle::None;
}

void FPrint::Ok() {
  ChoosePrinter();
  QString target;
  QString error;
  {
    // This inner block destroys the hourglass and the printer before the result is reported or the
    // dialog closes.
    QPrinter printer(QPrinter::HighResolution);
    if (selectedPrinter_ == kPdfEntry) {
      const QString file = askPdfFile_ ? askPdfFile_() : QString();
      if (file.isEmpty()) return;  // no file named: nothing printed, the dialog stays
      // Set explicitly, so the output is PDF whatever suffix the file name has.
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(file);
      target = "the file " + file;
    } else {
      printer.setPrinterName(selectedPrinter_);
      target = "the printer " + selectedPrinter_;
    }
    printer.setDocName("Print Selection");
    // Made only after the file name has been asked for, so it does not cover the time the user
    // spends in that dialog.
    frontend::Hourglass hourglass;
    error = ui::PrintLines(ui::PrintDocument(Style()), printer);
  }
  if (!error.isEmpty()) {
    // The dialog stays open, so that another printer can be chosen.
    platform::MessageBox(platform::FromLatin1("Printing failed: " + target + " " + error + "."));
    return;
  }
  accept();
}

bool FPrint::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed; it still goes on, so the list handles its own loss of focus.
  if (watched == DPrinterlist && event->type() == QEvent::FocusOut) ChoosePrinter();
  return QDialog::eventFilter(watched, event);
}
