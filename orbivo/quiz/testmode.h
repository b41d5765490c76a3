#pragma once
// What kind of activity a test window runs, as one small class per kind behind one interface:
// the graded test, the study mode ("Nauka": the map with its answers), practice (a round of the
// markers just missed, "Powtórz błędne") and review (a round of a pupil's remembered mistakes,
// "Do powtórki"). A TestRun asks its mode; nothing else branches on the kind.

#include "quiz/practice.h"
#include "quiz/testfiles.h"

#include <QList>
#include <memory>

class TestMode
{
public:
    enum class Kind { Test, Study, Practice, Review };

    virtual ~TestMode() = default;
    virtual Kind kind() const = 0;

    // The round is graded: the clock runs, the result goes to the result window, and a classroom
    // client cannot close the window before its result is sent.
    virtual bool graded() const { return false; }
    // The pupil places names and asks for a judgement (the study mode only points at markers).
    virtual bool takesAnswers() const { return true; }
    // Every marker shows its right name from the start.
    virtual bool showsAnswers() const { return false; }
    // The round's own data, when it is given (no files to read before the round starts).
    virtual const TestData *presetData() const { return nullptr; }
    bool preset() const { return presetData() != nullptr; }
    // Where marker k (1-based) of the round comes from; a test's markers are its own.
    virtual Practice::Origin origin(int marker, const QString &testKey, const QString &rightName) const;
    // The numbers printed on the map, marker by marker (empty: 1..N).
    virtual QList<int> numbers() const { return {}; }
    // The caption of the round's hint once it is judged (empty: none).
    virtual QString judgedHint(int good, int bad, int tasks) const;
    // The map picture's file name the round's answers are remembered under.
    virtual QString mapName(const QString &picture) const { return picture; }
    // The pupil whose remembered mistakes the round updates from the start (empty: none yet).
    virtual QString pupil() const { return QString(); }
};

namespace TestModes {

std::unique_ptr<TestMode> test();
std::unique_ptr<TestMode> study();
// A round of some markers of the test on the map; `origins` say where each comes from.
std::unique_ptr<TestMode> practice(const QList<Practice::Origin> &origins);
// A round of a pupil's remembered mistakes on one map: its own data, where each marker comes
// from, the map's file name and the pupil.
std::unique_ptr<TestMode> review(const TestData &data, const QList<Practice::Origin> &origins, const QString &map,
                                 const QString &pupil);

} // namespace TestModes

// A round of markers that come from elsewhere (practice and review): they keep the numbers
// they have on the map, and the round is judged without a grade.
class PracticeMode : public TestMode
{
public:
    explicit PracticeMode(const QList<Practice::Origin> &origins) : m_origins(origins) {}
    Kind kind() const override { return Kind::Practice; }
    Practice::Origin origin(int marker, const QString &testKey, const QString &rightName) const override;
    QList<int> numbers() const override;
    QString judgedHint(int good, int bad, int tasks) const override;
    const QList<Practice::Origin> &origins() const { return m_origins; }

private:
    QList<Practice::Origin> m_origins;
};

class ReviewMode : public PracticeMode
{
public:
    ReviewMode(const TestData &data, const QList<Practice::Origin> &origins, const QString &map, const QString &pupil)
        : PracticeMode(origins), m_data(data), m_map(map), m_pupil(pupil)
    {
    }
    Kind kind() const override { return Kind::Review; }
    const TestData *presetData() const override { return &m_data; }
    QString mapName(const QString &) const override { return m_map; }
    QString pupil() const override { return m_pupil; }

private:
    TestData m_data;
    QString m_map;
    QString m_pupil;
};
