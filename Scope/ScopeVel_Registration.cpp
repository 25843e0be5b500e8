// The scope window as the Scope and ScopeContour kinds of a device's window registry.
#include "Scope/ScopeVel.h"

#include "device/Qt_Form_Registry.h"

// Registers the same window class twice: mode 1 as Scope and mode 2 as ScopeContour, the latter
// under its own object name and with fewer requests.
void TScopeVel_F::Register_Forms()
{
    for (const int mode : {1, 2}) {
        Form_Registration r;
        // The mode is captured by value because the registry calls this after the loop has ended.
        r.create = [mode](DEVICE_APP& d, QWidget* owner) -> QWidget* {
            auto* w = new TScopeVel_F(owner, mode, &d);
            if (mode == 2) w->setObjectName("Scope_Contour_FF");
            return w;
        };
        // The casts here and below rely on the widget being one that the create function above
        // made.
        r.activate = [](QWidget* w) { static_cast<TScopeVel_F*>(w)->FormActivate(); };
        r.message_target = [](QWidget* w) { return static_cast<TScopeVel_F*>(w)->Handle(); };
        r.requests[Form_Request::Scope_Inertia_Page_Open] = [](QWidget* w) {
            IScope_Motion_Page* page = static_cast<TScopeVel_F*>(w)->Motion_Page();
            // The answer is false both without a motion page and when that page lacks sub page 4.
            return page && page->Has_Sub_Page(4);
        };
        r.requests[Form_Request::Scope_Show_XY_Chart_Page] = [](QWidget* w) {
            static_cast<TScopeVel_F*>(w)->UI_Show_XY_Chart_Page(true, true);
            return true;
        };
        r.requests[Form_Request::Scope_Release_Link] = [](QWidget* w) {
            static_cast<TScopeVel_F*>(w)->Release_Link();
            return true;
        };
        // Only the Scope kind answers requests to refill the rate list and to press Run/Stop.
        if (mode == 1) {
            r.requests[Form_Request::Scope_Setup_Sample_Rate_List] = [](QWidget* w) {
                static_cast<TScopeVel_F*>(w)->UI_Setup_Sample_Rate_List();
                return true;
            };
            r.requests[Form_Request::Scope_Run_Stop_Click] = [](QWidget* w) {
                static_cast<TScopeVel_F*>(w)->bbRunClick();
                return true;
            };
        }
        Qt_Form_Registry::Register(mode == 2 ? Device_Form_Kind::ScopeContour : Device_Form_Kind::Scope, std::move(r));
    }
}
