#pragma once
// Fitting the model's weights to one pupil's own answers: maximum likelihood of the observed
// recalls, i.e. the smallest mean binary cross-entropy between the predicted recall R at each
// review and whether the pupil got it right, with a little pull toward the default weights.
//
// Only reviews on a later day than the item's previous review are scored (on the same day the
// curve says nothing: the model treats those as short-term and R is 1); every review moves the
// state. A history is long enough to fit when it has at least MinReviews scored reviews over at
// least MinItems items; a shorter one keeps the defaults, whose figures come from millions of
// reviews and beat a fit to a few dozen answers.
//
// Optimiser: Adam on the weights rescaled to their bounds (the four initial stabilities on a
// logarithmic scale), gradient by forward finite differences, each step kept inside the bounds.

#include "memory/memorymodel.h"
#include "memory/reviewlog.h"

#include <QHash>

namespace Memory {

struct FitOptions
{
    int minReviews = 400;
    int minItems = 20;
    int iterations = 80;
    double learningRate = 0.05;
    double regularisation = 0.01; // weight of the squared distance from the defaults (rescaled)
};

struct FitResult
{
    Weights weights = Weights::defaults();
    bool fitted = false;    // false: history too short, defaults kept
    int scoredReviews = 0;
    int items = 0;
    double lossDefaults = 0; // mean cross-entropy of the defaults on the history
    double lossFitted = 0;   // the same for the weights returned
};

class MemoryFit
{
public:
    // A pupil's histories prepared for repeated evaluation.
    explicit MemoryFit(const QHash<ItemKey, ItemHistory> &histories);

    int scoredReviews() const { return m_scored; }
    int items() const { return int(m_items.size()); }

    // Mean binary cross-entropy of the predicted recall at the scored reviews (0 when none).
    double logLoss(const Weights &weights) const;

    FitResult fit(const FitOptions &options = {}) const;

private:
    struct Review { int day; Rating rating; };
    std::vector<std::vector<Review>> m_items;
    int m_scored = 0;
};

} // namespace Memory
