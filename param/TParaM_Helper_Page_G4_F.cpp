// The setting helper's group-4 page.
#include "param/TParaM_Helper_Page_G4_F.h"

#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Vcl_Radio_Group.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_Item.h"
#include "param/Helper_Page_Rules.h"
#include "param/CParaM_Worker.h"
#include "device/ST_PARA_ID.h"
#include "platform/IniFile.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <mutex>

using namespace helper_g4;

namespace {

// fromStdString reads the bytes as UTF-8, so the strings passed in have to be UTF-8.
QString q(const std::string& s) { return QString::fromStdString(s); }

// The section names of the alarm-information file of the current language, in file order.
std::vector<std::string> Alarm_Sections()
{
    // The lock covers both the test of the pointer and the reading of the file. The names are
    // returned by value, so the caller can go through them after the lock is released. With no
    // file loaded the result is empty.
    std::lock_guard lk(IniCfg::csAlarm);
    return IniCfg::pAlarmInfIni ? IniCfg::pAlarmInfIni->ReadSections() : std::vector<std::string>{};
}

// A section's "HEX" value is read once: a missing one gives the text's and the code's
// defaults.
Alarm_Texts Read_Alarm(const std::string& section)
{
    // A one-character marker serves as the default, so that a missing entry differs from one that
    // is present but empty. If the marker comes back, the text becomes "[]" and the code "AL001";
    // any other result, an empty one included, is used for both.
    static const std::string missing(1, '\x01');
    const std::string hex = IniCfg::Read_AlarmInf(section, "HEX", missing);
    const bool found = hex != missing;
    return {found ? hex : "[]", found ? hex : "AL001", IniCfg::Get_Alarm_Text(section, "Name", "")};
}

} // namespace

