// The program's own short sounds, synthesised: 16-bit PCM mono WAV at 44.1 kHz.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace art {

constexpr int kSampleRate = 44100;

// WAV bytes of the named sound ("plop" or "fanfare"); empty with *error set for an
// unknown name.
QByteArray synthesizeSound(const QString &name, QString *error);

// WAV file bytes for samples in [-1, 1], rounded to 16 bits.
QByteArray encodeWav(const std::vector<double> &samples);

} // namespace art
