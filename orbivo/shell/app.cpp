#include "app.h"

TForm1 *Form1 = nullptr;
TLink_Server *Link_Server = nullptr;
TKreator *Kreator = nullptr;
TO_mnie *O_mnie = nullptr;
Tladuj *laduj = nullptr;
TUstawienia *Ustawienia = nullptr;
Te_mail *e_mail = nullptr;
Twynik_test *wynik_test = nullptr;
TFiltr_wyniki *Filtr_wyniki = nullptr;
TA_KS *A_KS = nullptr;
TKomunikat_test *Komunikat_test = nullptr;

namespace App {

void createPermanentWindows()
{
    Form1 = new TForm1;
    Link_Server = new TLink_Server;
    Kreator = new TKreator;
    O_mnie = new TO_mnie;
    laduj = new Tladuj;
    Ustawienia = new TUstawienia;
    e_mail = new Te_mail;
    wynik_test = new Twynik_test;
    Filtr_wyniki = new TFiltr_wyniki;
    A_KS = new TA_KS;
    Komunikat_test = new TKomunikat_test;
}

template <typename T> static void destroy(T *&window)
{
    delete window;
    window = nullptr;
}

void destroyPermanentWindows()
{
    destroy(Komunikat_test);
    destroy(A_KS);
    destroy(Filtr_wyniki);
    destroy(wynik_test);
    destroy(e_mail);
    destroy(Ustawienia);
    destroy(laduj);
    destroy(O_mnie);
    destroy(Kreator);
    destroy(Link_Server);
    destroy(Form1);
}

} // namespace App
