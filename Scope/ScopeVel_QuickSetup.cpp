// The scope window's quick setups: the box beside the rate list that applies a stored
// preset to the capture, and the buttons that add, update, delete and import user setups.
#include "Scope/ScopeVel.h"

#include "Scope/ScopeVel_Helpers.h"

#include "Scope/CSCOPE_WORKER.h"
#include "Scope/Scopequicksetup.h"
#include "app/ErrMsg.h"
#include "app/IniCfg.h"
#include "app/Modal_Prompt.h"
#include "device/DEVICE_APP.h"
#include "platform/UiService.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>

#include <algorithm>
#include <cctype>
#include <filesystem>

using namespace scopevel;

// Lays the box and its buttons out in one row. The box holds a heading at index 0 and the stored
// setups after it, so box index i stands for list item i - 1 in the handlers below. A choice by
// the user goes through cmbQuickSetupChange to Apply_Quick_Setup; Add and Update go the other way,
// through Create_Quick_Setup_From_UI into the list.
void TScopeVel_F::Build_Quick_Setup_Panel(QWidget* parent)
{
    palQuickSetup = named(new QWidget(parent), "TPanel", "palQuickSetup");
    auto* row = new QHBoxLayout(palQuickSetup);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    cmbQuickSetup = named(new QComboBox(palQuickSetup), "TComboBox", "cmbQuickSetup");
    // The box is 135 pixels wide; its open list 250, so that long names can be read.
    cmbQuickSetup->setFixedWidth(135);
    cmbQuickSetup->view()->setMinimumWidth(250);
    row->addWidget(cmbQuickSetup);
    // Qt sends activated only for a choice by the user, so the setCurrentIndex calls in the
    // methods below select an entry without applying its setup to the capture.
    connect(cmbQuickSetup, qOverload<int>(&QComboBox::activated), this, [this](int) { cmbQuickSetupChange(); });
    // The button pointer is taken by reference so that the member itself is filled. The click
    // handler is captured by value, because the connection outlives this function.
    const auto button = [&](QPushButton*& b, const char* name, const char* text, void (TScopeVel_F::*click)()) {
        b = named(new QPushButton(text, palQuickSetup), "TButton", name);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, click] { (this->*click)(); });
    };
    button(btnNewQuickSetup, "btnNewQuickSetup", "Add", &TScopeVel_F::btnNewQuickSetupClick);
    button(btnUpdateQuickSetup, "btnUpdateQuickSetup", "Update", &TScopeVel_F::btnUpdateQuickSetupClick);
    button(btnDeleteQuickSetup, "btnDeleteQuickSetup", "Delete", &TScopeVel_F::btnDeleteQuickSetupClick);
    button(btImportSetup, "btImportSetup", "Import", &TScopeVel_F::btImportSetupClick);
    button(btExportSetup, "btExportSetup", "Export", &TScopeVel_F::btExportSetupClick);
    // No setup is chosen yet, so there is nothing to update or delete.
    Enable_Quick_Setup_Edit(false);
}

// Update and Delete are meant for user setups (type 1) only. Their handlers test the index but not
// the type, so whoever changes the selection must also set this state.
void TScopeVel_F::Enable_Quick_Setup_Edit(bool on)
{
    btnUpdateQuickSetup->setEnabled(on);
    btnDeleteQuickSetup->setEnabled(on);
}

// Refills the box from the list and keeps the selected position, not the selected name. With four
// setups the indexes run from 0 to 4: after deleting the one at 2, index 2 shows the setup that
// followed it; after deleting the one at 4, only four entries are left and the heading is
// selected.
void TScopeVel_F::UI_Show_Quick_Setup_List()
{
    if (!pQuickSetupList) return;
    // An empty box reports index -1, which is taken as the heading.
    const int keep = std::max(cmbQuickSetup->currentIndex(), 0);
    // Clearing and filling move the current index; with the signals blocked no listener sees these
    // passing states.
    const QSignalBlocker quiet(cmbQuickSetup);
    cmbQuickSetup->clear();
    cmbQuickSetup->addItem(qs(msg(129, "<Quick Setup>")));
    for (size_t i = 0; i < pQuickSetupList->Count(); ++i) {
        const ScpQuickSetup* s = pQuickSetupList->Item(i);
        // System setups are translated through the system messages, keyed by their name.
        cmbQuickSetup->addItem(qs(s->type == 1 ? s->name : IniCfg::Get_SysMsg_By_Key(SECTION, s->name, s->name)));
    }
    if (keep < cmbQuickSetup->count()) {
        cmbQuickSetup->setCurrentIndex(keep);
        const ScpQuickSetup* s = keep > 0 ? pQuickSetupList->Item(size_t(keep - 1)) : nullptr;
        Enable_Quick_Setup_Edit(s && s->type == 1);
    } else {
        cmbQuickSetup->setCurrentIndex(0);
        Enable_Quick_Setup_Edit(false);
    }
}

