#include "basemaps.h"

namespace BaseMaps {

const QList<Map> &all()
{
    static const QList<Map> maps = {
        {"Polska", "Mapa_Polska.jpg"},
        {"Europa", "Mapa_Europa.jpg"},
        {"Afryka", "Mapa_Afryka.jpg"},
        {"Ameryka Północna", "Mapa_Ameryka_pn.jpg"},
        {"Ameryka Południowa", "Mapa_Ameryka_pd.jpg"},
        {"Azja", "Mapa_Azja.jpg"},
        {"Australia", "Mapa_Australia.jpg"},
        {"Antarktyda", "Mapa_Antarktyda.jpg"},
        {"Świat", "Mapa_Swiat.jpg"},
    };
    return maps;
}

} // namespace BaseMaps
