// The page class of each page slot of the setting helper. Slots 9 to 11 (the hidden
// groups and the motor group) have no page.
#include "param/TParaM_PHelper_F.h"

#include "param/TParaM_Helper_Page_Base_F.h"
#include "param/TParaM_Helper_Page_G0_F.h"
#include "param/TParaM_Helper_Page_G1_F.h"
#include "param/TParaM_Helper_Page_G2_F.h"
#include "param/TParaM_Helper_Page_G3_F.h"
#include "param/TParaM_Helper_Page_G4_F.h"
#include "param/TParaM_Helper_Page_G5_F.h"
#include "param/TParaM_Helper_Page_G6_F.h"
#include "param/TParaM_Helper_Page_G8_F.h"

TParaM_Helper_Page_Base_F* Make_Helper_Page(int slot, QWidget* owner)
{
    switch (slot) {
    case 0: return new TParaM_Helper_Page_G0_F(owner);
    case 1: return new TParaM_Helper_Page_G1_F(owner);
    case 2: return new TParaM_Helper_Page_G2_F(owner);
    case 3: return new TParaM_Helper_Page_G3_F(owner);
    case 4: return new TParaM_Helper_Page_G4_F(owner);
    case 5: return new TParaM_Helper_Page_G5_F(owner);
    case 6: return new TParaM_Helper_Page_G6_F(owner);
    case 8: return new TParaM_Helper_Page_G8_F(owner);
    default: (void)owner; return nullptr;
    }
}
