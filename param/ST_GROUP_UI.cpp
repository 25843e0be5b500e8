// A parameter editor page: its sheet, its grid frame, their set-up and their release.
#include "param/ST_GROUP_UI.h"

#include "app/ErrMsg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/ParaM_Grid_Rules.h"
#include "param/TParaM_Grid_FrameF.h"
#include "platform/Error.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <stdexcept>
#include <string>

namespace {

void Log_Failure(const char* place, const std::string& text)
{
    ErrMsg::Log_Err(400, text, "", std::string("ST_GROUP_UI::") + place, __LINE__);
}

} // namespace

bool ST_GROUP_UI::Create_UI(int32_t gid, QWidget* frame_owner, QTabWidget* page_control)
{
    try {
        if (!page_control) throw platform::app_error("No page control!");
        pPageControl = page_control;
        auto* sheet = new QWidget;
        vcl::tag(sheet, "TTabSheet", QString());
        page_control->addTab(sheet, QString());
        pTabSheet = sheet;
        auto* frame = new TParaM_Grid_FrameF(frame_owner);
        pGridFrame = frame;
        Dock_Frame();
        nGID = gid;
        return true;
    } catch (const std::exception& e) {
        Log_Failure("Create_UI", e.what());
        Free_UI();
        return false;
    }
}

void ST_GROUP_UI::Dock_Frame()
{
    if (!pTabSheet || !pGridFrame) return;
    if (!pTabSheet->layout()) {
        auto* layout = new QVBoxLayout(pTabSheet);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    if (pGridFrame->parentWidget() != pTabSheet || pTabSheet->layout()->indexOf(pGridFrame) < 0) {
        pGridFrame->setParent(pTabSheet);
        pTabSheet->layout()->addWidget(pGridFrame);
    }
    // A frame moved onto a sheet out of view is not hidden: it shows with its sheet, and
    // is laid out and styled only then. One the move hid (its sheet in view) shows now.
    if (pGridFrame->isHidden()) pGridFrame->show();
}

bool ST_GROUP_UI::Setup_UI_Page(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t mode,
                                int32_t lid, int32_t gid)
{
    try {
        if (!pGridFrame || !pTabSheet || !ds) throw platform::app_error("The page is not made!");
        int32_t unit_lid = 0;
        {
            CParaM_DS_Guard guard(ds);
            if (!guard) throw platform::app_error(TParaM_Grid_FrameF::Busy_Text);
            CParaM_MUnit* unit = nullptr;
            if (mode == para_grid::LAYOUT_1G1A)
                unit = ds->Get_MUnit_By_LID(lid);
            else if (mode == para_grid::LAYOUT_1GAA)
                unit = ds->Get_First_DM_MUnit();
            else
                throw platform::app_error("Don't support this layout mode!");
            if (!unit) throw platform::app_error("No unit of this layout!");
            unit_lid = unit->nLayoutID;
        }
        const bool ok = mode == para_grid::LAYOUT_1G1A ? pGridFrame->Setup_Grid_1G1A(editor, dev, ds, unit_lid, gid)
                                                       : pGridFrame->Setup_Grid_1GAA(editor, dev, ds, gid);
        if (!ok) throw platform::app_error("The grid's set-up failed!");
        // The sheet's caption, visibility and the frame's name, from the unit found again.
        CParaM_DS_Guard guard(ds);
        if (!guard) throw platform::app_error(TParaM_Grid_FrameF::Busy_Text);
        CParaM_MUnit* unit = mode == para_grid::LAYOUT_1G1A ? ds->Get_MUnit_By_LID(unit_lid) : ds->Get_First_DM_MUnit();
        if (!unit) throw platform::app_error("No unit of this layout!");
        const int index = pPageControl ? pPageControl->indexOf(pTabSheet) : -1;
        if (index >= 0) {
            pPageControl->setTabText(index, QString::fromStdString(unit->Get_Group_Caption_By_GID(gid)));
            pPageControl->setTabVisible(index, !dev || dev->PARA_Is_Group_Visible(unit->nStationID, gid));
        }
        pGridFrame->setObjectName(QString("Para_Grid_Frame_NOR_%1_%2")
                                      .arg(mode)
                                      .arg(QString::fromStdString(unit->Get_Group_Tag_By_GID(gid))));
        Dock_Frame();
        return true;
    } catch (const std::exception& e) {
        Log_Failure("Setup_UI_Page", e.what());
        return false;
    }
}

bool ST_GROUP_UI::Setup_UI_UDG_Page(Para_Grid_Host* editor, DEVICE_APP* dev, CParaM_Worker* ds, int32_t mode,
                                    int32_t lid, const CUDG_GROUP& group)
{
    try {
        if (!pGridFrame || !pTabSheet) throw platform::app_error("The page is not made!");
        QString caption;
        bool ok = false;
        if (mode == para_grid::LAYOUT_UDG_1G1A) {
            ok = pGridFrame->Setup_Grid_UDG_1G1A(editor, dev, ds, lid, group);
            caption = "UDG 1G1A";
        } else if (mode == para_grid::LAYOUT_UDG_1GAA) {
            ok = pGridFrame->Setup_Grid_UDG_1GAA(editor, dev, ds, group);
            caption = "UDG 1GAA";
        } else {
            throw platform::app_error("This is not the UDG layout mode!");
        }
        if (!ok) throw platform::app_error("The grid's set-up failed!");
        const int index = pPageControl ? pPageControl->indexOf(pTabSheet) : -1;
        if (index >= 0) pPageControl->setTabText(index, caption);
        pGridFrame->setObjectName(QString("Para_Grid_Frame_UDG_%1").arg(mode));
        Dock_Frame();
        return true;
    } catch (const std::exception& e) {
        Log_Failure("Setup_UI_UDG_Page", e.what());
        return false;
    }
}

bool ST_GROUP_UI::Free_UI()
{
    if (pGridFrame) {
        // Retired: a handler of the frame that returns from an event loop finds it so (and
        // its name cleared) and touches nothing more.
        pGridFrame->Retire();
        pGridFrame->hide();
        pGridFrame->deleteLater();
        pGridFrame = nullptr;
    }
    if (pTabSheet) {
        if (pPageControl) {
            const int index = pPageControl->indexOf(pTabSheet);
            if (index >= 0) pPageControl->removeTab(index);
        }
        pTabSheet->deleteLater();
        pTabSheet = nullptr;
    }
    return true;
}
