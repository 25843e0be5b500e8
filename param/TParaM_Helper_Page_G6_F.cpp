// The group-6 and group-7 page of the setting helper.
#include "param/TParaM_Helper_Page_G6_F.h"

#include "app/IniCfg_Caption.h"

#include <QStackedWidget>
#include <QVBoxLayout>

TParaM_Helper_Page_G6_F::TParaM_Helper_Page_G6_F(QWidget* owner) : TParaM_Helper_Page_Base_F(owner)
{
    vcl::tag_form(this, "TForm", QStringLiteral("ParaM_Helper_Page_G6_F"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    pcPages = new QStackedWidget(this);
    vcl::tag(pcPages, "TPageControl", QStringLiteral("pcPages"));
    lay->addWidget(pcPages);
    for (auto [sheet, name] : {std::pair{&tsP600, "tsP600"}, std::pair{&tsP602, "tsP602"}}) {
        *sheet = new QWidget(pcPages);
        vcl::tag(*sheet, "TTabSheet", QString::fromLatin1(name));
        pcPages->addWidget(*sheet);
    }
}

TParaM_Helper_Page_G6_F::~TParaM_Helper_Page_G6_F() = default;

int32_t TParaM_Helper_Page_G6_F::Show_Para_Page(int32_t station, int32_t group, int32_t index)
{
    nStation = station;
    nGroupID = group;
    nParaIndex = index;
    return 2;
}
