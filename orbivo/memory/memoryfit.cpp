#include "memoryfit.h"

#include <algorithm>
#include <cmath>

namespace Memory {

namespace {

// The initial stabilities span four orders of magnitude: fitted on a logarithmic scale.
bool logScaled(int i)
{
    return i < 4;
}

// A weight rescaled to 0..1 over its bounds, and back.
double toUnit(int i, double w, const Weights &lo, const Weights &hi)
{
    if (logScaled(i))
        return (std::log(w) - std::log(lo[i])) / (std::log(hi[i]) - std::log(lo[i]));
    return (w - lo[i]) / (hi[i] - lo[i]);
}

double fromUnit(int i, double u, const Weights &lo, const Weights &hi)
{
    u = std::clamp(u, 0.0, 1.0);
    if (logScaled(i))
        return std::exp(std::log(lo[i]) + u * (std::log(hi[i]) - std::log(lo[i])));
    return lo[i] + u * (hi[i] - lo[i]);
}

} // namespace

MemoryFit::MemoryFit(const QHash<ItemKey, ItemHistory> &histories)
{
    // A fixed order, so that a fit is the same on every run.
    QList<ItemKey> keys = histories.keys();
    std::sort(keys.begin(), keys.end());
    for (const ItemKey &key : std::as_const(keys)) {
        const ItemHistory &h = histories[key];
        std::vector<Review> reviews;
        for (int i = 0; i < h.days.size(); ++i) {
            reviews.push_back({static_cast<int>(h.days[i].toJulianDay()), h.ratings[i]});
            if (i > 0 && h.days[i] > h.days[i - 1])
                ++m_scored;
        }
        m_items.push_back(std::move(reviews));
    }
}

double MemoryFit::logLoss(const Weights &weights) const
{
    const MemoryModel model(weights);
    constexpr double Eps = 1e-6;
    double sum = 0;
    int n = 0;
    for (const std::vector<Review> &reviews : m_items) {
        double d = 0;
        double s = 0;
        for (size_t i = 0; i < reviews.size(); ++i) {
            const Rating g = reviews[i].rating;
            if (i == 0) {
                s = model.initialStability(g);
                d = model.initialDifficulty(g);
                continue;
            }
            const int days = reviews[i].day - reviews[i - 1].day;
            if (days > 0) {
                const double r = std::clamp(MemoryModel::retrievability(days, s), Eps, 1 - Eps);
                sum -= g == Rating::Again ? std::log(1 - r) : std::log(r);
                ++n;
            }
            model.advance(&d, &s, days, g);
        }
    }
    return n ? sum / n : 0;
}

FitResult MemoryFit::fit(const FitOptions &options) const
{
    FitResult result;
    result.scoredReviews = m_scored;
    result.items = items();
    result.lossDefaults = logLoss(result.weights);
    result.lossFitted = result.lossDefaults;
    if (m_scored < options.minReviews || items() < options.minItems)
        return result;

    const Weights lo = Weights::lowerBounds();
    const Weights hi = Weights::upperBounds();
    const Weights start = Weights::defaults();
    constexpr int N = Weights::Count;
    std::array<double, N> u0{}, u{}, m{}, v{};
    for (int i = 0; i < N; ++i)
        u0[i] = u[i] = toUnit(i, start[i], lo, hi);

    const auto weightsOf = [&](const std::array<double, N> &x) {
        Weights w;
        for (int i = 0; i < N; ++i)
            w[i] = fromUnit(i, x[i], lo, hi);
        return w;
    };
    const auto objective = [&](const std::array<double, N> &x) {
        double pull = 0;
        for (int i = 0; i < N; ++i)
            pull += (x[i] - u0[i]) * (x[i] - u0[i]);
        return logLoss(weightsOf(x)) + options.regularisation * pull;
    };

    constexpr double Beta1 = 0.9, Beta2 = 0.999, AdamEps = 1e-8, Step = 1e-5;
    std::array<bool, N> used;
    used.fill(true);
    std::array<double, N> best = u;
    double bestValue = objective(u);
    for (int t = 1; t <= options.iterations; ++t) {
        const double here = t == 1 ? bestValue : objective(u);
        if (here < bestValue) {
            bestValue = here;
            best = u;
        }
        std::array<double, N> grad{};
        for (int i = 0; i < N; ++i) {
            if (!used[i])
                continue;
            std::array<double, N> x = u;
            // Step inward at the upper bound so the difference is taken inside the bounds.
            const double h = x[i] + Step > 1 ? -Step : Step;
            x[i] += h;
            grad[i] = (objective(x) - here) / h;
            // A weight the history never calls on (Easy is never given) changes nothing: left
            // alone from then on.
            if (t == 1 && logLoss(weightsOf(x)) == logLoss(weightsOf(u)))
                used[i] = false;
        }
        // The step shrinks over the run (cosine), so the last iterations settle.
        const double rate = options.learningRate * (0.1 + 0.9 * 0.5 * (1 + std::cos(M_PI * t / options.iterations)));
        for (int i = 0; i < N; ++i) {
            m[i] = Beta1 * m[i] + (1 - Beta1) * grad[i];
            v[i] = Beta2 * v[i] + (1 - Beta2) * grad[i] * grad[i];
            const double mHat = m[i] / (1 - std::pow(Beta1, t));
            const double vHat = v[i] / (1 - std::pow(Beta2, t));
            u[i] = std::clamp(u[i] - rate * mHat / (std::sqrt(vHat) + AdamEps), 0.0, 1.0);
        }
    }
    if (objective(u) < bestValue)
        best = u;

    result.weights = weightsOf(best);
    result.fitted = true;
    result.lossFitted = logLoss(result.weights);
    return result;
}

} // namespace Memory
