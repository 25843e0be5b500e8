// The parameter editor's group tree: a navigator over the data set it shows. Four fixed
// top-level nodes (normal groups of the shown unit, the current user-defined groups, the
// set's identity and model information, and on modular drives the hardware configuration)
// whose children are rebuilt from the set; a double click brings up what a node names.
#include "app/TMessage_F.h"
#include "param/TParaM_Editor_F.h"

#include "HWconfig/THWconfig_F.h"
#include "app/App_Dialogs.h"
#include "app/ErrMsg.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_MUnit.h"
#include "param/ParaM_ModelInf_Text.h"
#include "platform/Error.h"

#include <QTreeWidget>

#include <exception>
#include <string>

namespace {

// The fixed nodes, by position.
enum Tree_Node { kNormalGroups = 0, kUserGroups = 1, kDeviceInfo = 2, kHWC = 3 };

// A user-defined group's node keeps the group's index in the setup (hidden groups leave gaps).
constexpr int kGroupIndexRole = Qt::UserRole + 1;

void Drop_Children(QTreeWidgetItem* node)
{
    for (QTreeWidgetItem* child : node->takeChildren()) delete child;
}

QTreeWidgetItem* Add_Child(QTreeWidgetItem* node, const std::string& text)
{
    return new QTreeWidgetItem(node, {QString::fromStdString(text)});
}

void Expand_All(QTreeWidgetItem* node)
{
    node->setExpanded(true);
    for (int i = 0; i < node->childCount(); ++i) Expand_All(node->child(i));
}

} // namespace

bool TParaM_Editor_F::Show_GroupName_To_TreeView()
{
    try {
        if (tvGroupList->topLevelItemCount() < 3) throw platform::app_error("The group tree has lost its nodes!");
        CParaM_DS_Guard guard(&ParaMWorker);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);

        QTreeWidgetItem* normal = tvGroupList->topLevelItem(kNormalGroups);
        Drop_Children(normal);
        if (pActiveMUnit) {
            for (int32_t g = 0; g < pActiveMUnit->Get_Total_Group_Num(); ++g) {
                int32_t gid = 0;
                if (!pActiveMUnit->Cvt_GID_from_Group_Index(g, gid)) continue;
                if (pDev && !pDev->PARA_Is_Group_Visible(pActiveMUnit->nStationID, gid)) continue;
                Add_Child(normal, pActiveMUnit->Get_Group_Caption_By_Index(g));
            }
        }

        QTreeWidgetItem* user = tvGroupList->topLevelItem(kUserGroups);
        Drop_Children(user);
        const CUDG_SETUP& setup = ParaMWorker.Get_UDG_Setup();
        for (size_t j = 0; j < setup.paraGroupList.size(); ++j) {
            const CUDG_GROUP& group = setup.paraGroupList[j];
            if (group.sShowType == "ByLMSpec" && !(pDev && pDev->Support_LPM)) continue;
            if (group.sShowType == "ByIMSpec" && !(pDev && pDev->Support_IPM)) continue;
            Add_Child(user, group.strGroupCaption)->setData(0, kGroupIndexRole, int(j));
        }
        Expand_All(user);

        QTreeWidgetItem* info = tvGroupList->topLevelItem(kDeviceInfo);
        Drop_Children(info);
        Add_Child(info, ParaMWorker.DevInf.Get_Model_Name() + ":" + ParaMWorker.DevInf.Get_Version_Text());
        for (const CModelInfo_V2::ModelItem& item : ParaMWorker.ModelInfo.ModelItemList) {
            Add_Child(info, item.Title + " : " + item.Content);
            info->setExpanded(true);
        }
        if (ParaMWorker.ModelInfo.ModelItemList.empty()) {
            Add_Child(info, "No information");
            info->setExpanded(true);
        }
        Add_Child(info, ParaMWorker.Get_Para_Load_Src_Text());

        if (QTreeWidgetItem* hwc = tvGroupList->topLevelItem(kHWC)) {
            Drop_Children(hwc);
            // The hardware configuration belongs to modular drives only; elsewhere the node goes.
            if (!(pDev && pDev->DevInf.Is_Kip_Family())) delete tvGroupList->takeTopLevelItem(kHWC);
        }
        return true;
    } catch (const platform::app_error& e) {
        Report(e.what());
        return false;
    } catch (const std::exception&) {
        Report("UNKE");
        return false;
    }
}

void TParaM_Editor_F::tvGroupListDblClick()
{
    QTreeWidgetItem* node = tvGroupList->currentItem();
    if (!node || tvGroupList->topLevelItemCount() < 3) return;
    QTreeWidgetItem* parent = node->parent();
    const int top = tvGroupList->indexOfTopLevelItem(parent ? parent : node);
    if (parent && top == kNormalGroups) {
        Show_Active_Para_Group(node->text(0).toStdString());
    } else if (parent && top == kUserGroups) {
        CUDG_GROUP group;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) {
                Report(CParaM_DS_Guard::Busy_Text);
                return;
            }
            CUDG_SETUP& setup = ParaMWorker.Get_UDG_Setup();
            int32_t index = node->data(0, kGroupIndexRole).toInt();
            if (index < 0) index = 0;
            // The setup may have lost groups since the tree was built: the last one stands in.
            const uint32_t count = uint32_t(setup.paraGroupList.size());
            if (uint32_t(index) >= count) index = int32_t(count) - 1;
            setup.nActiveGroupIndex = index;
            if (index < 0) return;
            group = setup.paraGroupList[size_t(index)];
        }
        UDG_Show_Group_To_StringGrid(&group);
    } else if (!parent && top == kDeviceInfo) {
        std::string text;
        {
            CParaM_DS_Guard guard(&ParaMWorker);
            if (!guard) {
                Report(CParaM_DS_Guard::Busy_Text);
                return;
            }
            text = para_editor::Make_ModelInf_Text(ParaMWorker.ModelInfo);
        }
        Dlg_OK_Box(text);
    } else if (!parent && top == kHWC && pDev) {
        DEVICE_APP::HWconfigNodeClick(pDev);
        if (THWconfig_F* hwc = THWconfig_F::Of_Device(pDev)) hwc->Show_Device_HWC();
    }
}

bool TParaM_Editor_F::Show_ModelInf_Items()
{
    std::vector<std::string> lines;
    {
        CParaM_DS_Guard guard(&ParaMWorker);
        if (!guard) throw platform::app_error(CParaM_DS_Guard::Busy_Text);
        for (const CModelInfo_V2::ModelItem& item : ParaMWorker.ModelInfo.ModelItemList)
            lines.push_back(item.Title + "=" + item.Content);
    }
    for (const std::string& line : lines)
        Show_Msg_Window(line);
    return true;
}

void TParaM_Editor_F::Button2Click()
{
    try {
        Show_ModelInf_Items();
    } catch (const std::exception& e) {
        Report(e.what());
    }
}
