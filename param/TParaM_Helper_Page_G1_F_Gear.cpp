// The group-1 helper page's gear sheet: the numerators P1.044 and P2.060 to P2.062 over the
// denominator P1.045 with their ratios, and the gear set applied as a whole.
#include "param/TParaM_Helper_Page_G1_F.h"

#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "device/DEVICE_APP.h"
#include "param/CParaM_DS_Guard.h"
#include "param/CParaM_Item.h"
#include "param/CParaM_MUnit.h"
#include "param/CParaM_Worker.h"
#include "param/Helper_Page_G1_Rules.h"
#include "param/TPara_Wizard_Base_F.h"
#include "platform/Error.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace helper_g1;

namespace {

QLabel* Static_Text(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    vcl::tag(l, "TStaticText", QString::fromLatin1(name));
    return l;
}

// Works on a copy of the label's own palette, so its other colours stay as they are. Black is set
// explicitly when red is false, or a ratio that came back inside the limits would keep its earlier
// red. The property carries the same state as the colour, readable without comparing palettes.
void Set_Red(QLabel* l, bool red)
{
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, red ? QColor(Qt::red) : QColor(Qt::black));
    l->setPalette(pal);
    l->setProperty("outside_limits", red);
}

} // namespace

// Builds one panel per gear parameter from a table. The table's row order is only the order on
// screen; the pairing with the parameters is made through Gear_Edits and Gear_Paras.
void TParaM_Helper_Page_G1_F::Build_P144()
{
    tsP144 = new QWidget(pcPages);
    vcl::tag(tsP144, "TTabSheet", QStringLiteral("tsP144"));
    pcPages->addWidget(tsP144);
    auto* lay = new QVBoxLayout(tsP144);
    struct Row {
        // panel and edit are references to the page's own pointer members, so the assignments in
        // the loop fill those members even though the rows are const. The labels are held by
        // address instead, because a row may lack them and a reference can't be null.
        QWidget*& panel;
        const char* panel_name;
        QLineEdit*& edit;
        const char* edit_name;
        const char* caption;
        QLabel** m_label;
        const char* m_name;
        QLabel** ratio;
        const char* ratio_name;
    };
    const Row rows[] = {
        {palP144, "palP144", edP144, "edP144", "P1.044 N1", nullptr, nullptr, &stValG1, "stValG1"},
        {palP145, "palP145", edP145, "edP145", "P1.045 M", nullptr, nullptr, nullptr, nullptr},
        {palP260, "palP260", edP260, "edP260", "P2.060 N2", &stM_260, "stM_260", &stValG2, "stValG2"},
        {palP261, "palP261", edP261, "edP261", "P2.061 N3", &stM_261, "stM_261", &stValG3, "stValG3"},
        {palP262, "palP262", edP262, "edP262", "P2.062 N4", &stM_262, "stM_262", &stValG4, "stValG4"},
    };
    for (const Row& r : rows) {
        r.panel = new QWidget(tsP144);
        vcl::tag(r.panel, "TPanel", QString::fromLatin1(r.panel_name));
        auto* g = new QGridLayout(r.panel);
        g->addWidget(new QLabel(QString::fromLatin1(r.caption), r.panel), 0, 0);
        r.edit = new QLineEdit(QStringLiteral("1"), r.panel);
        vcl::tag(r.edit, "TEdit", QString::fromLatin1(r.edit_name));
        g->addWidget(r.edit, 0, 1);
        if (r.m_label) {
            *r.m_label = Static_Text(r.panel, r.m_name, QStringLiteral("Gear M"));
            g->addWidget(*r.m_label, 1, 1);
        }
        if (r.ratio) {
            *r.ratio = Static_Text(r.panel, r.ratio_name, QStringLiteral("=Val"));
            g->addWidget(*r.ratio, 0, 2);
        }
        // Column 3 stays empty and takes all the spare width, which keeps the caption, edit and
        // ratio together at the left.
        g->setColumnStretch(3, 1);
        lay->addWidget(r.panel);
        // Connected only after the edit has got its "1", so building a row starts no check.
        // Check_Gear_Edits reads all five edits, and in the first turns of this loop the later
        // ones don't exist yet.
        connect(r.edit, &QLineEdit::textChanged, this, [this] { edP145Change(); });
    }
    lay->addStretch(1);
}

// Expects bUpdating to be set already by the caller: this method only clears it, once the edits
// are filled. If a parameter is missing it throws before the first edit changes and leaves
// bUpdating as it found it.
void TParaM_Helper_Page_G1_F::Show_Gear()
{
    nUpdateMode = 1;
    if (edValue) edValue->setVisible(false);
    pcPages->setCurrentWidget(tsP144);
    // All five items are looked up before anything is filled, so the edits never show a mix of
    // this drive's values and older ones.
    std::array<CParaM_Item*, 5> items{};
    for (size_t i = 0; i < Gear_Paras.size(); ++i) {
        items[i] = pMUnit->Get_Para_By_GPID(Gear_Paras[i].group, Gear_Paras[i].index);
        if (!items[i]) throw platform::app_error(std::string(Gear_Paras[i].name) + " the parameter doesn't exist!");
    }
    // Filled quietly (bUpdating), then checked once: a denominator of 0 is reported once,
    // not once per edit.
    const std::array<QLineEdit*, 5> edits = Gear_Edits();
    for (size_t i = 0; i < edits.size(); ++i) edits[i]->setText(QString::fromStdString(items[i]->Get_Value_Text()));
    // The check below renews these labels only when the edits can be read. Set here, they show the
    // drive's denominator even if that check ends with an error.
    for (QLabel* m : {stM_260, stM_261, stM_262}) m->setText(QString::fromStdString(items[Gear_M]->Get_Value_Text()));
    const std::array<QWidget*, 3> panels = {palP260, palP261, palP262};
    // Entries 2 to 4 of Gear_Paras belong to these three panels, so k = 0 pairs palP260 with
    // items[2]. A hidden panel's edit is still filled and still read by the check.
    for (size_t k = 0; k < panels.size(); ++k) panels[k]->setVisible(!items[k + 2]->Is_Read_Only());
    bUpdating = 0;
    Check_Gear_Edits(true);
}

