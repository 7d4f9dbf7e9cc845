// The core's text is Latin-1 bytes; the toolkit's is QString. Every window
// converts through these two.
#pragma once

#include <QString>
#include <string>

namespace platform {

inline QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromLatin1(const QString& s) { return s.toLatin1().toStdString(); }

}  // namespace platform
