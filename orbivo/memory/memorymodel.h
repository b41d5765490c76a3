#pragma once
// The memory model behind the reviews: FSRS-5 (the Free Spaced Repetition Scheduler of the
// open-spaced-repetition project, version 5), written here from its published equations, with
// its published default weights. Each item a pupil learns has a difficulty D (1..10) and a
// stability S (days until the predicted recall falls to 90 %); the recall predicted t days after
// the last review is the retrievability R(t, S). Every review, graded Again/Hard/Good/Easy,
// moves D and S.
//
// Time is counted in whole days of the pupil's calendar (the local date): a review on the same
// date as the one before it is a short-term review and changes S by the model's short-term rule.

#include <QDate>

#include <array>

namespace Memory {

enum class Rating { Again = 1, Hard = 2, Good = 3, Easy = 4 };

// The model's 19 weights w0..w18 with their meaning:
//   w0..w3   initial stability after a first Again, Hard, Good, Easy
//   w4, w5   initial difficulty: D0(G) = w4 - e^(w5 (G - 1)) + 1
//   w6       difficulty step per grade; w7 mean reversion toward D0(Easy)
//   w8..w10  stability growth after a recall (scale, saturation in S, effect of a low R)
//   w11..w14 stability after a lapse (scale, D, S, R exponents)
//   w15, w16 Hard penalty, Easy bonus
//   w17, w18 short-term (same-day) stability change
struct Weights
{
    static constexpr int Count = 19;
    std::array<double, Count> w{};

    double operator[](int i) const { return w[static_cast<size_t>(i)]; }
    double &operator[](int i) { return w[static_cast<size_t>(i)]; }

    static Weights defaults();
    // The bounds the model's own optimiser keeps each weight in.
    static Weights lowerBounds();
    static Weights upperBounds();
    // Each weight brought inside its bounds.
    Weights clamped() const;
};

// What the model knows of one item: its difficulty and stability and the date of its last review.
struct MemoryState
{
    double difficulty = 0;
    double stability = 0;
    QDate lastReview;   // invalid: never reviewed
    int reviews = 0;
    int lapses = 0;     // reviews graded Again after the first

    bool isNew() const { return reviews == 0; }
};

class MemoryModel
{
public:
    // Shape of the forgetting curve: R(t, S) = (1 + Factor t / S)^Decay, so that R(S, S) = 0.9.
    static constexpr double Decay = -0.5;
    static constexpr double Factor = 19.0 / 81.0; // 0.9^(1/Decay) - 1
    static constexpr double MinStability = 0.01;
    static constexpr double MaxStability = 36500;

    explicit MemoryModel(const Weights &weights = Weights::defaults());

    const Weights &weights() const { return m_w; }

    // The forgetting curve: predicted recall t days after a review that left stability S.
    static double retrievability(double days, double stability);
    // Days after which the predicted recall falls to `recall` (0 < recall < 1).
    static double interval(double stability, double recall);

    double initialStability(Rating g) const;
    double initialDifficulty(Rating g) const; // clamped to 1..10
    // The difficulty after a review graded g: a step damped toward 10, then mean reversion to D0(Easy).
    double nextDifficulty(double d, Rating g) const;
    // Stability after a recall (g = Hard, Good or Easy) at retrievability r.
    double recallStability(double d, double s, double r, Rating g) const;
    // Stability after a lapse (g = Again) at retrievability r; never above what the same-day
    // rule would leave.
    double lapseStability(double d, double s, double r) const;
    // Stability after a second review on the same day.
    double shortTermStability(double s, Rating g) const;

    // Difficulty and stability after a review graded g, `days` after the one before (0: the same day).
    void advance(double *difficulty, double *stability, qint64 days, Rating g) const;
    // The state after a review on `day` graded g.
    MemoryState review(const MemoryState &state, const QDate &day, Rating g) const;
    // Predicted recall of an item on `day` (1 for a review that day, 0 for an item never met).
    static double recallOn(const MemoryState &state, const QDate &day);

private:
    Weights m_w;
};

} // namespace Memory
