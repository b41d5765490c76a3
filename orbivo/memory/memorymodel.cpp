#include "memorymodel.h"

#include <algorithm>
#include <cmath>

namespace Memory {

Weights Weights::defaults()
{
    // FSRS-5 (open-spaced-repetition), default weights.
    return {{0.40255, 1.18385, 3.173, 15.69105, 7.1949, 0.5345, 1.4604, 0.0046, 1.54575, 0.1192, 1.01925,
             1.9395, 0.11, 0.29605, 2.2698, 0.2315, 2.9898, 0.51655, 0.6621}};
}

Weights Weights::lowerBounds()
{
    return {{0.01, 0.01, 0.01, 0.01, 1, 0.001, 0.001, 0.001, 0, 0, 0.001, 0.001, 0.001, 0.001, 0, 0, 1, 0, 0}};
}

Weights Weights::upperBounds()
{
    return {{100, 100, 100, 100, 10, 4, 4, 0.75, 4.5, 0.8, 3.5, 5, 0.25, 0.9, 4, 1, 6, 2, 2}};
}

Weights Weights::clamped() const
{
    const Weights lo = lowerBounds();
    const Weights hi = upperBounds();
    Weights out = *this;
    for (int i = 0; i < Count; ++i)
        out[i] = std::clamp(out[i], lo[i], hi[i]);
    return out;
}

namespace {

double clampDifficulty(double d)
{
    return std::clamp(d, 1.0, 10.0);
}

double clampStability(double s)
{
    return std::clamp(s, MemoryModel::MinStability, MemoryModel::MaxStability);
}

} // namespace

MemoryModel::MemoryModel(const Weights &weights) : m_w(weights.clamped()) {}

double MemoryModel::retrievability(double days, double stability)
{
    if (stability <= 0)
        return 0;
    return std::pow(1 + Factor * std::max(0.0, days) / stability, Decay);
}

double MemoryModel::interval(double stability, double recall)
{
    recall = std::clamp(recall, 0.01, 0.99);
    return stability / Factor * (std::pow(recall, 1 / Decay) - 1);
}

double MemoryModel::initialStability(Rating g) const
{
    return clampStability(m_w[static_cast<int>(g) - 1]);
}

double MemoryModel::initialDifficulty(Rating g) const
{
    return clampDifficulty(m_w[4] - std::exp(m_w[5] * (static_cast<int>(g) - 1)) + 1);
}

double MemoryModel::nextDifficulty(double d, Rating g) const
{
    const double delta = -m_w[6] * (static_cast<int>(g) - 3);
    const double damped = d + delta * (10 - d) / 9; // smaller steps near the top of the scale
    return clampDifficulty(m_w[7] * initialDifficulty(Rating::Easy) + (1 - m_w[7]) * damped);
}

double MemoryModel::recallStability(double d, double s, double r, Rating g) const
{
    const double hard = g == Rating::Hard ? m_w[15] : 1;
    const double easy = g == Rating::Easy ? m_w[16] : 1;
    const double growth = std::exp(m_w[8]) * (11 - d) * std::pow(s, -m_w[9]) * (std::exp(m_w[10] * (1 - r)) - 1);
    return clampStability(s * (1 + growth * hard * easy));
}

double MemoryModel::lapseStability(double d, double s, double r) const
{
    const double longTerm = m_w[11] * std::pow(d, -m_w[12]) * (std::pow(s + 1, m_w[13]) - 1) * std::exp(m_w[14] * (1 - r));
    const double shortTermCap = s / std::exp(m_w[17] * m_w[18]);
    return clampStability(std::min(longTerm, shortTermCap));
}

double MemoryModel::shortTermStability(double s, Rating g) const
{
    return clampStability(s * std::exp(m_w[17] * (static_cast<int>(g) - 3 + m_w[18])));
}

void MemoryModel::advance(double *difficulty, double *stability, qint64 days, Rating g) const
{
    const double d = *difficulty;
    const double s = *stability;
    if (days <= 0) {
        *stability = shortTermStability(s, g);
    } else {
        const double r = retrievability(static_cast<double>(days), s);
        *stability = g == Rating::Again ? lapseStability(d, s, r) : recallStability(d, s, r, g);
    }
    *difficulty = nextDifficulty(d, g);
}

MemoryState MemoryModel::review(const MemoryState &state, const QDate &day, Rating g) const
{
    MemoryState next = state;
    next.reviews = state.reviews + 1;
    next.lastReview = day;
    if (state.isNew() || !state.lastReview.isValid()) {
        next.stability = initialStability(g);
        next.difficulty = initialDifficulty(g);
        return next;
    }
    if (g == Rating::Again)
        ++next.lapses;
    advance(&next.difficulty, &next.stability, state.lastReview.daysTo(day), g);
    return next;
}

double MemoryModel::recallOn(const MemoryState &state, const QDate &day)
{
    if (state.isNew() || !state.lastReview.isValid())
        return 0;
    return retrievability(static_cast<double>(std::max<qint64>(0, state.lastReview.daysTo(day))), state.stability);
}

} // namespace Memory
