#pragma once
// The name a file-save dialog gives back.

#include <QString>

namespace SaveName {

// A name typed without an extension takes the extension of the file type chosen in the dialog
// ("Dokument PDF (*.pdf)"); any other name is left as typed.
QString withChosenSuffix(const QString &path, const QString &chosenFilter);

} // namespace SaveName