// Searches the displayed text, so the list must have been shown again before a new name can be
// found. A text that isn't there leaves the selection as it was, and the edit buttons are not
// touched in either case.
void TScopeVel_F::UI_Select_Quick_Setup(const std::string& text)
{
    if (!pQuickSetupList) return;
    const int i = cmbQuickSetup->findText(qs(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) cmbQuickSetup->setCurrentIndex(i);
}

// Sets the scope type from the stored rate first and then the channels. If the worker refuses the
// type, the rate box, the buttons and the channels stay as they are. An exception ends the work
// silently, with the steps done so far kept.
void TScopeVel_F::Apply_Quick_Setup(ScpQuickSetup* setup)
{
    if (!pQuickSetupList || !setup || !pScope_Worker) return;
    try {
        std::string rate = setup->sampleRate;
        // Upper case lets a stored "16k" match "16K". The unsigned char parameter matters because
        // toupper is undefined for negative values.
        std::transform(rate.begin(), rate.end(), rate.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        const bool fast = rate == "16K" || rate == "20K";
        const bool kip = pDevice && pDevice->DevInf.Is_Kip_Family();
        // The multi-axis family has one type whatever the rate. For the others an unknown rate
        // falls through to 501, while "16k" gives 502.
        const int16_t type = kip ? 825 : rate == "16K" ? 502 : rate == "20K" ? 504 : rate == "10K" ? 503 : 501;
        if (!pScope_Worker->SetScpType(type)) return;
        // The second entry exists only on some rate lists, so the count is tested before it is
        // chosen.
        cmbSampleRate->setCurrentIndex(fast && cmbSampleRate->count() >= 2 ? 1 : 0);
        Enable_Quick_Setup_Edit(setup->type == 1);
        // Stored channel numbers start at 1 and the worker's at 0, so stored channel 3 goes to
        // worker channel 2.
        for (ChannelQuickSetup ch : setup->channels) {
            int32_t mon_type = ch.Get_Monitor_Type_ID();
            bool ext = ch.isHidden;
            // The multi-axis family has no extended Normal list.
            if (kip && mon_type == 10) {
                mon_type = 0;
                ext = false;
            }
            // A channel the worker does not have is refused there and skipped.
            pScope_Worker->Setup_CH_Setting(ch.channelIndex - 1, ch.axisId, mon_type, ch.monitorValue, ch.is32bits, ext);
        }
        pScope_Worker->Decide_All_CH_32bit_By_flag();
    } catch (const std::exception&) {
    }
}

// Builds a user setup from the window's present settings and returns it for the caller to own, or
// null when the settings are refused, a channel is missing or an exception occurs.
ScpQuickSetup* TScopeVel_F::Create_Quick_Setup_From_UI(const std::string& name)
{
    if (!pScope_Worker) return nullptr;
    try {
        // The controls are first written into the worker, because the loop below reads the
        // channels from there.
        if (!UISettingToScpInf()) return nullptr;
        auto setup = std::make_unique<ScpQuickSetup>();
        setup->name = name;
        setup->type = 1;
        setup->sampleRate = ss(cmbSampleRate->currentText());
        for (int32_t i = 0; i < pScope_Worker->Get_CH_Count(); ++i) {
            const CSCP_CHITEM_II* item = pScope_Worker->Get_CH(i);
            if (!item) return nullptr;
            ChannelQuickSetup ch;
            ch.isEnable = item->Used;
            ch.is32bits = item->Is_32bit();
            ch.Set_Monitor_Type(item->Get_MonType(), item->Is_EXT());
            ch.monitorValue = item->Get_MonCmd();
            ch.channelIndex = i + 1;
            ch.axisId = item->nAxis;
            setup->channels.push_back(ch);
        }
        // Until here the unique_ptr frees the half-built setup on an early return; now the
        // ownership passes to the caller.
        return setup.release();
    } catch (const std::exception&) {
    }
    return nullptr;
}

// The heading and choices made during a run are ignored. The old samples are cleared before the
// channels change their meaning, and the controls are refreshed last from the applied settings.
void TScopeVel_F::cmbQuickSetupChange()
{
    if (!pQuickSetupList || Is_Scope_Running()) return;
    try {
        const int i = cmbQuickSetup->currentIndex();
        if (i <= 0) return;
        Clear_Scope(cbKeepSameSize->isChecked());
        Apply_Quick_Setup(pQuickSetupList->Item(size_t(i - 1)));
        UI_Show_Scope_Settings();
    } catch (const std::exception&) {
    }
}

void TScopeVel_F::btnNewQuickSetupClick()
{
    if (!pQuickSetupList) return;
    try {
        std::string name;
        // Asks again until the name is usable; only leaving the prompt with a result other than 1
        // gives up.
        for (;;) {
            if (platform::ui().input_text(msg(999, "Please input quick setup name: "), "", false, name) != 1) return;
            if (name.empty()) continue;
            bool taken = false;
            // The comparison is case-sensitive and covers system setups by their stored name, not
            // by the translated text in the box.
            for (size_t i = 0; i < pQuickSetupList->Count(); ++i) taken = taken || pQuickSetupList->Item(i)->name == name;
            if (taken) {
                MyShowMessage(msg(999, "The name is duplicate. Please input another name."), "");
                continue;
            }
            // The name becomes the setup's file name: it must stay a plain name in the folder.
            std::filesystem::path file;
            if (!ScopeQuickSetupList::User_File_Of(name, file)) {
                MyShowMessage(msg(999, "The name can't be used as a file name."), "");
                continue;
            }
            break;
        }
        ScpQuickSetup* setup = Create_Quick_Setup_From_UI(name);
        if (!setup) return;
        pQuickSetupList->Add(setup);
        // The box must hold the new name before it can be selected. The refill sets the edit
        // buttons for the old position, so they are enabled explicitly afterwards.
        UI_Show_Quick_Setup_List();
        UI_Select_Quick_Setup(name);
        Enable_Quick_Setup_Edit(true);
    } catch (const std::exception& e) {
        ErrMsg::Log_Trace(std::string("TScopeVel_F::btnNewQuickSetupClick() err:") + e.what());
    }
}

void TScopeVel_F::btnUpdateQuickSetupClick()
{
    if (!pQuickSetupList) return;
    try {
        const int i = cmbQuickSetup->currentIndex();
        if (i <= 0) return;
        ScpQuickSetup* old_setup = pQuickSetupList->Item(size_t(i - 1));
        if (!old_setup) return;
        // The name is copied so that it doesn't depend on the old setup once that has been
        // replaced.
        const std::string name = old_setup->name;
        ScpQuickSetup* setup = Create_Quick_Setup_From_UI(name);
        if (!setup) return;
        pQuickSetupList->Replace(old_setup, setup);
        UI_Show_Quick_Setup_List();
        UI_Select_Quick_Setup(name);
        Enable_Quick_Setup_Edit(true);
    } catch (const std::exception&) {
    }
}

void TScopeVel_F::btnDeleteQuickSetupClick()
{
    if (!pQuickSetupList) return;
    try {
        const int i = cmbQuickSetup->currentIndex();
        if (i <= 0) return;
        pQuickSetupList->Remove(pQuickSetupList->Item(size_t(i - 1)));
        // The setup that moves up into the freed position is selected but not applied to the
        // capture.
        UI_Show_Quick_Setup_List();
    } catch (const std::exception&) {
    }
}

void TScopeVel_F::btImportSetupClick()
{
    if (!pQuickSetupList) return;
    try {
        const QString file = prompt().open_file_name(this, QString(), QString(), "XML files (*.xml);;All files (*)");
        if (file.isEmpty()) return;
        if (!pQuickSetupList->Import_File(std::filesystem::path(ss(file)))) MyShowMessage("Import failed!", "");
        // The list is read again even after a failed import, so the box follows what is stored.
        pQuickSetupList->Reload();
        UI_Show_Quick_Setup_List();
    } catch (const std::exception&) {
    }
}
