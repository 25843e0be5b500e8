/*
 * Shows one digital input or output, or the heading above a list, from words that belong to a data
 * set shared with the window. The constructor makes the controls for both uses, and the later
 * calls choose which of them are visible. Setup_Item has to come first, because it stores the
 * type, index and pointers that the header, edit-mode and text steps read. Text updates decode the
 * row's word through the codec functions and return early when there is no word for the index.
 * Clicks leave the row through the On_Item_Click callback.
 */
#include "tools/TDIO_Item_Frame_Frame.h"

#include "app/CAPP_BG_Thread.h"
#include "app/IniCfg_Caption.h"
#include "device/C_DIO_DS.h"
#include "device/DEVICE_APP.h"
#include "tools/Mon_Codec.h"
#include "tools/TDIO_F.h"

#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {
// A width of 0 leaves the label free to take the size its layout gives it; a positive width fixes
// the column.
QLabel* dio_text(QWidget* parent, const char* name, const QString& text, int width)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    vcl::tag(l, "TStaticText", name);
    l->setAutoFillBackground(true);
    if (width > 0) l->setFixedWidth(width);
    return l;
}
// The default fore is an invalid QColor, which means the present text colour is kept.
void dio_colours(QWidget* w, const QColor& back, const QColor& fore = QColor())
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, back);
    if (fore.isValid()) p.setColor(QPalette::WindowText, fore);
    w->setPalette(p);
}
const QColor kDioRowColour(151, 180, 193);
const QColor kDioTextColour(223, 230, 224);
} // namespace

TDIO_Item_Frame_Frame::TDIO_Item_Frame_Frame(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    dio_colours(this, kDioRowColour);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->setSpacing(2);
    stField1 = dio_text(this, "stField1", "", 45);
    QFont bold = stField1->font();
    bold.setBold(true);
    stField1->setFont(bold);
    dio_colours(stField1, QColor(0xA6, 0xCA, 0xF0));
    stField2 = dio_text(this, "stField2", "CM", 25);
    stField2->setAlignment(Qt::AlignCenter);
    stField2->hide();
    stField3 = dio_text(this, "stField3", "", 40);
    stField3->hide();
    stCaption = dio_text(this, "stCaption", "", 0);
    stDIHW = dio_text(this, "stDIHW", "", 38);
    stDIHW->setAlignment(Qt::AlignCenter);
    stDIHW->setToolTip("HW level status");
    stContact = dio_text(this, "stContact", "", 20);
    stContact->setAlignment(Qt::AlignCenter);
    stContact->setFont(bold);
    stContact->setToolTip(" input contact");
    // stField1 is missing from this list because it already has a colour of its own.
    for (QLabel* t : {stField2, stField3, stCaption, stDIHW, stContact}) dio_colours(t, kDioTextColour);

    palControl = new QWidget(this);
    palControl->setObjectName("palControl");
    auto* pc = new QVBoxLayout(palControl);
    pc->setContentsMargins(0, 0, 0, 0);
    palControlA = new QWidget(palControl);
    palControlA->setObjectName("palControlA");
    auto* a = new QHBoxLayout(palControlA);
    a->setContentsMargins(0, 0, 0, 0);
    a->setSpacing(1);
    stStatus = dio_text(palControlA, "stStatus", "---", 0);
    stStatus->setAlignment(Qt::AlignCenter);
    stStatus->setFont(bold);
    dio_colours(stStatus, QColor(0, 0, 128), QColor(0, 255, 255));
    cbxSWControl = new QCheckBox(palControlA);
    cbxSWControl->setObjectName("cbxSWControl");
    btnSWControl = new QPushButton("On/Off", palControlA);
    btnSWControl->setObjectName("btnSWControl");
    // Starts disabled, and nothing in this class enables it; that is left to the code that wires
    // the switch.
    btnSWControl->setEnabled(false);
    a->addWidget(stStatus, 1);
    a->addWidget(cbxSWControl);
    a->addWidget(btnSWControl);
    palControlB = new QWidget(palControl);
    palControlB->setObjectName("palControlB");
    auto* b = new QHBoxLayout(palControlB);
    b->setContentsMargins(0, 0, 0, 0);
    auto* st2 = dio_text(palControlB, "StaticText2", "Status", 0);
    auto* st1 = dio_text(palControlB, "StaticText1", "Force", 0);
    st1->setToolTip("Digital input (DI) control switch ");
    b->addWidget(st2);
    b->addWidget(st1);
    // palControlB holds the headings for the status and switch columns. Setup_Header swaps it in
    // for palControlA, so a normal row never shows it.
    palControlB->hide();
    pc->addWidget(palControlA);
    pc->addWidget(palControlB);
    // The status takes room for its widest text ("- - -" while stopped), and the panel
    // grows past its 110 pixels where the style's check box and button need it; every
    // row computes the same width, so the columns stay in line with the header's.
    stStatus->setMinimumWidth(QFontMetrics(stStatus->font()).horizontalAdvance("- - -") + 4);
    // A size hint of 96 leaves the panel at 110, while a hint of 131 widens it to 131.
    palControl->setFixedWidth(std::max(110, palControlA->sizeHint().width()));

    l->addWidget(stField1);
    l->addWidget(stField2);
    l->addWidget(stField3);
    l->addWidget(stCaption, 1);
    l->addWidget(stDIHW);
    l->addWidget(stContact);
    l->addWidget(palControl);
    for (QWidget* w : {static_cast<QWidget*>(stCaption), static_cast<QWidget*>(stField1),
                       static_cast<QWidget*>(stField2), static_cast<QWidget*>(stField3)})
        w->installEventFilter(this);
    // Without tracking, move events arrive only while a button is held, and eventFilter could not
    // refresh the tooltip on hovering.
    stCaption->setMouseTracking(true);
}

