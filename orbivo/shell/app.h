#pragma once
// The permanent windows of Orbivo: created once at start-up in a fixed order, the main window
// first, and living until the program ends.

class TForm1;
class TLink_Server;
class TKreator;
class TO_mnie;
class Tladuj;
class TUstawienia;
class Te_mail;
class Twynik_test;
class TFiltr_wyniki;
class TA_KS;
class TKomunikat_test;

extern TForm1 *Form1;
extern TLink_Server *Link_Server;
extern TKreator *Kreator;
extern TO_mnie *O_mnie;
extern Tladuj *laduj;
extern TUstawienia *Ustawienia;
extern Te_mail *e_mail;
extern Twynik_test *wynik_test;
extern TFiltr_wyniki *Filtr_wyniki;
extern TA_KS *A_KS;
extern TKomunikat_test *Komunikat_test;

namespace App {
// Creates the permanent windows in their start-up order.
void createPermanentWindows();
// Destroys them (at program end, and between tests).
void destroyPermanentWindows();
} // namespace App

// The complete headers, so that a user of app.h can reach every permanent window.
#include "extras/te_mail.h"
#include "extras/to_mnie.h"
#include "net/ta_ks.h"
#include "net/tkomunikat_test.h"
#include "net/tlink_server.h"
#include "results/tfiltr_wyniki.h"
#include "results/tustawienia.h"
#include "selection/tkreator.h"
#include "shell/tform1.h"
#include "shell/tladuj.h"
#include "test/twynik_test.h"
