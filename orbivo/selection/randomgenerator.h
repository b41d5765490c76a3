#pragma once
// The run time's pseudo-random generator, as the draw has always used it: a 32-bit linear
// congruential generator seeded from the high-resolution counter.

#include <QtGlobal>

class RandomGenerator
{
public:
    explicit RandomGenerator(quint32 seed = 0) : m_seed(seed) {}

    quint32 seed() const { return m_seed; }
    void setSeed(quint32 seed) { m_seed = seed; }

    // An index 0..n-1 (0 when n is 0): seed := seed * 134775813 + 1 (mod 2^32), and the index
    // is the high 32 bits of the 64-bit product seed * n.
    quint32 below(quint32 n)
    {
        m_seed = m_seed * 134775813u + 1u;
        return quint32((quint64(m_seed) * n) >> 32);
    }

    // The low 32 bits of the system's high-resolution counter.
    static quint32 counterSeed();

private:
    quint32 m_seed;
};
