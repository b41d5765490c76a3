#pragma once
#include <QString>

// The famous places of the guess-the-place game: index, name (the right answer) and photograph
// in the program folder (m0.jpg .. m34.jpg).
namespace Landmarks {

constexpr int Count = 35;

// The right answer for a landmark; empty outside 0..Count-1.
QString name(int index);
// The photograph's file name, "m<index>.jpg"; empty outside 0..Count-1.
QString photo(int index);

} // namespace Landmarks
