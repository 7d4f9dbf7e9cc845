// The print dialog: its controls, the printer list, and a print of the
// selections into a PDF file read back as text.
#include "ui/FPrint.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include "../commands/command_fixture.h"
#include "gui_helpers.h"
#include "set_option.h"
#include "ui/print_output_gui.h"

namespace {

using guitest::Control;

using Page = std::vector<std::string>;

// The text of a PDF file as pdftotext lays it out, page by page: the lines
// that hold text, without their trailing blanks.
std::vector<Page> PdfText(const QString& file) {
  // The trailing "-" sends the text to standard output, where readAllStandardOutput picks it up.
  QProcess p;
  p.start("pdftotext", {"-layout", file, "-"});
  // A missing tool, a run over 30 seconds or a non-zero exit code comes back as one page with one
  // line of failure text, so the comparison in the calling test fails and shows the reason.
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {{"pdftotext failed: " + p.errorString().toStdString()}};
  std::vector<Page> pages;
  // pdftotext ends each page with a form feed, so the split leaves an empty piece after the last
  // page. The emptiness check below drops it, and with it any page that holds no text.
  for (const QString& page : QString::fromUtf8(p.readAllStandardOutput()).split('\f')) {
    Page lines;
    // The line is taken by value because its trailing blanks are chopped off in place.
    for (QString l : page.split('\n')) {
      while (l.endsWith(' ')) l.chop(1);
      // Empty lines are dropped here just as Expected drops them, so both sides count the same
      // lines.
      if (!l.isEmpty()) lines.push_back(l.toStdString());
    }
    if (!lines.empty()) pages.push_back(lines);
  }
  return pages;
}

Page AllLines(const std::vector<Page>& pages) {
  Page out;
  for (const Page& p : pages) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// pdftotext measures the blanks at a line's start from the page's leftmost
// text; the same cut makes the document's lines comparable page by page.
Page WithoutCommonIndent(Page lines) {
  // npos is the largest size_t, so the first line with text replaces it through std::min. Lines
  // indented by 6 and 15 blanks both lose 6 and keep their offset of 9 to each other.
  std::size_t indent = std::string::npos;
  for (const std::string& l : lines) indent = std::min(indent, l.find_first_not_of(' '));
  for (std::string& l : lines) l.erase(0, indent);
  return lines;
}

// The document's lines that hold text, without their trailing blanks.
Page Expected(const std::vector<ui::PrintLine>& doc) {
  Page out;
  for (const ui::PrintLine& l : doc) {
    // The text is copied because the document is const and stays whole for the caller.
    std::string t = l.text;
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (!t.empty()) out.push_back(t);
  }
  return out;
}

class FPrintTest : public commandtest::CommandTest {
 protected:
  // Puts the 19 bytes 41 to 53 hex, the letters A to S, at 100 to 112 hex and selects just that
  // range, both ends included. The base set-up has to run first, since the bytes and the selection
  // build on it.
  void SetUp() override {
    CommandTest::SetUp();
    ASSERT_TRUE(dir.isValid());
    for (int i = 0; i <= 0x12; ++i) memory::SetMemByte(0x100 + i, static_cast<std::uint8_t>(0x41 + i));
    Select({{0x100, 0x112}});
  }
  // The dialog offers the PDF entry only when no printer is installed, so the tests that need the
  // entry skip themselves when this is false.
  bool NoPrinters() const { return QPrinterInfo::availablePrinterNames().isEmpty(); }

  // The folder is declared before the dialog, so it is destroyed after it, and its files are
  // removed with it.
  QTemporaryDir dir;
  FPrint dialog;
};

TEST_F(FPrintTest, ControlsAndThePrinterList) {
  EXPECT_EQ(dialog.windowTitle(), "Print Selection");
  EXPECT_EQ(Control<QGroupBox>(dialog, "Frame1")->title(), "Style");
  const std::pair<const char*, const char*> options[] = {
      {"OHex", "Hexadezimal"}, {"OText", "Text"}, {"OAssembler", "Assembler Code"}};
  for (const auto& [name, caption] : options) {
    auto* o = Control<QRadioButton>(dialog, name);
    EXPECT_EQ(o->text(), caption);
    EXPECT_EQ(o->accessibleName(), caption);
  }
  EXPECT_TRUE(Control<QRadioButton>(dialog, "OHex")->isChecked());
  EXPECT_EQ(Control<QPushButton>(dialog, "BOk")->accessibleName(), "OK");
  EXPECT_EQ(Control<QPushButton>(dialog, "BCancel")->accessibleName(), "Cancel");

  auto* list = Control<QComboBox>(dialog, "DPrinterlist");
  EXPECT_EQ(list->count(), 0);  // filled when first shown
  dialog.show();
  const QStringList installed = QPrinterInfo::availablePrinterNames();
  if (installed.isEmpty()) {
    EXPECT_EQ(list->count(), 1);
    EXPECT_EQ(list->currentText(), FPrint::kPdfEntry);
  } else {
    EXPECT_EQ(list->count(), installed.size());
  }
  EXPECT_EQ(dialog.SelectedPrinter(), list->currentText());
  dialog.hide();
  dialog.show();  // once per run
  EXPECT_EQ(list->count(), installed.isEmpty() ? 1 : installed.size());
  guitest::Grab(dialog, "FPrint");
}

TEST_F(FPrintTest, PrintsTheSelectionIntoANamedPdfFile) {
  if (!NoPrinters()) GTEST_SKIP() << "a printer is installed: the PDF file is not offered";
  const QString file = dir.filePath("listing.pdf");
  // The asker supplies the file name in place of a question to the user, so the click on OK below
  // runs through without waiting for input.
  dialog.SetPdfFileAsker([&] { return file; });
  dialog.show();
  Control<QRadioButton>(dialog, "OText")->click();
  Control<QPushButton>(dialog, "BOk")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_TRUE(dialogs.asked.empty());
  // The 19 selected bytes fit on one text line, and the rule of 67 asterisks closes the selection.
  // The document's blank lines do not show up because PdfText drops them.
  EXPECT_EQ(AllLines(PdfText(file)), (Page{"ABCDEFGHIJKLMNOPQRS", std::string(67, '*')}));
}

// The style printed is the one the options show, however it was chosen.
TEST_F(FPrintTest, AStyleChosenWithoutAClickIsPrinted) {
  if (!NoPrinters()) GTEST_SKIP() << "a printer is installed: the PDF file is not offered";
  for (testsupport::SetBy by : testsupport::kSetWithoutClick) {
    SCOPED_TRACE(testsupport::Name(by));
    const QString file = dir.filePath(by == testsupport::SetBy::Program ? "program.pdf" : "assistive.pdf");
    FPrint fresh;
    fresh.SetPdfFileAsker([&] { return file; });
    fresh.show();
    testsupport::SetOption(Control<QRadioButton>(fresh, "OText"), true, by);
    Control<QPushButton>(fresh, "BOk")->click();
    EXPECT_FALSE(fresh.isVisible());
    EXPECT_EQ(AllLines(PdfText(file)), (Page{"ABCDEFGHIJKLMNOPQRS", std::string(67, '*')}));
  }
}

TEST_F(FPrintTest, CancelPrintsNothing) {
  // Counts the calls of the asker, which proves that Cancel does not even get as far as asking for
  // a file name.
  int asked = 0;
  dialog.SetPdfFileAsker([&] {
    ++asked;
    return dir.filePath("listing.pdf");
  });
  dialog.show();
  Control<QRadioButton>(dialog, "OAssembler")->click();
  Control<QPushButton>(dialog, "BCancel")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(FPrintTest, NoFileNamedPrintsNothingAndStays) {
  if (!NoPrinters()) GTEST_SKIP() << "a printer is installed: the PDF file is not offered";
  // A null QString is the answer of a user who names no file. The dialog then stays open and the
  // folder stays empty.
  dialog.SetPdfFileAsker([] { return QString(); });
  dialog.show();
  Control<QPushButton>(dialog, "BOk")->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(FPrintTest, AFileThatCannotBeWrittenIsReported) {
  if (!NoPrinters()) GTEST_SKIP() << "a printer is installed: the PDF file is not offered";
  // The folders in this path do not exist below the temporary one, so opening the file for writing
  // fails.
  const QString file = dir.filePath("no/such/folder/listing.pdf");
  dialog.SetPdfFileAsker([&] { return file; });
  dialog.show();
  Control<QPushButton>(dialog, "BOk")->click();
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialogs.Texts(),
            std::vector<std::string>{("Printing failed: the file " + file + " cannot be opened.").toStdString()});
}

// The fixed-pitch font keeps every column where the document puts it: the
// hexadecimal dump reads back exactly, leading blanks included, over pages.
TEST_F(FPrintTest, HexDumpReadsBackColumnForColumn) {
  // The product passes 255 from i = 37 on, where 259 is stored as 03; the cast keeps the low byte.
  for (int i = 0; i < 40; ++i) memory::SetMemByte(0x2000 + i, static_cast<std::uint8_t>(i * 7));
  // The last range holds 16 * 150 bytes, which gives 150 full dump lines and forces page breaks.
  // The end is inclusive, hence the - 1.
  Select({{0x100, 0x112}, {0x2003, 0x2027}, {0x10000, 0x10000 + 16 * 150 - 1}});
  const auto doc = ui::PrintDocument(ui::PrintStyle::Hex);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString file = dir.filePath("hex.pdf");
  printer.setOutputFileName(file);
  // PrintLines returns its error text, so an empty string means the print went through.
  ASSERT_EQ(ui::PrintLines(doc, printer), QString());
  const std::vector<Page> pages = PdfText(file);
  const Page want = Expected(doc);
  ASSERT_GE(pages.size(), 3u);
  // This has to be an ASSERT: the slices below step through want by the page sizes, and only equal
  // totals keep their iterators inside it.
  ASSERT_EQ(AllLines(pages).size(), want.size());
  // The first page has a line at the left margin: its blanks read back as printed.
  EXPECT_EQ(pages[0], Page(want.begin(), want.begin() + static_cast<std::ptrdiff_t>(pages[0].size())));
  // The index in want of the current page's first line.
  std::size_t k = 0;
  for (const Page& page : pages) {
    // A later page may hold dump lines only, whose leading blanks pdftotext does not report. The
    // slice therefore loses its common indent too before the two are compared.
    const Page slice(want.begin() + static_cast<std::ptrdiff_t>(k), want.begin() + static_cast<std::ptrdiff_t>(k + page.size()));
    EXPECT_EQ(WithoutCommonIndent(page), WithoutCommonIndent(slice)) << "page from line " << k;
    k += page.size();
  }
  EXPECT_TRUE(ui::PrintFont(false).fixedPitch());
  if (const char* grab = std::getenv("TOVIREX_GRAB_DIR")) QFile::copy(file, QString(grab) + "/hex.pdf");
}

}  // namespace
