// The channel frame's lower part: the bound channel's value at the plot cursor as a
// decimal text, optionally as a hex text or 32 bit lamps, the relative text the window
// fills, and the clicks on them (copy, display mode, float interpretation, monitor index).
#include "Scope/Scope_ch_frame.h"

#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/CSCP_CHITEM_II.h"
#include "Scope/ScopeVel.h"
#include "device/Device.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

using namespace scopevel;

namespace ch_frame_values {

// Lamp colours of a set and a clear bit (0x00BBGGRR 0x3AE800 and 0x804000).
const QColor kBitSet(0x00, 0xE8, 0x3A);
const QColor kBitClear(0x00, 0x40, 0x80);
constexpr int kLampW = 9;
constexpr int kLampH = 12;
// Ten pixels per nine-pixel lamp leave a gap of one. The leftmost lamp starts at 14 and the
// rightmost at 14 + 15 * 10 = 164, so the row ends at 173, inside the panel's 175.
constexpr int kLampStep = 10;
constexpr int kLampRow = 13;   // one lamp row, as high as the row marks

// The colour goes into the Window role, which shows only because lamp_label switched on the filled
// background.
void paint_lamp(QLabel* lamp, const QColor& c)
{
    QPalette p = lamp->palette();
    p.setColor(QPalette::Window, c);
    lamp->setPalette(p);
    lamp->update();
}

QLabel* lamp_label(QWidget* parent, const QString& name, const QString& text, const QColor& digit)
{
    auto* l = named(new QLabel(text, parent), "TStaticText", name.toUtf8().constData());
    l->setAlignment(Qt::AlignCenter);
    l->setAutoFillBackground(true);
    QFont f = l->font();
    // The size is in pixels, like the lamp itself, so the digit fits the 9 by 12 lamp whatever the
    // screen's DPI.
    f.setPixelSize(9);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, digit);
    l->setPalette(p);
    return l;
}

QWidget* value_row(QWidget* parent, const char* name)
{
    auto* r = named(new QWidget(parent), "TPanel", name);
    auto* l = new QHBoxLayout(r);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(2);
    return r;
}

} // namespace ch_frame_values

using namespace ch_frame_values;

// Expects palRow5 with its layout, and stVal, lbVal and cmbxChItemDS, to exist already: it styles
// or connects them without creating them.
void TCH_Frame::Build_Value_Row()
{
    palRValue = value_row(palRow5, "palRValue");
    lbRVal = named(new QLabel("Relative : ", palRValue), "TLabel", "lbRVal");
    stRVal = named(new QLabel("0", palRValue), "TStaticText", "stRVal");
    palRValue->layout()->addWidget(lbRVal);
    palRValue->layout()->addWidget(stRVal);
    palRow5->layout()->addWidget(palRValue);

    // Two rows of sixteen lamps: bits 15 .. 0 above with white digits, 31 .. 16 below with
    // yellow ones; each lamp's digit is its bit within its row.
    palBit = named(new QWidget(palRow5), "TPanel", "palBit");
    palBit->setFixedSize(175, 2 * kLampRow);
    stT1_L = lamp_label(palBit, "stT1_L", "L", Qt::black);
    stT1_H = lamp_label(palBit, "stT1_H", "H", Qt::black);
    stT1_L->setGeometry(0, 0, 12, kLampRow);
    stT1_H->setGeometry(0, kLampRow, 12, kLampRow);
    for (int bit = 0; bit < 32; ++bit) {
        const int in_row = bit % 16;
        const bool upper = bit < 16;
        QLabel* lamp = lamp_label(palBit, QString("stT1_%1").arg(bit), QString::number(in_row, 16).toUpper(),
                                  upper ? Qt::white : Qt::yellow);
        // The panel has no layout, so each lamp is placed by hand, with the lowest bit on the
        // right. Bit 0 lands at x = 164, y = 0; bit 15 at x = 14, y = 0; bit 16 at x = 164, y =
        // 13.
        lamp->setGeometry(14 + (15 - in_row) * kLampStep, upper ? 0 : kLampRow, kLampW, kLampH);
        paint_lamp(lamp, kBitClear);
        stBit[bit] = lamp;
    }
    palRow5->layout()->addWidget(palBit);
    stVal_Hex = named(new QLabel("0x0000", palRow5), "TStaticText", "stVal_Hex");
    palRow5->layout()->addWidget(stVal_Hex);
    // Both start hidden, the state that mode 0 of stValDblClick also leaves.
    palBit->hide();
    stVal_Hex->hide();

    for (QLabel* l : {stVal, stRVal}) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
        l->setPalette(p);
        l->setAutoFillBackground(true);
    }
    // Plain labels have no click signal, so their mouse events are picked up in eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{lbVal, stVal, stRVal}) w->installEventFilter(this);
    // The signal also fires when code changes the index. The lambda drops the index because the
    // layout reads the list's current text.
    connect(cmbxChItemDS, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) { cmbxChItemDSChange(); });
}

