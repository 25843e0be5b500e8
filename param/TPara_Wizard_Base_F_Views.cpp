// The setting page base's docked parameter views: a page shows a parameter field by field
// inside one of its group boxes through a Parameter Helper window of its own, laid out for
// the page. The page keeps its views in a list, finds one by its name, refreshes them all
// and frees them.
#include "app/ErrMsg.h"
#include "device/DEVICE_APP.h"
#include "param/Para_Field_View_Rules.h"
#include "param/TPara_Field_View_F.h"
#include "param/TPara_Wizard_Base_F.h"
#include "platform/Error.h"

#include <QGroupBox>

namespace {

void Log_400(const std::string& text, const std::source_location& where = std::source_location::current())
{
    ErrMsg::Log_Err(400, text, ErrMsg::Name_At::First, where);
}

} // namespace

QString TPara_Wizard_Base_F::Format_ParaView_Name(int32_t axis, int32_t group, int32_t index) const
{
    return QString::fromStdString(para_view::View_Name(axis, group, index));
}

TPara_Field_View_F* TPara_Wizard_Base_F::Find_Para_View_Form(int32_t axis, int32_t group, int32_t index)
{
    try {
        const QString name = Format_ParaView_Name(axis, group, index);
        for (const QPointer<TPara_Field_View_F>& view : ParaFieldView_List)
            if (view && view->objectName() == name) return view;
        return nullptr;
    } catch (const std::exception& e) {
        Log_400(e.what());
        strLast_Error = e.what();
        return nullptr;
    }
}

bool TPara_Wizard_Base_F::Create_Para_View(int32_t axis, int32_t group, int32_t index, QWidget* host)
{
    try {
        if (!host) throw platform::app_error("The host of the parameter view is null!");
        TPara_Field_View_F* view = Find_Para_View_Form(axis, group, index);
        if (!view) {
            view = new TPara_Field_View_F(this);
            view->setObjectName(Format_ParaView_Name(axis, group, index));
            // A child of its host: it goes with the host, and so with the page.
            view->setParent(host, Qt::Widget);
            view->setGeometry(5, -10, host->width() - 5, host->height());
            view->show();
            ParaFieldView_List.push_back(view);
        }
        if (auto* box = qobject_cast<QGroupBox*>(host)) box->setTitle(QString());
        QPalette p = host->palette();
        p.setColor(QPalette::Window, Button_Face());
        host->setPalette(p);
        host->setAutoFillBackground(true);
        // The view reports its own failures.
        view->Show_Para_Field(pDevice, axis, group, index);
        view->Layout_Mode_Wizard();
        return true;
    } catch (const std::exception& e) {
        Log_400(e.what());
        strLast_Error = e.what();
        return false;
    }
}

void TPara_Wizard_Base_F::Free_All_ParaFieldView()
{
    try {
        for (QPointer<TPara_Field_View_F>& view : ParaFieldView_List) {
            delete view.data();
            view = nullptr;
        }
        ParaFieldView_List.clear();
    } catch (const std::exception& e) {
        Log_400(e.what());
        strLast_Error = e.what();
    }
}

bool TPara_Wizard_Base_F::Show_All_ParaFieldView_Value()
{
    for (const QPointer<TPara_Field_View_F>& view : ParaFieldView_List)
        if (view) view->Show_Para_Value();
    return true;
}
