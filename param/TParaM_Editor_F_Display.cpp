// The parameter editor's display of its data set: the axis list, the pages of one unit and the change notices.
#include "param/TParaM_Editor_F.h"

#include "param/ST_GROUP_UI.h"
#include "param/TParaM_Grid_FrameF.h"

#include <QTabWidget>

// ---------------- still to come ----------------

bool TParaM_Editor_F::UI_Show_ParaM_Worker()
{ return false; }

bool TParaM_Editor_F::UI_Show_Para_Modue(CParaM_MUnit* /*unit*/)
{ return false; }

bool TParaM_Editor_F::UI_Show_Hidden_Group_Visible()
{ return false; }

void TParaM_Editor_F::UI_Update_Para_OP_Status()
{}

void TParaM_Editor_F::Notify_Para_Changed(int /*station*/, int /*group*/, int /*index*/)
{}

int32_t TParaM_Editor_F::Parse_MUnit_Name_To_AxStation(const std::string& /*caption*/)
{ return 0; }

bool TParaM_Editor_F::UI_Show_Debug_View(bool show)
{
    if (show) {
        Panel3->setVisible(true);
        if (Panel4->isHidden()) Panel4->setVisible(true);
    }
    PageControl2->setTabVisible(PageControl2->indexOf(tabDebug), show);
    tabDebug->setVisible(show);
    Panel2->resize(200, Panel2->height());
    if (Panel4->height() < 100) Panel4->resize(Panel4->width(), 250);
    for (ST_GROUP_UI* page : ParaGroupUIList)
        if (page && page->pGridFrame) page->pGridFrame->Show_Top_Panel(show);
    return true;
}

void TParaM_Editor_F::tbReadGroupClick()
{}

void TParaM_Editor_F::btnSpreadAllAxClick()
{}

void TParaM_Editor_F::cbxSpreadAllAxClick()
{}

void TParaM_Editor_F::muNormalDisplayClick()
{}

void TParaM_Editor_F::ComboBox1Change()
{}

void TParaM_Editor_F::catbnAxListCategoryClicked(QTreeWidgetItem* /*category*/)
{}

void TParaM_Editor_F::Button16Click()
{}