// The event is always handed on to the base class, so the labels still get it. A double-click on
// stVal first copies the text with its first press and then changes the display mode.
bool TCH_Frame::eventFilter(QObject* o, QEvent* e)
{
    // A click is the press; a double-click's second press comes as the double-click.
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == stVal) stValClick();
        else if (o == stRVal) stRValClick();
    } else if (e->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == stVal) stValDblClick();
        else if (o == lbVal) lbValDblClick();
    } else if (e->type() == QEvent::KeyRelease && o == cmbMonItem) {
        auto* k = static_cast<QKeyEvent*>(e);
        cmbMonItemKeyUp(k->key(), k->modifiers() & Qt::ControlModifier);
    }
    return QFrame::eventFilter(o, e);
}

// Refreshes the decimal text, the hex text and the lamps together, even the hidden ones, so a
// change of display mode shows the current value at once. A missing channel is reported through
// Fail and returns false.
bool TCH_Frame::Show_Value(int32_t)
{
    try {
        CSCP_CHITEM_II* ch = Get_CH();
        if (!ch) fail_with("The CH is NULL!");
        if (ch->Used) {
            stVal->setText(qs(ch->Get_Current_Value_Text()));
            stVal_Hex->setText(qs(ch->Get_Current_Value_Hex_Text()));
            const uint32_t v = uint32_t(ch->Get_Current_Value());
            // Lamp i follows bit i: a value of 5 lights lamps 0 and 2.
            for (int i = 0; i < 32; ++i) paint_lamp(stBit[i], (v >> i) & 1u ? kBitSet : kBitClear);
        } else {
            stVal->clear();
            stVal_Hex->clear();
            for (QLabel* lamp : stBit) paint_lamp(lamp, kBitClear);
        }
        return true;
    } catch (const std::exception& e) {
        Fail(e.what());
    }
    return false;
}

void TCH_Frame::Set_Relative_Value_Text(const std::string& text) { stRVal->setText(qs(text)); }

bool TCH_Frame::UI_Layout_Bit_Panel()
{
    // The data type list decides where it shows; otherwise the "32 bit" tick.
    bool is32 = !cbxCH_32Bit->isHidden() && cbxCH_32Bit->isChecked();
    // Any entry without "16" in it counts as 32 bit, an empty text included.
    if (!cmbxChItemDS->isHidden()) is32 = !cmbxChItemDS->currentText().trimmed().toLower().contains("16");
    if (nLayoutType == 0) {
        // The upper 16 bits are hidden by height alone: at one row the panel clips the lower
        // lamps.
        palBit->setFixedHeight(stT1_L->height() * (is32 ? 2 : 1));
    } else {
        palBit->setFixedHeight(is32 ? 26 : 13);
        palRow5->setFixedHeight(is32 ? 50 : 25);
    }
    return true;
}

bool TCH_Frame::UI_Show_Value_Label(bool float_type)
{
    const std::string text = IniCfg::Get_Caption(SECTION, "lbVal", "Data");
    lbVal->setText(qs(float_type ? "f." + text : text));
    return true;
}

void TCH_Frame::stValClick()
{
    // A contour window lends no clipboard: the copy goes nowhere there.
    if (pScopeForm) pScopeForm->Clipboard_Set_Text(ss(stVal->text()));
}

void TCH_Frame::stValDblClick()
{
    // Layout type 2 stays with the decimal text and never reaches the lamps or the hex text.
    if (nLayoutType == 2) {
        nValShowMode = 0;
        return;
    }
    // The mode cycles 0 (decimal only), 1 (lamps added), 2 (hex added) and back to 0.
    nValShowMode = (nValShowMode + 1) % 3;
    palBit->setVisible(nValShowMode == 1);
    stVal_Hex->setVisible(nValShowMode == 2);
    if (nValShowMode == 1) UI_Layout_Bit_Panel();
}

void TCH_Frame::lbValDblClick()
{
    try {
        // The interpretation stays fixed while the device's scope communication runs; the
        // double-click is then ignored without a message.
        if (pScpWorker && pScpWorker->pDevice && pScpWorker->pDevice->Is_Comm_Scope_Running()) return;
        CSCP_CHITEM_II* ch = Get_CH();
        if (!ch) fail_with("The CH is NULL!");
        ch->FloatType = !ch->FloatType;
        // Only the caption is renewed here; the value text waits for the next Show_Value.
        UI_Show_Value_Label(ch->FloatType);
    } catch (const std::exception& e) {
        Fail(e.what());
    }
}

// The index replaces the relative text until Set_Relative_Value_Text writes it again.
void TCH_Frame::stRValClick() { stRVal->setText(QString::number(nSelMonIndex)); }

void TCH_Frame::cmbxChItemDSChange() { UI_Layout_Bit_Panel(); }