TParaM_Helper_Page_G4_F::TParaM_Helper_Page_G4_F(QWidget* owner) : TParaM_Helper_Page_Base_F(owner)
{
    // A form of its own: the window's caption walk leaves the page's lists alone.
    vcl::tag_form(this, "TParaM_Helper_Page_G4_F", QStringLiteral("ParaM_Helper_Page_G4_F"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    pcPages = new QStackedWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    lay->addWidget(pcPages);
    auto sheet = [this](const char* name) {
        auto* w = Named(new QWidget(pcPages), "TTabSheet", name);
        pcPages->addWidget(w);
        return w;
    };
    tsP400 = sheet("tsP400");
    tsP405 = sheet("tsP405");
    tsP406 = sheet("tsP406");
    tsP410 = sheet("tsP410");

    // Alarms: the memo holds the file's section names as read; the lists are display only.
    Memo1 = Named(new QPlainTextEdit(tsP400), "TMemo", "Memo1");
    // Read-only and without undo history, since the text is replaced as a whole on each showing of
    // alarms.
    Memo1->setReadOnly(true);
    Memo1->setUndoRedoEnabled(false);
    Memo1->setGeometry(8, 120, 200, 100);
    Memo1->setVisible(false);
    stP400L = Named(new QLabel(QStringLiteral("Low Word :"), tsP400), "TLabel", "stP400L");
    stP400L->setGeometry(8, 15, 100, 20);
    cbP400L = Named(new QComboBox(tsP400), "TComboBox", "cbP400L");
    cbP400L->setGeometry(110, 12, 420, 24);
    stP400H = Named(new QLabel(QStringLiteral("High Word :"), tsP400), "TLabel", "stP400H");
    stP400H->setGeometry(8, 55, 100, 20);
    cbP400H = Named(new QComboBox(tsP400), "TComboBox", "cbP400H");
    cbP400H->setGeometry(110, 52, 420, 24);
    // Both lists hold the same alarms, each with its own selection: one set of items.
    cbP400H->setModel(cbP400L->model());

    rgP405 = new Vcl_Radio_Group(QStringLiteral("rgP405"), QString(),
                                 {QStringLiteral("0 : Stop Jog"), QStringLiteral("1~5000 : Jog Speed"),
                                  QStringLiteral("4998 : CCW"), QStringLiteral("4999 : CW")},
                                 tsP405);
    rgP405->setGeometry(8, 8, 260, 130);
    edP405 = Named(new QLineEdit(QStringLiteral("0"), tsP405), "TEdit", "edP405");
    edP405->setGeometry(280, 44, 120, 24);
    rgP405->OnClick = [this] { rgP405Click(); };
    connect(edP405, &QLineEdit::textChanged, this, [this] { edP405Change(); });

    sgDIO = Named(new QTableWidget(2, 0, tsP406), "TStringGrid", "sgDIO");
    sgDIO->horizontalHeader()->hide();
    sgDIO->verticalHeader()->hide();
    sgDIO->horizontalHeader()->setDefaultSectionSize(DIO_Column_Width);
    // Without a low minimum the header could refuse a narrow section and make the columns wider
    // than DIO_Column_Width, and the width computed by Place_Grid would no longer fit.
    sgDIO->horizontalHeader()->setMinimumSectionSize(1);
    sgDIO->verticalHeader()->setDefaultSectionSize(24);
    sgDIO->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The height is two rows of 24 plus 4, so 52. Left and width are provisional: Show_Bit_Row
    // sets them again from the number of columns, but keeps this top and height.
    sgDIO->setGeometry(8, 8, 4, 2 * 24 + 4);
    lbP407_Memo = Named(new QLabel(QStringLiteral("Open \"Digital IO / JOG Control\" to operate this function."), tsP406),
                        "TLabel", "lbP407_Memo");
    lbP407_Memo->setGeometry(8, 80, 500, 20);

    // The item texts equal their positions, which lets rgP410Click give the item index out as the
    // value.
    rgP410 = new Vcl_Radio_Group(QStringLiteral("rgP410"), QString(),
                                 {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")},
                                 tsP410);
    rgP410->setGeometry(8, 8, 160, 200);
    rgP410->OnClick = [this] { rgP410Click(); };
    stP410 = Named(new QLabel(tsP410), "TLabel", "stP410");
    stP410->setGeometry(180, 12, 300, 20);
    bbP410 = Named(new QPushButton(QStringLiteral("Donwload"), tsP410), "TBitBtn", "bbP410");
    bbP410->setGeometry(180, 44, 100, 26);
    // In a dialog a push button is an auto-default button, and Enter pressed in another control
    // could trigger it.
    bbP410->setAutoDefault(false);
    connect(bbP410, &QPushButton::clicked, this, [this] { bbP410Click(); });
    bUpdating = 0;
}

TParaM_Helper_Page_G4_F::~TParaM_Helper_Page_G4_F() = default;

// The result of Take_Item is not tested here; a missing item shows as a null pParaItem further
// down and gives 2, the same as a parameter without a sheet. The value is read only after that
// test.
int32_t TParaM_Helper_Page_G4_F::Show_Para_Page(int32_t station, int32_t group, int32_t index)
{
    try {
        nStation = station;
        nGroupID = group;
        nParaIndex = index;
        Take_Item(station, group, index);
        // The alarm lists hold data, not captions, and are rebuilt below: emptied first, the
        // caption loader does not rewrite thousands of items for nothing.
        cbP400L->clear();
        // Both lists use one model, so the clear before this one has already removed the items.
        cbP400H->clear();
        Load_Page_Caption();
        nServed = Serves(group, index);
        if (nServed == Served::None || !pParaItem) return 2;
        switch (nServed) {
        case Served::Alarm:
            if (!Show_Alarms()) return -1;
            break;
        case Served::Jog: {
            pcPages->setCurrentWidget(tsP405);
            const Jog_Shown s = Split_P405(pParaItem->Get_Value_Int());
            rgP405->Set_ItemIndex(s.item);
            // The speed is optional: when Split_P405 gives none, the edit keeps its earlier text.
            // Setting a different text emits textChanged, so edP405Change runs during the showing
            // too.
            if (s.speed) edP405->setText(QString::number(*s.speed));
            break;
        }
        case Served::DI_Row:
        case Served::Keys:
        case Served::DO_Row: Show_Bit_Row(nServed); break;
        case Served::Choice: {
            pcPages->setCurrentWidget(tsP410);
            // A value that matches no item gives -1, which leaves the group without a selection.
            rgP410->Set_ItemIndex(P410_Item(pParaItem->Get_Value_Int()).value_or(-1));
            break;
        }
        case Served::None: return 2;
        }
        return 1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Fills the shared list with the no-alarm text and the alarms for the model, then selects by the
// value. When an alarm fails, it returns before the entries are added, so the lists hold just the
// no-alarm text.
bool TParaM_Helper_Page_G4_F::Show_Alarms()
{
    pcPages->setCurrentWidget(tsP400);
    Memo1->clear();
    cbP400L->clear();
    cbP400H->clear();
    const std::vector<std::string> sections = Alarm_Sections();
    QStringList lines;
    lines.reserve(qsizetype(sections.size()));
    for (const std::string& s : sections) lines << q(s);
    Memo1->setPlainText(lines.join(QLatin1Char('\n')));
    // This goes in first and takes index 0 of both lists, as they share a model. Alarm entry i
    // therefore stands at index i + 1, and the positions from Match_Alarms, used unchanged below,
    // have to count it.
    cbP400L->addItem(QString::fromLatin1(No_Alarm_Text()));

    const std::string model = pDevice ? pDevice->Alarm_Lang_Section_Name : std::string();
    const Alarm_List list = Build_Alarm_List(sections, model, Read_Alarm);
    // An alarm whose code cannot be read abandons the showing.
    if (list.failed_section) return false;
    QStringList texts;
    texts.reserve(qsizetype(list.entries.size()));
    for (const Alarm_Entry& e : list.entries) texts << q(e.text);
    cbP400L->addItems(texts);

    const Alarm_Positions pos = Match_Alarms(list.entries, helper_page::Low32(pParaItem->Get_Value_Raw()));
    cbP400L->setCurrentIndex(pos.low);
    // The high word is shown only if there is a worker and its model code qualifies. Otherwise its
    // list is set to -1 and hidden with its label, while the low word is still shown.
    const bool high = pWorker && Shows_High_Alarm(pWorker->DevInf.Get_Dev01_Code());
    cbP400H->setCurrentIndex(high ? pos.high : -1);
    cbP400H->setVisible(high);
    stP400H->setVisible(high);
    return true;
}

void TParaM_Helper_Page_G4_F::Show_Bit_Row(Served served)
{
    pcPages->setCurrentWidget(tsP406);
    lbP407_Memo->setVisible(served == Served::DI_Row);
    std::vector<std::string> names;
    if (served == Served::Keys) {
        names = Key_Names();
    } else if (pDevice) {
        const std::vector<ST_PARA_ID>& list = served == Served::DI_Row ? pDevice->DI_Para_List : pDevice->DO_Para_List;
        const int count = served == Served::DI_Row ? pDevice->Get_DI_Para_List_Size() : pDevice->Get_DO_Para_List_Size();
        // The loop is bounded by the reported count and by the list's real size, so a count larger
        // than the list cannot read past its end. With 8 inputs, entry 0 ends up in column 7 and
        // entry 7 in column 0 after the reversal.
        for (int i = 0; i < count && size_t(i) < list.size(); ++i) names.push_back(list[size_t(i)].strName);
        // Entry i stands in column count - 1 - i.
        std::reverse(names.begin(), names.end());
    }
    const std::vector<int> bits = Bit_Row(helper_page::Low32(pParaItem->Get_Value_Raw()), int(names.size()));
    // The columns follow the bits, but the names are read with the same index, so Bit_Row must not
    // return more entries than there are names. Without a device the inputs and outputs have no
    // names, and 0 is passed as the width.
    const int count = int(bits.size());
    sgDIO->clear();
    sgDIO->setRowCount(2);
    sgDIO->setColumnCount(count);
    for (int c = 0; c < count; ++c) {
        sgDIO->setColumnWidth(c, DIO_Column_Width);
        // The table takes ownership of the items; clear() above deletes those of the previous
        // showing.
        sgDIO->setItem(0, c, new QTableWidgetItem(q(names[size_t(c)])));
        sgDIO->setItem(1, c, new QTableWidgetItem(QString::number(bits[size_t(c)])));
    }
    const Grid_Place place = Place_Grid(count, DIO_Column_Width, width());
    if (place.page_width > width()) {
        // The minimum width is raised before the resize so that a layout around the page does not
        // squeeze it back. It is never lowered here, so the page stays at least this wide for
        // later parameters.
        setMinimumWidth(place.page_width);
        resize(place.page_width, height());
    }
    sgDIO->setGeometry(place.left, sgDIO->y(), place.grid_width, sgDIO->height());
}

void TParaM_Helper_Page_G4_F::rgP405Click()
{
    // P405_Text may give no text for the chosen item and the edit's content; the value edit is
    // then left alone.
    const std::optional<std::string> text = P405_Text(rgP405->ItemIndex(), edP405->text().toStdString());
    if (text) Show_Value_Text(q(*text));
}

void TParaM_Helper_Page_G4_F::edP405Change()
{
    // The speed edit stands for the whole value, whichever item is chosen.
    Show_Value_Text(edP405->text());
}

void TParaM_Helper_Page_G4_F::rgP410Click()
{
    const int item = rgP410->ItemIndex();
    // An index of -1 means that nothing is selected, and it must not be given out as a value.
    if (item >= 0) Show_Value(item);
}

void TParaM_Helper_Page_G4_F::bbP410Click()
{
    // What the button is to download is not settled: it does nothing.
}
