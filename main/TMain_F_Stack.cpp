// The main window's tool windows: their frames in the work area, the stack of the shown
// windows with its tab bar and Back button, and the host through which a device's windows
// reach the main window.
#include "main/TMain_F.h"
#include "main/TMain_F_Local.h"

#include "app/Form_Size.h"
#include "app/Image_Lists.h"
#include "device/Qt_Form_Registry.h"
#include "app/Vcl_Timer.h"
#include "device/Device.h"
#include "device/Project.h"
#include "device/Selected_Device.h"
#include "main/TProjectTree_F.h"

#include <QAction>
#include <QByteArray>
#include <QEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <exception>
#include <iterator>
#include <vector>

using namespace tmain_local;

namespace {
// The tool window's MDI frame in the area, or null.
QMdiSubWindow* frame_of(QMdiArea* area, QWidget* form)
{
    for (QMdiSubWindow* s : area->subWindowList())
        if (s == form || s->widget() == form) return s;
    return nullptr;
}

// Where a new frame goes from `from`: moved down a title bar's height at a time while it
// would hide the whole title bar of a frame shown there. A person brings a window forward
// by clicking its title bar, and one hidden whole behind the new window could no longer be
// reached (the area's own placing puts a window where it overlaps the others least, which
// may be right over a title bar).
QPoint clear_of_title_bars(QMdiArea* area, QMdiSubWindow* sub, const QPoint from)
{
    const int bar = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
    const QRect view = area->viewport()->rect();
    QPoint at = from;
    for (bool moved = true; moved;) {
        moved = false;
        for (QMdiSubWindow* other : area->subWindowList()) {
            if (other == sub || !other->isVisible() || other->isMinimized() || other->isMaximized()) continue;
            const QRect title(other->pos(), QSize(other->width(), bar));
            if (QRect(at, sub->size()).contains(title)) {
                at.setY(title.bottom() + 1);
                moved = true;
            }
        }
    }
    // A window that fits the area stays inside it (the window tabs above the area still
    // bring the one it covers forward).
    if (view.contains(QRect(from, sub->size())) && !view.contains(QRect(at, sub->size()))) return from;
    return at;
}

// A window new to the work area opens at its opening size within the area and clear of the
// other windows' title bars; from then on the area keeps it inside (Keep_Frames_In_Area).
// One that would reach past the area's edges where it was placed starts at its top left,
// so that as much of it as fits is in view.
void fit_new_frame(QMdiArea* area, QMdiSubWindow* sub)
{
    const QRect view = area->viewport()->rect();
    if (view.isEmpty()) return;
    // A window whose content scrolls says the size it opens at (its "openSize"), since a
    // scroll area's hint is far smaller than the window it holds; the work area bounds it.
    if (QWidget* form = sub->widget(); form && form->property("openSize").isValid()) {
        const QSize chrome = sub->size() - form->size();
        sub->resize((form->property("openSize").toSize() + chrome).boundedTo(view.size()));
    }
    Fit_Frame_Into_Area(sub);
    sub->move(clear_of_title_bars(area, sub, view.contains(sub->geometry()) ? sub->pos() : QPoint(0, 0)));
}
} // namespace

// ---------------- tool-window stack and tabs ----------------
namespace {
// Makes the frame the area's active one. While another window (a modal dialog) is
// active, the area activates the frame, but the main window goes on remembering the
// focus it last had, in the frame before, and hands the focus back when it is activated
// again: that frame would then come back on top over the new one. So the focus moves
// to the new frame as well.
void activate_frame(QMdiArea* area, QMdiSubWindow* sub)
{
    area->setActiveSubWindow(sub);
    if (!area->window()->isActiveWindow()) sub->setFocus(Qt::OtherFocusReason);
}
}   // namespace

void TMain_F::Fire(QObject* form, const char* handler)
{
    if (!form) return;
    // A device's window activates as its registration says.
    if (std::strcmp(handler, "FormActivate") == 0 && form->isWidgetType() &&
        Qt_Form_Registry::Activate_Window(static_cast<QWidget*>(form)))
        return;
    const QByteArray sig = QByteArray(handler) + "()";
    if (form->metaObject()->indexOfMethod(sig.constData()) >= 0)
        QMetaObject::invokeMethod(form, handler, Qt::DirectConnection);
}

