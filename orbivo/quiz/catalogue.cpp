#include "catalogue.h"

namespace Catalogue {

const QList<TestEntry> &tests()
{
    static const QList<TestEntry> table = {
    {10, "miasta_polski", "Polska", "Największe miasta", "Test: Polska - Największe miasta", "Test: Polska - Największe miasta", "PM.dat", "PM_o.dat", "Polska_miasta.jpg", "Polska - Największe miasta", 'R'},
    {11, "rzeki_polska", "Polska", "Rzeki i Jeziora", "Test: Polska - Rzeki i Jeziora", "Test: Polska - Rzeki i Jeziora", "PRZ.dat", "PRZ_o.dat", "Polska_rzeki.jpg", "Polska - Rzeki i Jeziora", 'P'},
    {12, "Gowy_polska", "Polska", "Góry i Szczyty", "Test: Polska - Góry i Szczyty", "Test: Polska - Góry i Szczyty", "PG.dat", "PG_o.dat", "Polska_gory.jpg", "Polska - Góry i Szczyty", 'P'},
    {13, "sasiedzi_polska", "Polska", "Państwa sąsiadujące ", "Test: Polska - Państwa sąsiadujące", "Test: Polska - Państwa sąsiadujące", "PS.dat", "PS_o.dat", "Polska_sasiedzi.jpg", "Polska - Państwa sąsiadujące", 'P'},
    {14, "Polska_granice", "Polska", "Długości granic sąsiadów", "Test: Polska - Granice sąsiadów", "Test: Polska - Granice sąsiadów", "PGr.dat", "PGr_o.dat", "Polska_granice.jpg", "Polska - Granice sąsiadów", 'P'},
    {15, "polska_wojewodztwa", "Polska", "Województwa", "Test: Polska - Województwa", "Test: Polska - Województwa", "PWOJ.dat", "PWOJ_o.dat", "Polska_woj.jpg", "Polska - Województwa", 'P'},
    {16, "polska_parki", "Polska", "Parki narodowe", "Test: Polska - Parki narodowe", "Test: Polska - Parki narodowe", "PP.dat", "PP_o.dat", "Polska_parki.jpg", "Polska - Parki narodowe", 'P'},
    {17, "Polska_krainy", "Polska", "Krainy geograficzne", "Test: Polska - Krainy geograficzne", "Test: Polska - Krainy geograficzne", "Pk.dat", "Pk_o.dat", "Polska_krainy.jpg", "Polska - Krainy geograficzne", 'P'},
    {18, "Stolice_europa", "Europa", "Stolice", "Test: Europa - Stolice", "Test: Europa - Stolice", "ES.dat", "ES_o.dat", "Europa_stolice.jpg", "Europa - Stolice", 'P'},
    {19, "Europa_panstwa", "Europa", "Państwa", "Test: Europa - Państwa", "Test: Europa - Państwa", "EP.dat", "EP_o.dat", "Europa_panstwa.jpg", "Europa - Państwa", 'P'},
    {20, "GryEuropy1", "Europa", "Góry", "Test: Europa - Góry", "Test: Europa - Góry", "EG.dat", "EG_o.dat", "Europa_gory.jpg", "Europa - Góry", 'S'},
    {21, "Wyspy_Europy", "Europa", "Wyspy", "Test: Europa - Wyspy", "Test: Europa - Wyspy", "EW.dat", "EW_o.dat", "Europa_wyspy.jpg", "Europa - Wyspy", 'C'},
    {22, "polwyspy_europy", "Europa", "Półwyspy", "Test: Europa - Półwyspy", "Test: Europa - Półwyspy", "EPW.dat", "EPW_o.dat", "Europa_polwyspy.jpg", "Europa - Półwyspy", 'C'},
    {23, "E_morza", "Europa", "Morza i Zatoki", "Test: Europa - Morza i Zatoki", "Test: Europa - Morza i Zatoki", "EM.dat", "EM_o.dat", "Europa_morza.jpg", "Europa - Morza i Zatoki", 'P'},
    {24, "Europa_rzeki", "Europa", "Rzeki i Jeziora", "Test: Europa - Rzeki i Jeziora", "Test: Ruropa - Rzeki i Jeziora", "ER.dat", "ER_o.dat", "Europa_rzeki.jpg", "Europa - Rzeki i Jeziora", 'P'},
    {25, "Azja_panstwa", "Azja", "Państwa", "Test: Azja - Państwa", "Test: Azja - Państwa", "AZP.dat", "AZP_o.dat", "Azja_panstwa.jpg", "Azja - Państwa", 'P'},
    {26, "Azja_gory", "Azja", "Góry i Szczyty", "Test: Azja - Góry i Szczyty", "Test: Azja - Góry i Szczyty", "AZG.dat", "AZG_o.dat", "Azja_gory.jpg", "Azja - Góry i Szczyty", 'P'},
    {27, "Azja_rzeki", "Azja", "Rzeki i Jeziora", "Test: Azja - Rzeki i Jeziora", "Test: Azja - Rzeki i Jeziora", "AZR.dat", "AZR_o.dat", "Azja_rzeki.jpg", "Azja - Rzeki i Jeziora", 'P'},
    {28, "gory_ameryki", "Ameryka północna", "Góry i Szczyty", "Test: Ameryka PN - Góry i Szczyty", "Test: Ameryka PN - Góry i Szczyty", "APNG.dat", "APNG_o.dat", "Ameryka_pn_gory.jpg", "Ameryka PN - Góry i Szczyty", 'P'},
    {29, "Am_pn_wyspy", "Ameryka północna", "Półwyspy i Wyspy", "Test: Ameryka PN - Wyspy i Półwyspy", "Test: Ameryka PN - Wyspy i Półwyspy", "APNW.dat", "APNW_o.dat", "Ameryka_pn_wyspy.jpg", "Ameryka PN - Wyspy i Półwyspy", 'P'},
    {30, "Ameryka_pn_kraje", "Ameryka północna", "Państwa", "Test: Ameryka PN - Państwa", "Test: Ameryka PN - Państwa", "APNP.dat", "APNP_o.dat", "Ameryka_pn_panstwa.jpg", "Ameryka PN - Państwa", 'P'},
    {31, "Ameryka_pn_rzeki", "Ameryka północna", "Rzeki i Jeziora", "Test: Ameryka PN - Rzeki i Jeziora", "Test: Ameryka PN - Rzeki i Jeziora", "APNR.dat", "APNR_o.dat", "Ameryka_pn_rzeki.jpg", "Ameryka PN - Rzeki i Jeziora", 'P'},
    {32, "Am_pd_stolice", "Ameryka południowa", "Stolice", "Test: Ameryka PD - Stolice", "Test: Ameryka PD - Stolice", "APDS.dat", "APDS_o.dat", "Ameryka_pd_stolice.jpg", "Ameryka PD - Stolice", 'P'},
    {33, "Ameryka_pd_panstwa", "Ameryka południowa", "Państwa", "Test: Ameryka PD - Państwa", "Test: Ameryka PD - Państwa", "APDP.dat", "APDP_o.dat", "Ameryka_pd_panstwa.jpg", "Ameryka PD - Państwa", 'P'},
    {34, "Ameryka_pd_rzeki", "Ameryka południowa", "Rzeki i Jeziora", "Test: Ameryka PD - Rzeki i Jeziora", "Test: Ameryka PD - Rzeki i Jeziora", "APDR.dat", "APDR_o.dat", "Ameryka_pd_rzeki.jpg", "Ameryka PD - Rzeki i Jeziora", 'P'},
    {35, "Afryka_gory", "Afryka", "Góry i Szczyty", "Test: Afryka - Góry i Szczyty", "Test: Afryka - Góry i Szczyty", "AFG.dat", "AFG_o.dat", "Afryka_gory.jpg", "Afryka - Góry i Szczyty", 'P'},
    {36, "afryka_rzeki", "Afryka", "Rzeki i Jeziora", "Test: Afryka - Rzeki i Jeziora", "Test: Afryka - Rzeki i Jeziora", "AFR.dat", "AFR_o.dat", "Afryka_rzeki.jpg", "Afryka - Rzeki i Jeziora", 'P'},
    {37, "Afryka_panstwa", "Afryka", "Państwa", "Test: Afryka - Państwa", "Test: Afryka - Państwa", "AFP.dat", "AFP_o.dat", "Afryka_panstwa.jpg", "Afryka - Państwa", 'P'},
    {38, "lodowce_antarktyda", "Antarktyda", "Lodowce i szczyty", "Test: Antarktyda - Lodowce i Szczyty", "Test: Antarktyda - Lodowce i Szczyty", "AN.dat", "AN_o.dat", "Antarktyda_lodowce.jpg", "Antarktyda - Lodowce i Szczyty", 'P'},
    {39, "stacje_antarktyda", "Antarktyda", "Stacje badawcze", "Test: Antarktyda - Stacje badawcze", "Test: Antarktyda - Stacje badawcze", "ANs.dat", "ANs_o.dat", "Antarktyda_stacje.jpg", "Antarktyda - Stacje badawcze", 'P'},
    {40, "miasta_australia", "Australia", "Największe miasta", "Test: Australia - Największe miasta", "Test: Australia - Największe miasta", "AUM.dat", "AUM_o.dat", "Australia_miasta.jpg", "Australia - Największe miasta", 'P'},
    {41, "Australia_gory", "Australia", "Góry i Szczyty", "Test: Australia - Góry i Szczyty", "Test: Australia - Góry i Szczyty", "AUG.dat", "AUG_o.dat", "Australia_gory.jpg", "Australia - Góry i Szczyty", 'P'},
    {42, "Australia_pustynie", "Australia", "Pustynie", "Test: Australia - Pustynie", "Test: Australia - Pustynie", "AUP.dat", "AUP_o.dat", "Australia_pustynie.jpg", "Australia - Pustynie", 'P'},
    {43, "Australia_rzeki", "Australia", "Rzeki i Jeziora", "Test: Australia - Rzeki i Jeziora", "Test: Australia - Rzeki i Jeziora", "AUR.dat", "AUR_o.dat", "Australia_rzeki.jpg", "Australia - Rzeki i Jeziora", 'P'},
    {44, "Flagi", "Różne pytania", "Flagi Państw Cz. 1", "Test: Różne - Flagi państw", "Test: Różne - Flagi państw", "RF.dat", "RF_o.dat", "Rozne_flagi.jpg", "Różne - Flagi państw Cz. 1", 'R'},
    {45, "Flagi_panstw2", "Różne pytania", "Flagi państw Cz. 2", "Test: Różne - Flagi państw Cz. 2", "Test: Różne - Flagi państw Cz. 2", "RF2.dat", "RF2_o.dat", "Rozne_flagi2.jpg", "Różne - Flagi państw Cz. 2", 'R'},
    {46, "Flagi_panstw3", "Różne pytania", "Flagi państw Cz. 3", "Test: Różne - Flagi państw Cz. 3", "Test: Różne - Flagi państw Cz. 3", "RF3.dat", "RF3_o.dat", "Rozne_flagi3.jpg", "Różne - Flagi państw Cz. 3", 'R'},
    {47, "Flagi_panstw4", "Różne pytania", "Flagi państw Cz. 4", "Test: Różne - Flagi państw Cz. 4", "Test: Różne - Flagi państw Cz. 4", "RF4.dat", "RF4_o.dat", "Rozne_flagi4.jpg", "Różne - Flagi państw Cz. 4", 'R'},
    {48, "wysokosci_gor", "Różne pytania", "Dopasuj wysokości do góry", "Test: Różne - Wysokości gór", "Test: Różne - Wysokości gór", "RG.dat", "RG_o.dat", "Rozne_gory.jpg", "Różne - Wyśokosci gór", 'R'},
    {49, "Panstwa_i_stolice", "Różne pytania", "Państwa i Stolice", "Test: Różne - Państwa i Stolice", "Test: Różne - Państwa i Stolice", "RS.dat", "RS_o.dat", "Rozne_stolice.jpg", "Różne - Państwa i Stolice", 'P'},
    {50, "pojecia_geograficzne", "Różne pytania", "Pojęcia geograficzne Cz.1", "Test: Różne - Pojęcia geograficzne Cz.1", "Test: Różne - Pojcia geograficzne Cz.1", "RP.dat", "RP_o.dat", "Rozne_pytania.jpg", "Różne - Pojęcia geograficzne Cz.1", 'R'},
    {51, "Pojecia_geograficzne_cz_2", "Różne pytania", "Pojęcia geograficzne Cz.2", "Test: Różne - Pojęcia geograficzne Cz.2", "Test: Różne - Pojcia geograficzne Cz.2", "RP2.dat", "RP2_o.dat", "Rozne_pytania2.jpg", "Różne - Pojęcia geograficzne Cz.2", 'R'},
    {52, "Rozpoznajkontynenty1", "Świat", "Rozpoznaj kontynenty", "Test: Świat - Kontynenty", "Test: Świat - Kontynenty", "SK.dat", "SK_o.dat", "Swiat_kontynenty.jpg", "Świat - Kontynenty", 'P'},
    {53, "oceany", "Świat", "Rozpoznaj oceany", "Test: Świat - Oceany", "Test: Świat - Oceany", "SO.dat", "SO_o.dat", "Swiat_oceany.jpg", "Świat - Oceany", 'P'},
    {54, "Wyspynawiecie1", "Świat", "Wyspy ", "Test: Świat - Wyspy", "Test: Świat - Wyspy", "SW.dat", "SW_o.dat", "Swiat_wyspy.jpg", "Świat - Wyspy", 'P'},
    {55, "wiatry_swiat", "Świat", "Półwyspy", "Test: Świat - Półwyspy", "Test: Świat - Półwyspy", "SPW.dat", "SPW_o.dat", "Swiat_polwyspy.jpg", "Świat - Półwyspy", 'P'},
    {56, "Gry1", "Świat", "Góry", "Test: Świat - Góry", "Test: Świat - Góry", "SG.dat", "SG_o.dat", "Swiat_gory.jpg", "Świat - Góry", 'P'},
    {57, "szczyty_swiat", "Świat", "Najwyższe szczyty", "Test: Świat - Najwyższe szczyty", "Test: Świat - Najwyższe szczyty", "SS.dat", "SS_o.dat", "Swiat_szczyty.jpg", "Świat - Najwyższe szczyty", 'P'},
    {58, "prady_swiat", "Świat", "Prądy morskie ", "Test: Świat - Prądy morskie", "Test: Świat - Prądy morskie", "SP.dat", "SP_o.dat", "Swiat_prady.jpg", "Świat - Prądy morskie", 'P'},
    };
    return table;
}

const QList<SeriesMenuEntry> &series()
{
    static const QList<SeriesMenuEntry> table = {
        {59, "O_Polsce", "Polsce", "Wszystko o Polsce"},
        {60, "o_europie", "Europie", "Wszystko o Europie"},
        {61, "o_amerykach", "Ameryce Pd i Pn", "Wszystko o Ameryce Pn i Pd"},
        {62, "o_Azji", "Azji i Afryce", "Wszystko o Azji i Afryce"},
        {63, "o_australii", "Australii i Antarktydzie", "Wszystko o Australii i Antarktydzie"},
        {64, "o_swiecie", "Świecie", "Wszystko o Świecie"},
        {65, "O_pojeciach", "Różnych pojęciach geograficznych",
         "Wszystko o Różnych pojęciach geograficznych"},
    };
    return table;
}

const QList<Region> &regions()
{
    static const QList<Region> table = {
        {"Polska", {"miasta_polski", "Gowy_polska", "rzeki_polska", "polska_wojewodztwa",
                    "sasiedzi_polska", "Polska_granice", "polska_parki", "Polska_krainy"}},
        {"Europa", {"GryEuropy1", "Wyspy_Europy", "polwyspy_europy", "Stolice_europa",
                    "Europa_panstwa", "E_morza", "Europa_rzeki"}},
        {"Azja", {"Azja_gory", "Azja_panstwa", "Azja_rzeki"}},
        {"Ameryka północna", {"gory_ameryki", "Ameryka_pn_kraje", "Am_pn_wyspy", "Ameryka_pn_rzeki"}},
        {"Ameryka południowa", {"Ameryka_pd_panstwa", "Ameryka_pd_rzeki", "Am_pd_stolice"}},
        {"Australia", {"miasta_australia", "Australia_pustynie", "Australia_gory", "Australia_rzeki"}},
        {"Afryka", {"Afryka_panstwa", "Afryka_gory", "afryka_rzeki"}},
        {"Antarktyda", {"lodowce_antarktyda", "stacje_antarktyda"}},
        {"Świat", {"Rozpoznajkontynenty1", "oceany", "Wyspynawiecie1", "wiatry_swiat", "Gry1",
                   "szczyty_swiat", "prady_swiat"}},
        {"Różne pytania", {"wysokosci_gor", "Flagi", "Flagi_panstw2", "Flagi_panstw3",
                           "Flagi_panstw4", "Panstwa_i_stolice", "pojecia_geograficzne",
                           "Pojecia_geograficzne_cz_2"}},
    };
    return table;
}

const TestEntry *byKey(const QString &key)
{
    for (const TestEntry &e : tests()) {
        if (key == QLatin1String(e.key))
            return &e;
    }
    return nullptr;
}

const TestEntry *byCode(int code)
{
    for (const TestEntry &e : tests()) {
        if (e.code == code)
            return &e;
    }
    return nullptr;
}

const TestEntry *byTitle(const QString &title)
{
    for (const TestEntry &e : tests()) {
        if (title == QString::fromUtf8(e.title))
            return &e;
    }
    return nullptr;
}

const SeriesMenuEntry *seriesByCode(int code)
{
    for (const SeriesMenuEntry &s : series()) {
        if (s.code == code)
            return &s;
    }
    return nullptr;
}

const SeriesMenuEntry *seriesByKey(const QString &key)
{
    for (const SeriesMenuEntry &s : series()) {
        if (key == QLatin1String(s.key))
            return &s;
    }
    return nullptr;
}

} // namespace Catalogue
