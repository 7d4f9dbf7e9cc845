// Starting a program over QProcess, detached: it runs on when we end.
#include "platform/process.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include "platform/files.h"

namespace platform {

bool StartProgram(const std::string& name, const std::vector<std::string>& args) {
  const std::string path = ResolvePath(name);
  if (!IsRegularFile(path)) return false;
  QStringList arguments;
  for (const std::string& a : args) arguments << QString::fromLocal8Bit(a.data(), static_cast<qsizetype>(a.size()));
  // A detached start reports a failed exec (no execute permission, a bad
  // interpreter line) as false, so the caller knows nothing runs.
  return QProcess::startDetached(QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size())), arguments,
                                 QString::fromLocal8Bit(ProgramFolder().c_str()));
}

}  // namespace platform