void TMain_F::Show_Tool_Form(QWidget* form)
{
    if (!formStack.isEmpty()) Fire(formStack.last().data(), "FormDeactivate");
    if (!form) return;
    // The frame the work area activates on the way is activated by the hand-over.
    struct Showing {
        bool& flag;
        const bool was;
        explicit Showing(bool& f) : flag(f), was(f) { flag = true; }
        ~Showing() { flag = was; }
    } showing(bShowingToolForm);
    try {
        if (!formStack.contains(form)) {
            formStack.append(form);
            connect(form, &QObject::destroyed, this, [this, form] { Remove_From_Stack(form); });
            // A window names itself and its device when it is activated, after it entered
            // the stack: its tab follows the title.
            connect(form, &QWidget::windowTitleChanged, this, [this, form](const QString& title) {
                if (bAppClosing) return;
                for (int i = 0; i < formStack.size() && i < TabSet1->count(); ++i)
                    if (formStack[i].data() == form) TabSet1->setTabText(i, title);
            });
        }
        if (!formStack.isEmpty()) tbLastStep->setEnabled(true);
        QMdiSubWindow* sub = frame_of(MdiArea, form);
        if (!sub) {
            sub = MdiArea->addSubWindow(form);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            // Queued: the window is still being destroyed inside its frame.
            connect(form, &QObject::destroyed, this, &TMain_F::Free_Empty_Frames, Qt::QueuedConnection);
        }
        const bool new_frame = !sub->property("fitted").toBool();
        if (sub->isMinimized()) sub->showNormal();
        form->show();
        sub->show();
        if (new_frame) {
            sub->setProperty("fitted", true);
            fit_new_frame(MdiArea, sub);
        }
        activate_frame(MdiArea, sub);
        Rebuild_Window_Tabs();
    } catch (const std::exception& e) {
        MyShowMessage(e.what());
    }
    Arm_Hand_Over();
}

Form_Host TMain_F::Make_Form_Host()
{
    Form_Host h;
    h.owner = this;
    QPointer<TMain_F> self(this);
    h.show_tool_form = [self](QWidget* w) {
        if (self) self->Show_Tool_Form(w);
        else if (w) w->show();
    };
    h.show_mdi_child = [self](QWidget* w) {
        if (!w) return;
        if (!self) return w->show();
        QMdiSubWindow* sub = frame_of(self->MdiArea, w);
        if (!sub) {
            sub = self->MdiArea->addSubWindow(w);
            sub->setAttribute(Qt::WA_DeleteOnClose);
            QObject::connect(w, &QObject::destroyed, self.data(), &TMain_F::Free_Empty_Frames, Qt::QueuedConnection);
        }
        const bool new_frame = !sub->property("fitted").toBool();
        // A child minimised by its close box comes back as it was.
        if (sub->isMinimized()) sub->showNormal();
        w->show();
        sub->show();
        if (new_frame) {
            sub->setProperty("fitted", true);
            fit_new_frame(self->MdiArea, sub);
        }
        activate_frame(self->MdiArea, sub);
    };
    h.form_removed = [self](QWidget* w) {
        if (self) self->Remove_From_Stack(w);
    };
    h.update_tool_bar = [self] {
        if (self) self->UpdateToolBarStatus();
    };
    h.notify_companion = [self] {
        if (self) self->Notify_Tolvo();
    };
    h.reconstruct_tree = [] {
        if (ProjectTree_F) ProjectTree_F->ReconstructTreeView();
    };
    h.hide_sp_tool_panel = [](DEVICE_APP* d) {
        if (ProjectTree_F) ProjectTree_F->Hide_SP_Tool_Panel(d);
    };
    h.connect_device = [self](DEVICE_APP* d) { return self && self->Connect_Device(d); };
    h.disconnect_device = [self](DEVICE_APP* d) {
        if (self) self->Disconnect_Device(d);
    };
    h.switch_on_off = [self] {
        if (self) self->imgOnOffClick();
    };
    h.add_new_device = [self] {
        if (self) self->FileAddNewDeviceExecute();
    };
    h.status_scan = [self]() -> Vcl_Timer* { return self ? self->Timer_Status_Scan : nullptr; };
    h.set_status_image = [self](int index) {
        if (self) self->Set_Status_Image(index);
    };
    h.set_status_text = [self](int panel, const QString& text) {
        if (!self || panel < 0 || panel >= int(std::size(self->StatusPanel))) return;
        if (QLabel* p = self->StatusPanel[panel]) p->setText(text);
    };
    h.refresh_device_status = [](DEVICE_APP* d, bool refresh) {
        if (ProjectTree_F) ProjectTree_F->Refresh_Selected_Device_Status(d, refresh);
    };
    h.enable_main_controls = [self](bool enable) {
        if (self) self->Enable_Main_Controls(enable);
    };
    h.toggle_project_panel = [self] {
        if (self) self->muProjectClick();
    };
    h.show_msg_window = [self] {
        if (self) self->muMsgWindowClick();
    };
    h.language_change = [self] {
        if (self) self->Language_Change();
    };
    h.activate_children = [self] {
        if (self) self->Activate_MDI_Children();
    };
    h.show_item = [self](Form_Host::Item item, bool on) {
        if (!self) return;
        auto show = [on](QAction* a) {
            if (a) a->setVisible(on);
        };
        switch (item) {
        case Form_Host::Item::Encoder_Tool: show(self->EncoderTool1); break;
        case Form_Host::Item::App_Settings: show(self->APPSettings1); break;
        case Form_Host::Item::Comm_Tool: show(self->COMMTool1); break;
        case Form_Host::Item::Log_Tool: show(self->LogTool1); break;
        case Form_Host::Item::Zero_Menu:
            show(self->muVUZerod->menuAction());
            for (QAction* a : self->muVUZerod->actions()) a->setVisible(on);
            break;
        case Form_Host::Item::Setting_Menu: show(self->muSetting->menuAction()); break;
        }
    };
    return h;
}

