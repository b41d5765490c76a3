/*
 * Implements the kinds of round and the TestModes factories that hand them out as owned TestMode
 * pointers. GradedTest and Study override fixed answers only, while PracticeMode draws its replies
 * from a list of origins whose order must match the round's markers. ReviewMode inherits that
 * behaviour.
 */
#include "testmode.h"

namespace {

class GradedTest : public TestMode
{
public:
    Kind kind() const override { return Kind::Test; }
    bool graded() const override { return true; }
};

class Study : public TestMode
{
public:
    Kind kind() const override { return Kind::Study; }
    bool takesAnswers() const override { return false; }
    bool showsAnswers() const override { return true; }
};

} // namespace

Practice::Origin TestMode::origin(int marker, const QString &testKey, const QString &rightName) const
{
    return Practice::Origin{testKey, marker, rightName};
}

QString TestMode::judgedHint(int, int, int) const
{
    return QString();
}

Practice::Origin PracticeMode::origin(int marker, const QString &testKey, const QString &rightName) const
{
    // Markers count from 1, the list from 0: with origins numbered 4 and 9, marker 2 gives the
    // entry of 9. Because the stored origin is returned, a repeat of a repeat still points to the
    // test and number a marker first came from.
    if (marker >= 1 && marker <= m_origins.size())
        return m_origins.at(marker - 1);
    return TestMode::origin(marker, testKey, rightName);
}

QList<int> PracticeMode::numbers() const
{
    QList<int> out;
    for (const Practice::Origin &o : m_origins)
        out.append(o.marker);
    return out;
}

QString PracticeMode::judgedHint(int good, int bad, int tasks) const
{
    return bad == 0 ? QStringLiteral("Powtórka: wszystko dobrze!")
                    : QStringLiteral("Powtórka: dobrze %1 z %2").arg(good).arg(tasks);
}

namespace TestModes {

std::unique_ptr<TestMode> test()
{
    return std::make_unique<GradedTest>();
}

std::unique_ptr<TestMode> study()
{
    return std::make_unique<Study>();
}

std::unique_ptr<TestMode> practice(const QList<Practice::Origin> &origins)
{
    return std::make_unique<PracticeMode>(origins);
}

std::unique_ptr<TestMode> review(const TestData &data, const QList<Practice::Origin> &origins, const QString &map,
                                 const QString &pupil)
{
    return std::make_unique<ReviewMode>(data, origins, map, pupil);
}

} // namespace TestModes
