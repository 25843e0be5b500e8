// What the digital I/O window's source files share: its message texts, the drive codes it
// writes, small control makers and the handler guard.
#pragma once
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/Project.h"
#include "tools/TDIO_F.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <string>

namespace dio_ui {
inline const char* const DIO_SECTION = "DIO_F";
constexpr int32_t kDioVezDev01 = 0x30006;
constexpr int32_t kDioHuxDev01 = 0x30005;
constexpr int kDioForcedMode = 406;   // P2-08: outputs follow P4-06
constexpr int kDioNormalMode = 400;   // P2-08: outputs follow their functions
constexpr int kDioJogHeartbeatMs = 100;

inline QString dio_qs(const std::string& s) { return QString::fromStdString(s); }
inline std::string dio_msg(int id, const char* def) { return IniCfg::Get_Msg(DIO_SECTION, id, def); }

// The same pointer comes back with its own type, so a maker can name a control in the expression
// that creates it, without a cast.
template <class W>
W* dio_named(W* w, const char* name, const char* vcl_class)
{
    w->setObjectName(name);
    vcl::tag(w, vcl_class, name);
    return w;
}
inline QPushButton* dio_button(QWidget* parent, const char* name, const QString& text)
{
    return dio_named(new QPushButton(text, parent), name, "TBitBtn");
}
inline QCheckBox* dio_check(QWidget* parent, const char* name, const QString& text)
{
    return dio_named(new QCheckBox(text, parent), name, "TCheckBox");
}
inline QLabel* dio_label(QWidget* parent, const char* name, const QString& text)
{
    return dio_named(new QLabel(text, parent), name, "TStaticText");
}
// Back and fore are put into a copy of the label's palette, so its other colours stay as they
// were.
inline void dio_status(QLabel* l, const QString& text, const QColor& back, const QColor& fore)
{
    l->setText(text);
    // A QLabel does not fill its own background by default; without this the Window colour set
    // below would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    l->setPalette(p);
}
inline const QColor kDioOnColour(Qt::yellow);
inline const QColor kDioOffColour(0x5A, 0x68, 0x42);   // 0x0042685A as 0x00BBGGRR
inline const QColor kDioNavy(0, 0, 128), kDioAqua(0, 255, 255);
} // namespace dio_ui

// The result is true only when f ran to its end. It is false when the device is gone, which also
// closes the window, and when f threw, so a caller can skip the steps that depend on f.
template <class F>
bool TDIO_F::guarded(const char* where, F&& f)
{
    try {
        // Tested before f runs, because f may use the device.
        if (!Device_Alive()) {
            close();
            return false;
        }
        f();
        return true;
    } catch (const std::exception& e) {
        // The text is kept, logged with the handler's name and put in the message pane; the
        // exception goes no further.
        strLastFailure = e.what();
        ErrMsg::Log_Err(400, e.what(), std::string("TDIO_F::") + where, "", 0);
        Add_Msg_Time(e.what());
        return false;
    }
}

using namespace dio_ui;
