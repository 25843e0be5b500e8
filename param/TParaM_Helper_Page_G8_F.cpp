// The group-8 page of the setting helper.
#include "param/TParaM_Helper_Page_G8_F.h"

#include "app/IniCfg_Caption.h"
#include "param/TParaM_Helper_Page_Scroll.h"
#include "param/CParaM_Item.h"
#include "param/Helper_Page_G3_Rules.h"

#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace helper_g8;

namespace {

QWidget* make_sheet(QStackedWidget* pages, const char* name)
{
    auto* w = new QWidget(pages);
    vcl::tag(w, "TTabSheet", QString::fromLatin1(name));
    pages->addWidget(w);
    return w;
}

// A picture of the signal; the pictures themselves are resources of their own.
QLabel* make_picture(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    vcl::tag(l, "TImage", QString::fromLatin1(name));
    l->setFixedSize(240, 120);
    l->setFrameShape(QFrame::Box);
    l->hide();
    return l;
}

} // namespace

TParaM_Helper_Page_G8_F::TParaM_Helper_Page_G8_F(QWidget* owner) : TParaM_Helper_Page_Base_F(owner)
{
    vcl::tag_form(this, "TForm", QStringLiteral("ParaM_Helper_Page_G8_F"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    pcPages = Make_Scrolled_Sheets(this, lay, "pcPages");

    tsP803 = make_sheet(pcPages, "tsP803");
    auto* l803 = new QVBoxLayout(tsP803);
    CbxP803 = new QComboBox(tsP803);
    vcl::tag(CbxP803, "TComboBox", QStringLiteral("CbxP803"));
    CbxP803->addItems({"[0] : A/B pulse", "[1] : sin/con "});
    CbxP803->setCurrentIndex(-1);
    ImgSqua = make_picture(tsP803, "ImgSqua");
    ImgSin = make_picture(tsP803, "ImgSin");
    l803->addWidget(CbxP803);
    l803->addWidget(ImgSqua);
    l803->addWidget(ImgSin);
    l803->addStretch(1);
    connect(CbxP803, &QComboBox::activated, this, [this](int) { CbxP803Change(); });

    tsP805 = make_sheet(pcPages, "tsP805");
    auto* l805 = new QVBoxLayout(tsP805);
    CbxP805 = new QComboBox(tsP805);
    vcl::tag(CbxP805, "TComboBox", QStringLiteral("CbxP805"));
    CbxP805->addItems({"[02]:4", "[03]:8", "[04]:16", "[05]:32", "[06]:64", "[07]:128", "[08]:256", "[09]:512",
                       "[10]:1024", "[11]:2048"});
    CbxP805->setCurrentIndex(-1);
    l805->addWidget(CbxP805);
    l805->addStretch(1);
    connect(CbxP805, &QComboBox::activated, this, [this](int) { CbxP805Change(); });
    Size_By_Shown_Page(pcPages);
}

TParaM_Helper_Page_G8_F::~TParaM_Helper_Page_G8_F() = default;

int32_t TParaM_Helper_Page_G8_F::Show_Para_Page(int32_t station, int32_t group, int32_t index)
{
    try {
        nStation = station;
        nGroupID = group;
        nParaIndex = index;
        if (!Take_Item(station, group, index)) return -1;
        Load_Page_Caption();
        nShown = helper_page::Low32(pParaItem->Get_Value_Raw());
        CbxP805->hide();
        CbxP803->hide();
        if (group == 8 && index == 5) {
            pcPages->setCurrentWidget(tsP805);
            CbxP805->show();
            CbxP805->setCurrentIndex(Split_P805(nShown));
            return 1;
        }
        if (group == 8 && index == 3) {
            pcPages->setCurrentWidget(tsP803);
            CbxP803->show();
            CbxP803->setCurrentIndex(Split_P803(nShown));
            return 1;
        }
        return 2;
    } catch (const std::exception&) {
        return -1;
    }
}

void TParaM_Helper_Page_G8_F::CbxP803Change()
{
    // The pictures follow the user's choice; the value is the user's to type.
    const bool sine = P803_Shows_Sine(CbxP803->currentIndex());
    ImgSin->setVisible(sine);
    ImgSqua->setVisible(!sine);
}

void TParaM_Helper_Page_G8_F::CbxP805Change()
{
    if (nParaIndex != 5) return;
    Show_Value(Compose_P805(nShown, CbxP805->currentIndex()));
}
