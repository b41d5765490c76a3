#pragma once
// The grade icons of the program folder, chosen by the first letters of a grade text as Orbivo's
// results viewer does: "Cel" celujacy.ico, "Bar"/"Dob" bdb.ico, "Dos" dst.ico, "Mie"/"Nie"
// ndst.ico. A missing icon file means no icon.

#include <QIcon>
#include <QString>

namespace GradeIcons {
QString fileFor(const QString &grade);
QIcon icon(const QString &grade);
} // namespace GradeIcons
