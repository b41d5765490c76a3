#include "sound.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace art {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::vector<double> silence(double seconds)
{
    return std::vector<double>(size_t(std::lround(seconds * kSampleRate)), 0.0);
}

// Scales the whole sound so that its loudest sample reaches peak.
void normalize(std::vector<double> &samples, double peak)
{
    double loudest = 0;
    for (double s : samples)
        loudest = std::max(loudest, std::abs(s));
    if (loudest > 0)
        for (double &s : samples)
            s *= peak / loudest;
}

// A soft drop: a short sine whose pitch falls quickly, like a drop into water.
std::vector<double> plop()
{
    std::vector<double> out = silence(0.15);
    double phase = 0, phase2 = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const double freq = 230 + 560 * std::exp(-t / 0.022);
        phase += 2 * kPi * freq / kSampleRate;
        phase2 += 2 * kPi * 2 * freq / kSampleRate;
        const double attack = t < 0.004 ? 0.5 - 0.5 * std::cos(kPi * t / 0.004) : 1.0;
        const double tail = t > 0.13 ? 0.5 + 0.5 * std::cos(kPi * (t - 0.13) / 0.02) : 1.0;
        const double body = std::exp(-t / 0.040);
        out[i] = attack * tail * body * (std::sin(phase) + 0.18 * std::exp(-t / 0.012) * std::sin(phase2));
    }
    normalize(out, 0.7);
    return out;
}

// A brass-like note: harmonics that brighten after the attack, a little late vibrato,
// and a smooth release so that no note ends with a click.
void addBrass(std::vector<double> &out, double start, double length, double freq, double gain)
{
    const size_t first = size_t(std::lround(start * kSampleRate));
    const size_t count = size_t(std::lround(length * kSampleRate));
    const double release = std::min(0.25, length * 0.4);
    std::vector<double> phases(9, 0.0);
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = double(i) / kSampleRate;
        double env = std::min(1.0, t / 0.03);
        env *= 0.75 + 0.25 * std::exp(-t / 0.12);
        if (t > length - release)
            env *= 0.5 + 0.5 * std::cos(kPi * (t - (length - release)) / release);
        const double vibrato = 1 + 0.004 * std::min(1.0, std::max(0.0, (t - 0.25) / 0.3))
                                       * std::sin(2 * kPi * 5.5 * t);
        double s = 0;
        for (int h = 1; h <= 8; ++h) {
            phases[h] += 2 * kPi * freq * h * vibrato / kSampleRate;
            const double brighten = 1 - std::exp(-t / (0.01 + 0.012 * h));
            s += std::pow(h, -1.1) * brighten * std::sin(phases[h]);
        }
        out[first + i] += gain * env * s;
    }
}

// A small bell: inharmonic partials, each dying away at its own pace.
void addBell(std::vector<double> &out, double start, double freq, double gain)
{
    static const double ratios[] = {1.0, 2.0, 2.76, 4.07, 5.4};
    static const double decays[] = {0.55, 0.35, 0.22, 0.14, 0.09};
    static const double levels[] = {1.0, 0.5, 0.35, 0.2, 0.12};
    const size_t first = size_t(std::lround(start * kSampleRate));
    for (size_t i = 0; first + i < out.size(); ++i) {
        const double t = double(i) / kSampleRate;
        const double attack = std::min(1.0, t / 0.002);
        double s = 0;
        for (int p = 0; p < 5; ++p)
            s += levels[p] * std::exp(-t / decays[p]) * std::sin(2 * kPi * freq * ratios[p] * t);
        out[first + i] += gain * attack * s;
    }
}

// A cheerful rising fanfare ending on a held major chord with a bell on top.
std::vector<double> fanfare()
{
    std::vector<double> out = silence(1.5);
    const double g4 = 392.00, c5 = 523.25, e5 = 659.26, g5 = 783.99, c6 = 1046.50;
    addBrass(out, 0.00, 0.16, g4, 0.8);
    addBrass(out, 0.15, 0.16, c5, 0.8);
    addBrass(out, 0.30, 0.16, e5, 0.8);
    addBrass(out, 0.45, 0.22, g5, 0.8);
    for (double f : {c5, e5, g5})
        addBrass(out, 0.66, 0.84, f, 0.55);
    addBrass(out, 0.66, 0.84, c6, 0.45);
    addBell(out, 0.45, c6, 0.25);
    addBell(out, 0.66, g5 * 2, 0.3);
    // The bells ring past the chord's release: fade the last 60 ms to silence.
    const size_t fade = size_t(0.06 * kSampleRate);
    for (size_t i = 0; i < fade; ++i)
        out[out.size() - fade + i] *= 0.5 + 0.5 * std::cos(kPi * double(i) / double(fade));
    normalize(out, 0.85);
    return out;
}

} // namespace

QByteArray encodeWav(const std::vector<double> &samples)
{
    const quint32 dataBytes = quint32(samples.size() * 2);
    QByteArray out(44, '\0');
    char *h = out.data();
    memcpy(h, "RIFF", 4);
    qToLittleEndian<quint32>(36 + dataBytes, h + 4);
    memcpy(h + 8, "WAVEfmt ", 8);
    qToLittleEndian<quint32>(16, h + 16);
    qToLittleEndian<quint16>(1, h + 20);                  // PCM
    qToLittleEndian<quint16>(1, h + 22);                  // mono
    qToLittleEndian<quint32>(kSampleRate, h + 24);
    qToLittleEndian<quint32>(kSampleRate * 2, h + 28);    // bytes per second
    qToLittleEndian<quint16>(2, h + 32);                  // bytes per frame
    qToLittleEndian<quint16>(16, h + 34);                 // bits per sample
    memcpy(h + 36, "data", 4);
    qToLittleEndian<quint32>(dataBytes, h + 40);
    out.reserve(int(44 + dataBytes));
    for (double s : samples) {
        const double clamped = std::clamp(s, -1.0, 1.0);
        char bytes[2];
        qToLittleEndian<qint16>(qint16(std::lround(clamped * 32767)), bytes);
        out.append(bytes, 2);
    }
    return out;
}

QByteArray synthesizeSound(const QString &name, QString *error)
{
    if (name == QLatin1String("plop"))
        return encodeWav(plop());
    if (name == QLatin1String("fanfare"))
        return encodeWav(fanfare());
    *error = QStringLiteral("unknown sound '%1'").arg(name);
    return {};
}

} // namespace art
