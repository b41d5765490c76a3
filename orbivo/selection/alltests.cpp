#include "alltests.h"

#include "quiz/catalogue.h"
#include "quiz/series.h"

namespace AllTests {

const QList<Row> &rows()
{
    static const QList<Row> table = {
        {"Test: Polska - Największe miasta", "miasta_polski"},
        {"Test: Polska - Rzeki i Jeziora", "rzeki_polska"},
        {"Test: Polska - Góry i Szczyty", "Gowy_polska"},
        {"Test: Polska - Państwa sąsiadujące", "sasiedzi_polska"},
        {"Test: Polska - Długości granic sąsiadów", "Polska_granice"},
        {"Test: Polska - Województwa", "polska_wojewodztwa"},
        {"Test: Polska - Parki narodowe", "polska_parki"},
        {"Test: Polska - Krainy geograficzne", "Polska_krainy"},
        {"Test: Europa - Stolice", "Stolice_europa"},
        {"Test: Europa - Państwa", "Europa_panstwa"},
        {"Test: Europa - Góry", "GryEuropy1"},
        {"Test: Europa - Wyspy", "Wyspy_Europy"},
        {"Test: Europa - Półwyspy", "polwyspy_europy"},
        {"Test: Europa - Morza i Zatoki", "E_morza"},
        {"Test: Europa - Rzeki i Jeziora", "Europa_rzeki"},
        {"Test: Azja - Państwa", "Azja_panstwa"},
        {"Test: Azja - Góry i Szczyty", "Azja_gory"},
        {"Test: Azja - Rzeki i Jeziora", "Azja_rzeki"},
        {"Test: Ameryka PN - Góry i Szczyty", "gory_ameryki"},
        {"Test: Ameryka PN - Wyspy i Półwyspy", "Am_pn_wyspy"},
        {"Test: Ameryka PN - Państwa", "Ameryka_pn_kraje"},
        {"Test: Ameryka PN - Rzeki i Jeziora", "Ameryka_pn_rzeki"},
        {"Test: Ameryka PD - Stolice", "Am_pd_stolice"},
        {"Test: Ameryka PD - Państwa", "Ameryka_pd_panstwa"},
        {"Test: Ameryka PD - Rzeki i Jeziora", "Ameryka_pd_rzeki"},
        {"Test: Afryka - Góry i Szczyty", "Afryka_gory"},
        {"Test: Afryka - Rzeki i Jeziora", "afryka_rzeki"},
        {"Test: Afryka - Państwa", "Afryka_panstwa"},
        {"Test: Antarktyda - Lodowce i Szczyty", "lodowce_antarktyda"},
        {"Test: Antarktyda - Stacje badawcze", "stacje_antarktyda"},
        {"Test: Australia - Największe miasta", "miasta_australia"},
        {"Test: Australia - Góry i Szczyty", "Australia_gory"},
        {"Test: Australia - Pustynie", "Australia_pustynie"},
        {"Test: Australia - Rzeki i Jeziora", "Australia_rzeki"},
        {"Test: Różne - Flagi państw Cz. 1", "Flagi"},
        {"Test: Różne - Flagi państw Cz. 2", "Flagi_panstw2"},
        {"Test: Różne - Flagi państw Cz. 3", "Flagi_panstw3"},
        {"Test: Różne - Flagi państw Cz. 4", "Flagi_panstw4"},
        {"Test: Różne - Wysokości gór", "wysokosci_gor"},
        {"Test: Różne - Państwa i Stolice", "Panstwa_i_stolice"},
        {"Test: Różne - Pojęcia geograficzne Cz.1", "pojecia_geograficzne"},
        {"Test: Różne - Pojęcia geograficzne Cz.2", "Pojecia_geograficzne_cz_2"},
        {"Test: Świat - Kontynenty", "Rozpoznajkontynenty1"},
        {"Test: Świat - Oceany", "oceany"},
        {"Test: Świat - Wyspy", "Wyspynawiecie1"},
        {"Test: Świat - Półwyspy", "wiatry_swiat"},
        {"Test: Świat - Góry", "Gry1"},
        {"Test: Świat - Najwyższe szczyty", "szczyty_swiat"},
        {"Test: Świat - Prądy morskie", "prady_swiat"},
        {"Test: Wszystko o Polsce", "O_Polsce"},
        {"Test: Wszystko o Europie", "o_europie"},
        {"Test: Wszystko o Ameryce Pn i Pd", "o_amerykach"},
        {"Test: Wszystko o Azji i Afryce", "o_Azji"},
        {"Test: Wszystko o Australii i Antarktydzie", "o_australii"},
        {"Test: Wszystko o Świecie", "o_swiecie"},
        {"Test: Wszystko o Różnych pytaniach", "O_pojeciach"},
    };
    return table;
}

const TestEntry *Row::test() const
{
    return Catalogue::byKey(keyText());
}

int Row::series() const
{
    for (const Series::Row &s : Series::rows()) {
        if (qstrcmp(s.key, key) == 0)
            return s.number;
    }
    return 0;
}

const Row *byTitle(const QString &title)
{
    for (const Row &r : rows()) {
        if (title == r.titleText())
            return &r;
    }
    return nullptr;
}

QList<Row> singleTests()
{
    return rows().mid(0, 49);
}

const QList<RangeButton> &rangeButtons()
{
    static const QList<RangeButton> table = {
        {Range::All, "r_wsz", "WSZYSTKIE TESTY", 1, 56},
        {Range::Poland, "r_pol", "POLSKA", 1, 8},
        {Range::Europe, "r_eu", "EUROPA", 9, 15},
        {Range::NorthAmerica, "r_am_pn", "AMERYKA PÓŁNOCNA", 19, 22},
        {Range::SouthAmerica, "r_am_pd", "AMERYKA POŁUDNIOWA", 23, 25},
        {Range::Asia, "R_az", "AZJA", 16, 18},
        {Range::Africa, "r_af", "AFRYKA", 26, 28},
        {Range::Australia, "r_au", "AUSTRALIA", 31, 34},
        {Range::Antarctica, "R_an", "ANTARKTYDA", 29, 30},
        {Range::World, "R_sw", "ŚWIAT", 43, 49},
        {Range::Various, "r_roz", "RÓŻNE PYTANIA GEOGRAFICZNE", 35, 42},
        {Range::Chosen, "r_zakres", "Sam określę z jakich testów losować", 1, 56},
    };
    return table;
}

QStringList pool(Range range)
{
    QStringList titles;
    for (const RangeButton &b : rangeButtons()) {
        if (b.range != range)
            continue;
        for (int i = b.first; i <= b.last; ++i)
            titles << rows().at(i - 1).titleText();
    }
    return titles;
}

} // namespace AllTests
