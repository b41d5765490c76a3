#include "series.h"

#include "quiz/catalogue.h"
#include "platform/programdir.h"

namespace Series {

namespace {
const QList<Step> &allSteps()
{
    static const QList<Step> table = {
        {1, 1, "miasta_polski", "Test: Wszystko o Polsce [Obecny test (1) z (8): Polska - Największe miasta]", "Obecny test (1) z (8): Polska - Największe miasta", "Obecny test (1) z (8): Polska - Największe miasta"},
        {1, 2, "Gowy_polska", "Test: Wszystko o Polsce [Obecny test (2) z (8): Polska - Góry i Szczyty]", "Obecny test (2) z (8): Polska - Góry i Szczyty", "Obecny test (2) z (8): Polska - Góry i Szczyty"},
        {1, 3, "rzeki_polska", "Test: Wszystko o Polsce [Obecny test (3) z (8): Polska - Rzeki i Jeziora]", "Obecny test (3) z (8): Polska - Rzeki i Jeziora", "Obecny test (3) z (8): Polska - Rzeki i Jeziora"},
        {1, 4, "polska_wojewodztwa", "Test: Wszystko o Polsce [Obecny test (4) z (8): Polska - Województwa]", "Obecny test (4) z (8): Polska - Województwa", "Obecny test (4) z (8): Polska - Województwa"},
        {1, 5, "sasiedzi_polska", "Test: Wszystko o Polsce [Obecny test (5) z (8): Polska - Państwa sąsiadujące]", "Obecny test (5) z (8): Polska - Państwa sąsiadujące", "Obecny test (5) z (8): Polska - Państwa sąsiadujące"},
        {1, 6, "Polska_granice", "Test: Wszystko o Polsce [Obecny test (6) z (8): Polska - granice sąsiadów]", "Obecny test (6) z (8): Polska - Granice sąsiadów", "Obecny test (6) z (8): Polska - Granice sąsiadów"},
        {1, 7, "polska_parki", "Test: Wszystko o Polsce [Obecny test (7) z (8): Polska - Parki narodowe]", "Obecny test (7) z (8): Polska - Parki narodowe", "Obecny test (7) z (8): Polska - Parki narodowe"},
        {1, 8, "Polska_krainy", "Test: Wszystko o Polsce [Obecny test (8) z (8): Polska - Krainy geograficzne]", "Obecny test (8) z (8): Polska - Krainy geograficzne", "Obecny test (8) z (8): Polska - Krainy geograficzne"},
        {2, 1, "GryEuropy1", "Test: Wszystko o Europie [Obecny test (1) z (7): Europa - Góry]", "Obecny test (1) z (7): Europa - Góry", "Obecny test (1) z (7): Europa - Góry"},
        {2, 2, "Wyspy_Europy", "Test: Wszystko o Europie [Obecny test (2) z (7): Europa - Wysp]", "Obecny test (2) z (7): Europa - Wyspy", "Obecny test (2) z (7): Europa - Wyspy"},
        {2, 3, "polwyspy_europy", "Test: Wszystko o Europie [Obecny test (3) z (7): Europa - Półwyspy]", "Obecny test (3) z (7): Europa - Półwyspy", "Obecny test (3) z (7): Europa - Półwyspy"},
        {2, 4, "Stolice_europa", "Test: Wszystko o Europie [Obecny test (4) z (7): Europa - Stolice]", "Obecny test (4) z (7): Europa - Stolice", "Obecny test (4) z (7): Europa - Stolice"},
        {2, 5, "Europa_panstwa", "Test: Wszystko o Europie [Obecny test (5) z (7): Europa - Państwa]", "Obecny test (5) z (7): Europa - Panstwa", "Obecny test (5) z (7): Europa - Państwa"},
        {2, 6, "E_morza", "Test: Wszystko o Europie [Obecny test (6) z (7): Europa - Morza i Zatoki]", "Obecny test (6) z (7): Europa - Morza i Zatoki", "Obecny test (6) z (7): Europa - Morza i Zatoki"},
        {2, 7, "Europa_rzeki", "Test: Wszystko o Europie [Obecny test (7) z (7): Europa - Rzeki i Jeziora]", "Obecny test (7) z (7): Europa - Rzeki i Jeziora", "Obecny test (7) z (7): Europa - Rzeki i Jeziora"},
        {3, 1, "gory_ameryki", "Test: Wszystko o Ameryce Pn i Pd [Obecny test (1) z (7): Ameryka Pn - Góry i Szczyty]", "Obecny test (1) z (7): Ameryka Pn - Góry i Szczyty", "Obecny test (1) z (7): Ameryka Pn - Góry i Szczyty"},
        {3, 2, "Ameryka_pn_kraje", "Test: Wszystko o Ameryce Pn i Pd [Obecny test (2) z (7): Ameryka PN - Państwa]", "Obecny test (2) z (7): Ameryka PN - Państwa", "Obecny test (2) z (7): Ameryka PN - Państwa"},
        {3, 3, "Am_pn_wyspy", "Test: Wszystko o Ameryce Pn i Pd [Obecny test (3) z (7): Ameryka PN - Wyspy i Półwyspy]", "Obecny test (3) z (7): Ameryka PN - Wyspy i Półwyspy", "Obecny test (3) z (7): Ameryka PN - Wyspy i Półwyspy"},
        {3, 4, "Ameryka_pn_rzeki", "Test: Wszystko o Ameryce Pn i Pd [Obecny test (4) z (7): Ameryka PN - Rzeki i Jeziora]", "Obecny test (4) z (7): Ameryka PN - Rzeki i Jeziora", "Obecny test (4) z (7): Ameryka PN - Rzeki i Jeziora"},
        {3, 5, "Ameryka_pd_panstwa", "Test: Wszystko o Ameryce Pn i Pd [Obecny test (5) z (7): Ameryka PD - Państwa]", "Obecny test (5) z (7): Ameryka PD - Państwa", "Obecny test (5) z (7): Ameryka PD - Państwa"},
        {3, 6, "Ameryka_pd_rzeki", "Test: Wszystko o Ameryce Pn i Pd [Obecny test (6) z (7): Ameryka PD - Rzeki i Jeziora]", "Obecny test (6) z (7): Ameryka PD - Rzeki i Jeziora", "Obecny test (6) z (7): Ameryka PD - Rzeki i Jeziora"},
        {3, 7, "Am_pd_stolice", "Test: Wszystko o Ameryce Pn i Pd [Obecny test (7) z (7): Ameryka PD - Stolice]", "Obecny test (7) z (7): Ameryka PD - Stolice", "Obecny test (7) z (7): Ameryka PD - Stolice"},
        {4, 1, "Azja_gory", "Test: Wszystko o Azji i Afryce [Obecny test (1) z (6): Azja - Góry]", "Obecny test (1) z (6): Azja - Góry", "Obecny test (1) z (6): Azja - Góry"},
        {4, 2, "Azja_panstwa", "Test: Wszystko o Azji i Afryce [Obecny test (2) z (6): Azja - Państwa]", "Obecny test (2) z (6): Azja - Państwa", "Obecny test (2) z (6): Azja - Państwa"},
        {4, 3, "Azja_rzeki", "Test: Wszystko o Azji i Afryce [Obecny test (3) z (6): Azja - Rzeki i Jeziora]", "Obecny test (3) z (6): Azja - Rzeki i Jeziora", "Obecny test (3) z (6): Azja - Rzeki i Jeziora"},
        {4, 4, "Afryka_panstwa", "Test: Wszystko o Azji i Afryce [Obecny test (4) z (6): Afryka - Państwa]", "Obecny test (4) z (6): Afryka - Państwa", "Obecny test (4) z (6): Afryka - Państwa"},
        {4, 5, "Afryka_gory", "Test: Wszystko o Azji i Afryce [Obecny test (5) z (6): Afryka - Góry i Szczyty]", "Obecny test (5) z (6): Afryka - Góry i Szczyty", "Obecny test (5) z (6): Afryka - Góry i Szczyty"},
        {4, 6, "afryka_rzeki", "Test: Wszystko o Azji i Afryce [Obecny test (6) z (6): Afryka - Rzeki i Jeziora]", "Obecny test (6) z (6): Afryka - Rzeki i Jeziora", "Obecny test (6) z (6): Afryka - Rzeki i Jeziora"},
        {5, 1, "miasta_australia", "Test: Wszystko o Australii i Antarktydzie [Obecny test (1) z (6): Australia - Największe miasta]", "Obecny test (1) z (6): Australia - Największe miasta", "Obecny test (1) z (6): Australia - Największe miasta"},
        {5, 2, "Australia_pustynie", "Test: Wszystko o Australii - i Antarktydzie [Obecny test (2) z (6): Australia - Pustynie]", "Obecny test (2) z (6): Australia - Pustynie", "Obecny test (2) z (6): Australia - Pustynie"},
        {5, 3, "Australia_gory", "Test: Wszystko o Australii - i Antarktydzie [Obecny test (3) z (6): Australia - Góry i Szczyty]", "Obecny test (3) z (6): Australia - Góry i Szczyty", "Obecny test (3) z (6): Australia - Góry i Szczyty"},
        {5, 4, "Australia_rzeki", "Test: Wszystko o Australii - i Antarktydzie [Obecny test (4) z (6): Australia - Rzeki i Jeziora]", "Obecny test (4) z (6): Australia - Rzeki i Jeziora", "Obecny test (4) z (6): Australia - Rzeki i Jeziora"},
        {5, 5, "lodowce_antarktyda", "Test: Wszystko o Australii - i Antarktydzie [Obecny test (5) z (6): Antarktyda - Lodowce i Szczyty]", "Obecny test (5) z (6): Antarktyda - Lodowce i Szczyty", "Obecny test (5) z (6): Antarktyda - Lodowce i Szczyty"},
        {5, 6, "stacje_antarktyda", "Test: Wszystko o Australii - i Antarktydzie [Obecny test (6) z (6): Antarktyda - Stacje badawcze]", "Obecny test (6) z (6): Antarktyda - Stacje badawcze", "Obecny test (6) z (6): Antarktyda - Stacje badawcze"},
        {6, 1, "Rozpoznajkontynenty1", "Test: Wszystko o Świecie [Obecny test (1) z (7): Świat - Kontynenty]", "Obecny test (1) z (7): Świat - Kontynenty", "Obecny test (1) z (7): Świat - Kontynenty"},
        {6, 2, "oceany", "Test: Wszystko o Świecie [Obecny test (2) z (7): Świat - Oceany]", "Obecny test (2) z (7): Świat - Oceany", "Obecny test (2) z (7): Świat - Oceany"},
        {6, 3, "Wyspynawiecie1", "Test: Wszystko o Świecie [Obecny test (3) z (7): Świat - Wyspy]", "Obecny test (3) z (7): Świat - Wyspy", "Obecny test (3) z (7): Świat - Wyspy"},
        {6, 4, "wiatry_swiat", "Test: Wszystko o Świecie [Obecny test (4) z (7): Świat - Półwyspy]", "Obecny test (4) z (7): Świat - Półwyspy", "Obecny test (4) z (7): Świat - Półwyspy"},
        {6, 5, "Gry1", "Test: Wszystko o Świecie [Obecny test (5) z (7): Świat - Góry]", "Obecny test (5) z (7): Świat - Góry", "Obecny test (5) z (7): Świat - Góry"},
        {6, 6, "szczyty_swiat", "Test: Wszystko o Świecie [Obecny test (6) z (7): Świat - Najwyższe szczyty]", "Obecny test (6) z (7): Świat - Najwyższe szczyty", "Obecny test (6) z (7): Świat - Najwyższe szczyty"},
        {6, 7, "prady_swiat", "Test: Wszystko o Świecie [Obecny test (7) z (7): Świat - Prądy morskie]", "Obecny test (7) z (7): Świat - Prądy morskie", "Obecny test (7) z (7): Świat - Prądy morskie"},
        {7, 1, "wysokosci_gor", "Test: Wszystko o Różnych pojęciach [Obecny test (1) z (8): Różne - Wysokości gór]", "Obecny test (1) z (5): Różne - Wysokości gór", "Obecny test (1) z (8): Różne - Wysokości gór"},
        {7, 2, "Flagi", "Test: Wszystko o Różnych pytaniach [Obecny test (2) z (8): Różne flagi Cz. 1]", "Obecny test (2) z (8): Różne flagi Cz. 1", "Obecny test (2) z (8): Rózne flagi Cz. 1"},
        {7, 3, "Flagi_panstw2", "Test: Wszystko o Różnych pytaniach [Obecny test (3) z (8): Różne flagi Cz. 2]", "Obecny test (3) z (8): Różne flagi Cz. 2", "Obecny test (3) z (8): Rózne flagi Cz. 2"},
        {7, 4, "Flagi_panstw3", "Test: Wszystko o Różnych pytaniach [Obecny test (4) z (8): Różne flagi Cz. 3]", "Obecny test (4) z (8): Różne flagi Cz. 3", "Obecny test (4) z (8): Rózne flagi Cz. 3"},
        {7, 5, "Flagi_panstw4", "Test: Wszystko o Różnych pytaniach [Obecny test (5) z (8): Różne flagi Cz. 4]", "Obecny test (5) z (8): Różne flagi Cz. 4", "Obecny test (5) z (8): Rózne flagi Cz. 4"},
        {7, 6, "Panstwa_i_stolice", "Test: Wszystko o Różnych pytaniach [Obecny test (6) z (8): Rózne Państwa i Stolice]", "Obecny test (6) z (8): Rózne Państwa i Stolice", "Obecny test (6) z (8): Różne Państwa i Stolice"},
        {7, 7, "pojecia_geograficzne", "Test: Wszystko o Różnych pytaniach Cz.1 [Obecny test (7) z (7): Różne pojęcia geograficzne]", "Obecny test (7) z (8): Różne pojęcia geograficzne", "Obecny test (7) z (8): Różne pojęcia geograficzne"},
        {7, 8, "Pojecia_geograficzne_cz_2", "Test: Wszystko o Różnych pytaniach Cz.2 [Obecny test (8) z (8): Różne pojęcia geograficzne]", "Obecny test (8) z (8): Różne pojęcia geograficzne", "Obecny test (8) z (8): Różne pojęcia geograficzne"},
    };
    return table;
}

struct GradeRange
{
    int series;
    int low;
    int high;
    const char *grade;
};

// Series 3 counts 73 tasks in its shipped tests, so a perfect series reaches the top grade at 73
// and 72 good answers are the next grade.
const QList<GradeRange> &grades()
{
    static const QList<GradeRange> table = {
        {1, 0, 30, "Niedostateczny (1)"},
        {1, 31, 38, "Mierny (2)"},
        {1, 39, 41, "Mierny plus (2+)"},
        {1, 42, 49, "Dostateczny minus (3-)"},
        {1, 50, 56, "Dostateczny (3)"},
        {1, 57, 63, "Dostateczny plus (3+)"},
        {1, 64, 70, "Dobry minus (4-)"},
        {1, 71, 77, "Dobry (4)"},
        {1, 78, 85, "Dobry plus (4+)"},
        {1, 86, 92, "Bardzo dobry minus (5-)"},
        {1, 93, 96, "Bardzo dobry (5)"},
        {1, 97, 97, "Celujący (6)"},
        {2, 0, 32, "Niedostateczny (1)"},
        {2, 33, 36, "Mierny minus (2-)"},
        {2, 37, 43, "Mierny (2)"},
        {2, 44, 48, "Dostateczny minus (3-)"},
        {2, 49, 54, "Dostateczny (3)"},
        {2, 55, 60, "Dostateczny plus (3+)"},
        {2, 61, 69, "Dobry minus (4-)"},
        {2, 70, 79, "Dobry (4)"},
        {2, 80, 84, "Dobry plus (4+)"},
        {2, 85, 89, "Bardzo dobry (5)"},
        {2, 90, 91, "Bardzo dobry plus(5+)"},
        {2, 92, 92, "Celujący (6)"},
        {3, 0, 15, "Niedostateczny (1)"},
        {3, 16, 19, "Mierny minus (2-)"},
        {3, 20, 29, "Mierny (2)"},
        {3, 30, 35, "Mierny plus (2+)"},
        {3, 36, 40, "Dostateczny minus (3-)"},
        {3, 41, 45, "Dostateczny (3)"},
        {3, 46, 52, "Dostateczny plus (3+)"},
        {3, 53, 57, "Dobry minus (4-)"},
        {3, 58, 62, "Dobry (4)"},
        {3, 63, 66, "Dobry plus (4+)"},
        {3, 67, 71, "Bardzo dobry (5)"},
        {3, 72, 72, "Bardzo dobry plus (5+)"},
        {3, 73, 73, "Celujący (6)"},
        {4, 0, 19, "Niedostateczny (1)"},
        {4, 20, 24, "Mierny minus (2-)"},
        {4, 25, 31, "Mierny (2)"},
        {4, 32, 36, "Mierny plus (2+)"},
        {4, 37, 43, "Dostateczny minus (3-)"},
        {4, 44, 48, "Dostateczny (3)"},
        {4, 49, 52, "Dostateczny plus (3+)"},
        {4, 53, 57, "Dobry minus (4-)"},
        {4, 58, 62, "Dobry (4)"},
        {4, 63, 66, "Dobry plus (4+)"},
        {4, 67, 73, "Bardzo dobry (5)"},
        {4, 74, 76, "Bardzo dobry plus (5+)"},
        {4, 77, 77, "Celujący (6)"},
        {5, 0, 11, "Niedostateczny (1)"},
        {5, 12, 14, "Mierny minus (2-)"},
        {5, 15, 18, "Mierny (2)"},
        {5, 19, 22, "Mierny plus (2+)"},
        {5, 23, 26, "Dostateczny minus (3-)"},
        {5, 27, 29, "Dostateczny (3)"},
        {5, 30, 30, "Dobry minus (4-)"},
        {5, 31, 33, "Dobry (4)"},
        {5, 34, 37, "Dobry plus (4+)"},
        {5, 38, 39, "Bardzo dobry (5)"},
        {5, 40, 40, "Celujący (6)"},
        {6, 0, 20, "Niedostateczny (1)"},
        {6, 21, 30, "Mierny (2)"},
        {6, 31, 33, "Mierny plus (2+)"},
        {6, 34, 40, "Dostateczny minus (3-)"},
        {6, 41, 46, "Dostateczny (3)"},
        {6, 47, 49, "Dostateczny plus (3+)"},
        {6, 50, 56, "Dobry minus (4-)"},
        {6, 57, 59, "Dobry (4)"},
        {6, 60, 61, "Dobry plus (4+)"},
        {6, 62, 62, "Bardzo dobry minus (5-)"},
        {6, 63, 63, "Bardzo dobry (5)"},
        {6, 64, 64, "Celujący (6)"},
        {7, 0, 48, "Niedostateczny (1)"},
        {7, 49, 59, "Mierny minus (2-)"},
        {7, 60, 65, "Mierny (2)"},
        {7, 66, 73, "Dostateczny minus (3-)"},
        {7, 74, 79, "Dostateczny (3)"},
        {7, 80, 92, "Dostateczny plus (3+)"},
        {7, 93, 99, "Dobry minus (4-)"},
        {7, 100, 105, "Dobry (4)"},
        {7, 106, 109, "Dobry plus (4+)"},
        {7, 110, 116, "Bardzo dobry (5)"},
        {7, 117, 119, "Bardzo dobry plus(5+)"},
        {7, 120, 120, "Celujący (6)"},
    };
    return table;
}
} // namespace

const QList<Row> &rows()
{
    static const QList<Row> table = {
        {1, "O_Polsce", 8, 97, "Test: Wszystko o Polsce"},
        {2, "o_europie", 7, 92, "Test: Wszystko o Europie"},
        {3, "o_amerykach", 7, 73, "Test: Wszystko o Ameryce PN i PD"},
        {4, "o_Azji", 6, 77, "Test: Wszystko o Azji i Afryce"},
        {5, "o_australii", 6, 40, "Test: Wszystko o Australii i Antarktydzie"},
        {6, "o_swiecie", 7, 64, "Test: Wszystko o Świecie"},
        {7, "O_pojeciach", 8, 120, "Test: Wszystko o Różnych pytaniach"},
    };
    return table;
}

} // namespace Series

