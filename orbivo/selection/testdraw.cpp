#include "testdraw.h"

#include "platform/system.h"

const QString TestDraw::NotDrawn = QStringLiteral("Jeszcze nie losowano testu");

TestDraw::TestDraw(SeedSource seeds) : m_seeds(std::move(seeds)), m_drawn(NotDrawn)
{
    m_pool = AllTests::pool(m_range);
}

void TestDraw::setRange(AllTests::Range range)
{
    m_range = range;
    m_pool = AllTests::pool(range);
    m_selected.clear();
    m_drawn = NotDrawn;
}

QStringList TestDraw::candidates() const
{
    if (!AllTests::isChosen(m_range))
        return m_pool;
    QStringList out;
    for (int i = 0; i < m_pool.size(); ++i) {
        if (m_selected.contains(i))
            out << m_pool.at(i);
    }
    return out;
}

TestDraw::Result TestDraw::draw()
{
    const QStringList titles = candidates();
    m_lastCount = titles.size();
    if (titles.isEmpty())
        return Result::NothingSelected;
    // The drawn title compares with letters a-z in any case, every other character exactly.
    const auto isDrawn = [this](const QString &title) { return Ascii::equalsIgnoreCase(title, m_drawn); };
    bool other = false;
    for (const QString &t : titles)
        other = other || !isDrawn(t);
    if (!other)
        return Result::Kept;
    // A title equal to the one before is drawn again with a new seed. A seed source that gives
    // the same seed twice (a coarse counter) goes on with the generator's next number instead.
    quint32 previousSeed = m_generator.seed();
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const quint32 seed = m_seeds();
        if (attempt == 0 || seed != previousSeed)
            m_generator.setSeed(seed);
        previousSeed = seed;
        const QString &title = titles.at(int(m_generator.below(quint32(titles.size()))));
        if (!isDrawn(title)) {
            m_drawn = title;
            return Result::Drawn;
        }
    }
    for (const QString &t : titles) {
        if (!isDrawn(t)) {
            m_drawn = t;
            break;
        }
    }
    return Result::Drawn;
}

TestDraw::Launch TestDraw::drawnLaunch() const
{
    Launch launch;
    const AllTests::Row *row = hasDrawn() ? AllTests::byTitle(drawnTitle()) : nullptr;
    if (!row)
        return launch;
    launch.drawn = true;
    launch.series = row->series();
    if (!launch.series)
        launch.key = row->keyText();
    return launch;
}