// Type 2 is an output and other values are treated as an input. The index counts from 0 and the
// caption from 1, so input 0 reads "DI1". A header's negative index gives a meaningless number
// here, which Setup_Header replaces with "Item". The two pointers are stored and never deleted by
// the row.
void TDIO_Item_Frame_Frame::Setup_Item(int type, int index, C_DIO_DS* ds, TDIO_F* window)
{
    nIOType = type;
    nIOIndex = index;
    pDIO_DS = ds;
    pDIO_F = window;
    std::string prefix;
    if (type == 2) {
        prefix = "DO";
        cbxSWControl->hide();
        stDIHW->hide();
    } else {
        prefix = "DI";
        cbxSWControl->show();
        stDIHW->setVisible(ds && ds->Get_DI_HW_Flag());
    }
    stCaption->setText(QString::fromStdString(prefix + std::to_string(index + 1)));
}

// Call it after Setup_Item: the index tells a DO heading (-2) from a DI one, and the window
// pointer leads to the drive family that decides whether the two terminal columns show.
void TDIO_Item_Frame_Frame::Setup_Header(bool show_hw_level)
{
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(stField1), static_cast<QWidget*>(stField2),
                       static_cast<QWidget*>(stField3), static_cast<QWidget*>(stCaption)})
        dio_colours(w, Qt::gray);
    const bool kip = pDIO_F && pDIO_F->pDev && pDIO_F->pDev->DevInf.Is_Kip_Family();
    stField2->setVisible(kip);
    stField3->setVisible(kip);
    stField1->setText(nIOIndex == -2 ? "  DO" : "  DI");
    stCaption->setText("Item");
    stCaption->setAlignment(Qt::AlignCenter);
    palControl->show();
    palControlA->hide();
    palControlB->show();
    stContact->setText("C.");
    dio_colours(stContact, Qt::gray, Qt::black);
    if (show_hw_level && nIOIndex != -2) {
        stDIHW->show();
        // The heading is wider than its 38-pixel column: at the small header font it
        // takes the row's two lines ("HW" over "Level") instead of being cut.
        QFont f = stDIHW->font();
        f.setPointSize(8);
        f.setBold(false);
        stDIHW->setFont(f);
        stDIHW->setWordWrap(true);
        stDIHW->setText("HW Level");
        dio_colours(stDIHW, Qt::gray, Qt::black);
        setFixedHeight(int(Get_DPI_Scale() * 35));
    } else {
        stDIHW->hide();
        // A DO heading has no level column, but takes the taller height when the DI heading has
        // one, so both lists start level. At a display scale of 1.5 that is int(52.5), or 52
        // pixels, against a plain 25.
        setFixedHeight(show_hw_level ? int(Get_DPI_Scale() * 35) : 25);
    }
}

