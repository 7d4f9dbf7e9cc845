// The help window over a QTextBrowser.
#include "ui/FHelp.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "frontend/controls_gui.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "ui/help_file.h"

namespace {
QPointer<FHelp> g_help;
}  // namespace

FHelp::FHelp(QWidget* parent) : QWidget(parent, Qt::Window) {
  frontend::Named(this, "FHelp", "Tovirex Help");
  setWindowTitle("Tovirex Help");
  browser_ = frontend::Named(new QTextBrowser(this), "XHelpText", "Help text");
  // Links inside the file are followed here; the help names no outside pages.
  browser_->setOpenExternalLinks(false);
  browser_->setOpenLinks(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser_);
  resize(720, 640);
}

void FHelp::ShowContents(const std::string& localPath) {
  QUrl url = QUrl::fromLocalFile(QString::fromLocal8Bit(localPath.data(), static_cast<qsizetype>(localPath.size())));
  const bool shownBefore = browser_->source().adjusted(QUrl::RemoveFragment) == url;
  url.setFragment("contents");
  // The file's name ends in ".hlp", so its kind is given, not guessed.
  browser_->setSource(url, QTextDocument::HtmlResource);
  // The same file again only moves to the anchor: read it anew, it may have
  // changed since.
  if (shownBefore) browser_->reload();
  show();
  raise();
  activateWindow();
}

namespace ui {

bool ShowHelpContents(QWidget* parent) {
  const std::string path = platform::ResolvePath(HelpFile());
  if (!platform::IsRegularFile(path)) {
    platform::MessageBox(HelpFileMissingText(path));
    return false;
  }
  if (!g_help) g_help = new FHelp(parent);
  g_help->ShowContents(path);
  return true;
}

FHelp* HelpWindow() { return g_help; }

}  // namespace ui
