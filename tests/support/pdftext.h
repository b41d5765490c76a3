#pragma once
// The text of a PDF file as Qt writes it, read in the test's own process: every Flate stream
// inflated, each font's ToUnicode map read, and the glyphs each page draws mapped back to text.
// Enough for Qt's own PDF output (what the programs write); not a general PDF reader.

#include <QByteArray>
#include <QString>

namespace PdfText {

// The text of every page in order, glyph by glyph (the spaces between words as drawn).
QString read(const QByteArray &pdf);
// How many pages the file has.
int pageCount(const QByteArray &pdf);
// How many pictures the file holds.
int imageCount(const QByteArray &pdf);

} // namespace PdfText