void TDIO_Item_Frame_Frame::Set_Edit_Mode(bool edit)
{
    stStatus->setVisible(!edit);
    // The type test keeps an output's check box hidden when edit mode ends, as Setup_Item left it.
    cbxSWControl->setVisible(!edit && nIOType == 1);
    btnSWControl->setVisible(!edit);
}

void TDIO_Item_Frame_Frame::Show_Texts(bool di)
{
    // A header row, a missing data set or device, or an index beyond the word list leaves the old
    // texts standing.
    if (!pDIO_DS || !pDIO_F || !pDIO_F->pDev || nIOIndex < 0) return;
    const auto& words = di ? pDIO_DS->pDI_Value : pDIO_DS->pDO_Value;
    if (size_t(nIOIndex) >= words.size()) return;
    const int32_t word = words[size_t(nIOIndex)];
    const DEV_INF& inf = pDIO_F->pDev->DevInf;
    const std::string text = di ? Dio_DI_Text(word, inf, pDIO_F->pDev->DI_Lang_Section_Name)
                                : Dio_DO_Text(word, inf, pDIO_F->pDev->DO_Lang_Section_Name);
    const Dio_Word_Parts parts = Dio_Word_Decode(word, inf.Is_Not_Gen1());
    stContact->setText(parts.contact_a ? "A" : "B");
    dio_colours(stContact, kDioTextColour, parts.contact_a ? QColor(0x33, 0x99, 0xFF) : QColor(0, 0, 128));
    stField1->setText(QString::fromStdString(std::string(di ? " DI#" : " DO#") + std::to_string(nIOIndex + 1)));
    const bool kip = inf.Is_Kip_Family();
    stField2->setVisible(kip);
    stField3->setVisible(kip);
    // Get_DIO_Item_Text is given the same type numbers as Setup_Item: 1 for an input, 2 for an
    // output.
    if (kip) stField3->setText(QString::fromStdString(pDIO_DS->Get_DIO_Item_Text(di ? 1 : 2, nIOIndex)));
    stCaption->setText(QString::fromStdString(text));
}

void TDIO_Item_Frame_Frame::Show_DI_Texts() { Show_Texts(true); }
void TDIO_Item_Frame_Frame::Show_DO_Texts() { Show_Texts(false); }

bool TDIO_Item_Frame_Frame::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && nIOIndex >= 0 && On_Item_Click) On_Item_Click(this);
    // Copied at each move, so the tooltip follows the current caption and a text cut off by a
    // narrow column can still be read.
    if (e->type() == QEvent::MouseMove && o == stCaption) stCaption->setToolTip(stCaption->text());
    // The labels still get their events, because the base filter's answer is returned after a
    // click as well.
    return QWidget::eventFilter(o, e);
}

void TDIO_Item_Frame_Frame::mousePressEvent(QMouseEvent* e)
{
    // The background of a DI row opens the editor as its texts do.
    if (nIOType == 1 && nIOIndex >= 0 && On_Item_Click) On_Item_Click(this);
    QWidget::mousePressEvent(e);
}