// Runs at every change of any of the five edits. While bUpdating is set the check still works
// through the texts but opens no message box.
void TParaM_Helper_Page_G1_F::edP145Change() { Check_Gear_Edits(!bUpdating); }

// Recomputes the four ratios from the texts now in the edits, not from the drive. Without a device
// there are no limits to compare with, so it does nothing. Texts that can't be read leave their
// reason in sErrText, and the labels keep the figures of the last readable set.
void TParaM_Helper_Page_G1_F::Check_Gear_Edits(bool report)
{
    if (!pDevice) return;
    std::array<std::string, 5> texts;
    const std::array<QLineEdit*, 5> edits = Gear_Edits();
    for (size_t i = 0; i < edits.size(); ++i) texts[i] = edits[i]->text().toStdString();
    const helper_g1::Gear_Edits read = Read_Gear_Edits(texts);
    if (read.error) {
        sErrText = *read.error;
        if (report) MyShowMessage(sErrText, "");
        return;
    }
    for (QLabel* m : {stM_260, stM_261, stM_262}) m->setText(edP145->text());
    const std::array<QLabel*, 4> ratios = {stValG1, stValG2, stValG3, stValG4};
    for (size_t k = 0; k < ratios.size(); ++k) {
        // Both sides are converted before dividing so that the fraction survives: a numerator of 3
        // over a denominator of 2 gives 1.5.
        const double ratio = double(read.values[size_t(Gear_N[k])]) / double(read.values[Gear_M]);
        ratios[k]->setText(QString::fromStdString(Ratio_Text(ratio)));
        Set_Red(ratios[k], !Ratio_In_Limits(ratio, pDevice->FW_GEAR_RATIO_MIN, pDevice->FW_GEAR_RATIO_MAX));
    }
}

// Applies the set in two passes, first checking and then writing. Every failure that arrives as an
// exception ends as false with its text in sErrText; no message box is opened here. An online
// drive is required only when write is set.
bool TParaM_Helper_Page_G1_F::Update_Gear_Values(int32_t station, DEVICE_APP* device, bool write)
{
    sErrText.clear();
    try {
        if (!device) throw platform::app_error("The linked objects are not ready!");
        if (write && !device->Is_Online())
            throw platform::app_error(IniCfg::Get_SysMsg("Global value", 50, "It's offline!"));
        // The guard lives to the end of the try block, so the lookup, the check and all the writes
        // run under one hold of the data set.
        CParaM_DS_Guard guard(pWorker);
        if (!guard) throw platform::app_error(TPara_Wizard_Base_F::Data_Set_Busy_Text());
        CParaM_MUnit* unit = pWorker ? pWorker->Get_MUnit_By_StationID(station) : nullptr;
        if (!unit) throw platform::app_error("The linked objects are not ready!");

        // The whole set is checked before its first write: a set half written would leave
        // the drive with a gear ratio nobody chose.
        std::array<CParaM_Item*, 5> items{};
        std::array<Gear_Entry, 5> entries;
        const std::array<QLineEdit*, 5> edits = Gear_Edits();
        for (size_t i = 0; i < Gear_Paras.size(); ++i) {
            const Gear_Para& p = Gear_Paras[i];
            items[i] = unit->Get_Para_By_GPID(p.group, p.index);
            if (!items[i]) throw platform::app_error(std::string(p.name) + " the parameter doesn't exist!");
            const bool read_only = items[i]->Is_Read_Only();
            // P1.044 and P1.045 are always set; the further numerators only when writable.
            if (read_only && p.group == 1) throw platform::app_error(std::string(p.name) + " : The parameter is read-only!");
            // A further numerator that is read-only still enters the check, but marked as not
            // applied, and the write loop passes over it.
            entries[i] = {edits[i]->text().toStdString(), items[i]->Get_Min(), items[i]->Get_Max(), !read_only};
        }
        const Gear_Check check = Check_Gear_Set(entries, device->FW_GEAR_RATIO_MIN, device->FW_GEAR_RATIO_MAX);
        if (check.error) throw platform::app_error(*check.error);

        for (size_t i = 0; i < Gear_Paras.size(); ++i) {
            if (!entries[i].applied) continue;
            const Gear_Para& p = Gear_Paras[i];
            // A write the drive refuses leaves that parameter as it was; those written
            // before it stay written.
            const int32_t old_value = int32_t(items[i]->Get_Value_Raw());
            const bool old_mark = items[i]->Is_Modified();
            // The loop ends at the first refusal: if the third parameter is refused, the fourth
            // and fifth are not sent.
            if (!device->PARA_Set_Value_By_Text(station, p.group, p.index, std::to_string(check.values[i]), write, 1)) {
                const std::string reason = device->Get_Last_Error();
                items[i]->Set_Value(old_value);
                // The mark is put back after the value, so it ends as it was even if setting the
                // value touches it.
                items[i]->Set_Modified(old_mark);
                throw platform::app_error(reason);
            }
        }
        return true;
    } catch (const std::exception& e) {
        sErrText = e.what();
        return false;
    }
}