std::vector<DEVICE_APP*> TMain_F::Project_Devices() const
{
    std::vector<DEVICE_APP*> out;
    if (currentProject)
        for (Device* d : currentProject->DevVector) out.push_back(d);
    return out;
}

void TMain_F::Update_Window_Items()
{
    FileAddNewDevice->setEnabled(Add_Device_Window.Create || app_form_registered(App_Form_Kind::AddDevice));
    EncoderTool1->setEnabled(app_form_registered(App_Form_Kind::Encoder_Tool));
    COMMTool1->setEnabled(app_form_registered(App_Form_Kind::COM_Tool));
    ToolButton12->setEnabled(app_form_registered(App_Form_Kind::COM_Tool));
    LogTool1->setEnabled(app_form_registered(App_Form_Kind::Log_Tool));
    muCoggingTable->setEnabled(DEVICE_APP::Is_Form_Available(selectedDevice, Device_Form_Kind::CoggingTable));
}

void TMain_F::Remove_From_Stack(QWidget* form)
{
    // Every occurrence, and the entries of windows already gone.
    formStack.removeIf([form](const QPointer<QWidget>& p) { return !p || p.data() == form; });
    Rebuild_Window_Tabs();
}

void TMain_F::Free_Empty_Frames()
{
    for (QMdiSubWindow* sub : MdiArea->subWindowList()) {
        if (sub->widget()) continue;
        MdiArea->removeSubWindow(sub);
        sub->deleteLater();
    }
}

bool TMain_F::Rebuild_Window_Tabs()
{
    if (bAppClosing) return true;
    const QSignalBlocker quiet(TabSet1);
    while (TabSet1->count() > 0) TabSet1->removeTab(0);
    TabSet1->show();
    QMdiSubWindow* current = MdiArea->currentSubWindow();
    int selected = -1;
    for (int i = 0; i < formStack.size(); ++i) {
        QWidget* f = formStack[i].data();
        TabSet1->addTab(Image_Lists::Picture(Image_Lists::Status, 0), f ? f->windowTitle() : QString());
        if (f && current && (current == f || current->widget() == f)) selected = i;
    }
    if (selected >= 0) TabSet1->setCurrentIndex(selected);
    TabSet1->setProperty("SelectedTab", selected);
    return true;
}

// A frame a person brings to the front (its tab, a click into it, the next one when the
// front one closes) activates its window, and the window it covers is deactivated, as
// when a window is chosen in a multiple-document frame. The work area going inactive with
// the main window, and active again with it, changes nothing.
void TMain_F::Frame_Activated(QMdiSubWindow* sub)
{
    if (!sub || sub == lastActiveFrame || bAppClosing) return;
    QPointer<QWidget> before = lastActiveFrame ? lastActiveFrame->widget() : nullptr;
    lastActiveFrame = sub;
    if (bShowingToolForm) return;
    if (before && before->isVisible()) Fire(before.data(), "FormDeactivate");
    Fire(sub->widget(), "FormActivate");
}

void TMain_F::TabSet1Click(int index)
{
    if (index < 0 || index >= formStack.size()) return;
    QWidget* f = formStack[index].data();
    if (!f) return;
    if (QMdiSubWindow* sub = frame_of(MdiArea, f)) Bring_Frame_Forward(sub);
    f->show();
}

void TMain_F::Bring_Frame_Forward(QMdiSubWindow* sub)
{
    if (!sub) return;
    if (sub->isMinimized()) sub->showNormal();
    sub->show();
    activate_frame(MdiArea, sub);
}

void TMain_F::tbLastStep1Click()
{
    if (formStack.isEmpty()) {
        tbLastStep->setEnabled(false);
        return;
    }
    QPointer<QWidget> f = formStack.takeLast();
    if (f) {
        if (QMdiSubWindow* sub = frame_of(MdiArea, f)) {
            sub->show();
            activate_frame(MdiArea, sub);
        }
        f->show();
        f->setFocus();
    }
    if (formStack.isEmpty()) tbLastStep->setEnabled(false);
}
