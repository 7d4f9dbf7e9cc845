// The picture buttons' icons: small plain drawings of our own, made in code
// so that they stay legible at any screen scale.
#pragma once

#include <QIcon>
#include <QString>

// The icon of a main-window button by its name ("BLoad", "BFunc2", ...); an
// empty icon for a name it does not know.
QIcon ButtonIcon(const QString& button);