const TestEntry &Series::Step::test() const
{
    // Every step names an entry of the catalogue (checked by the tests of the tables).
    return *Catalogue::byKey(QString::fromUtf8(key));
}

namespace Series {

const Row *row(int number)
{
    for (const Row &r : rows()) {
        if (r.number == number)
            return &r;
    }
    return nullptr;
}

const Step *step(int series, int s)
{
    for (const Step &st : allSteps()) {
        if (st.series == series && st.step == s)
            return &st;
    }
    return nullptr;
}

QList<const Step *> steps(int series)
{
    QList<const Step *> out;
    for (const Step &st : allSteps()) {
        if (st.series == series)
            out << &st;
    }
    return out;
}

QStringList requiredFiles(int series)
{
    QStringList files;
    for (const Step *st : steps(series)) {
        const TestEntry &test = st->test();
        files << QString::fromUtf8(test.config) << QString::fromUtf8(test.description)
              << QString::fromUtf8(test.picture);
    }
    return files;
}

QStringList missingFiles(int series)
{
    QStringList missing;
    for (const QString &f : requiredFiles(series)) {
        if (!ProgramDir::exists(f))
            missing << f;
    }
    return missing;
}

QString grade(int series, int good)
{
    for (const GradeRange &g : grades()) {
        if (g.series == series && good >= g.low && good <= g.high)
            return QString::fromUtf8(g.grade);
    }
    return QString();
}

QString summary(const QString &title, int good, int bad, const QString &seriesTime)
{
    return title + QStringLiteral("\r\nDobrych odpowiedzi: ") + QString::number(good)
           + QStringLiteral("\r\nBłędnych odpowiedzi: ") + QString::number(bad)
           + QStringLiteral("\r\nCzas testu: ") + seriesTime;
}

} // namespace Series
