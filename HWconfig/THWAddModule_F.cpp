/*
 * Lets the user pick a module model from the catalogue and hands back its QIP code. The type box
 * filters the list, a click in the list copies the model name to the edit field and enables OK,
 * and OK looks that name up in the catalogue. The catalogue lives only while the dialog is open:
 * closing frees it, so the code found is kept separately for GetSelectedQIP to return afterwards.
 */
#include "HWconfig/THWAddModule_F.h"

#include "HWconfig/HW_Spec_File.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "platform/Error.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Tags the new widget and returns it with its own type, so it can be created, tagged and stored in
// one expression.
template <class W> W* make(W* w, const char* vcl_class, const char* name)
{
    vcl::tag(w, vcl_class, name);
    return w;
}

void plain_box(QWidget* parent, const std::string& text)
{
    prompt().message_box(parent, QMessageBox::Information, QString(), QString::fromStdString(text), QMessageBox::Ok);
}

} // namespace

THWAddModule_F::THWAddModule_F(QWidget* owner) : THWAddModule_F(owner, All_Types) {}

// The order matters: the lists can be filled only once the widgets exist and the catalogue is
// loaded.
THWAddModule_F::THWAddModule_F(QWidget* owner, const std::string& moduleType)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint)
{
    Build();
    catalogue = std::make_unique<HW_Spec_File>("");
    InitModuleList(moduleType);
    chosen = false;
    chosenQIP.clear();
}

THWAddModule_F::~THWAddModule_F() = default;

void THWAddModule_F::Build()
{
    vcl::tag_form(this, "THWAddModule_F", "HWAddModule_F");
    setWindowTitle("HWAddModule_F");
    resize(621, 435);
    auto* top = new QVBoxLayout(this);
    gbxFilter = make(new QGroupBox("Filter", this), "TGroupBox", "gbxFilter");
    auto* fl = new QHBoxLayout(gbxFilter);
    lbModuleType = make(new QLabel("Module Type :", gbxFilter), "TLabel", "lbModuleType");
    cmbModuleType = make(new QComboBox(gbxFilter), "TComboBox", "cmbModuleType");
    cmbModuleType->setMinimumWidth(200);
    fl->addWidget(lbModuleType);
    fl->addWidget(cmbModuleType);
    fl->addStretch(1);
    top->addWidget(gbxFilter);
    lstModule = make(new QListWidget(this), "TListBox", "lstModule");
    top->addWidget(lstModule, 1);
    edModule = make(new QLineEdit(this), "TEdit", "edModule");
    top->addWidget(edModule);
    auto* bl = new QHBoxLayout;
    bl->addStretch(1);
    btnOK = make(new QPushButton("OK", this), "TButton", "btnOK");
    bl->addWidget(btnOK);
    top->addLayout(bl);

    // This signal comes from a choice by the user, not from setCurrentIndex, so filling the box in
    // code does not refill the module list.
    connect(cmbModuleType, &QComboBox::activated, this, [this] { cmbModuleTypeChange(); });
    connect(lstModule, &QListWidget::itemClicked, this, [this] { lstModuleClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

// The type box is filled first because the module list reads its filter from the box's current
// text.
void THWAddModule_F::InitModuleList(const std::string& filter)
{
    edModule->clear();
    lstModule->clearSelection();
    lstModule->setCurrentRow(-1);
    btnOK->setEnabled(false);
    FillModuleTypeList(filter);
    FillModuleList();
}

void THWAddModule_F::FillModuleTypeList(const std::string& filter)
{
    try {
        cmbModuleType->clear();
        // A type given by the caller becomes the sole entry and the box is locked, so the user
        // cannot leave that type.
        if (filter != All_Types) {
            cmbModuleType->addItem(QString::fromStdString(filter));
            cmbModuleType->setCurrentIndex(0);
            cmbModuleType->setEnabled(false);
            return;
        }
        cmbModuleType->addItem(All_Types);
        for (int i = 0; catalogue && i < int(catalogue->specList.size()); ++i) {
            std::string type;
            if (!catalogue->GetModuleType(i, type)) continue;
            const QString t = QString::fromStdString(type);
            // Each type is added once, in the order of its first appearance in the catalogue.
            if (cmbModuleType->findText(t, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) cmbModuleType->addItem(t);
        }
        cmbModuleType->setCurrentIndex(0);
        cmbModuleType->setEnabled(true);
    } catch (const platform::app_error& e) {
        plain_box(this, e.what());
    }
}

bool THWAddModule_F::IsTypeMatched(int row)
{
    const QString filter = cmbModuleType->currentText();
    if (filter == All_Types) return true;
    std::string type;
    // A row whose type cannot be read counts as having an empty type, so it shows under All_Types
    // but not under a named type.
    if (!catalogue->GetModuleType(row, type)) type.clear();
    return filter == QString::fromStdString(type);
}

// With a filter set, list rows no longer line up with catalogue rows, which is why OK looks the
// module up by name and not by row.
void THWAddModule_F::FillModuleList()
{
    lstModule->clear();
    for (int i = 0; catalogue && i < int(catalogue->specList.size()); ++i) {
        if (!IsTypeMatched(i)) continue;
        std::string name;
        if (catalogue->GetModelName(i, name)) lstModule->addItem(QString::fromStdString(name));
    }
}

void THWAddModule_F::cmbModuleTypeChange() { FillModuleList(); }

void THWAddModule_F::lstModuleClick()
{
    const QListWidgetItem* it = lstModule->currentItem();
    if (!it || !it->isSelected()) return;
    edModule->setText(it->text());
    btnOK->setEnabled(true);
}

void THWAddModule_F::btnOKClick()
{
    chosen = true;
    std::string code;
    // The text comes from the edit field, so a name typed over the clicked one is what gets looked
    // up.
    if (catalogue && catalogue->GetQIPByModelName(edModule->text().toStdString(), code)) chosenQIP = code;
    else plain_box(this, catalogue ? catalogue->GetErrText() : std::string());
    done(mr::Ok);
}

// True says that OK was pressed. The code is still empty if the name was not found, since
// chosenQIP is filled only by a successful lookup.
bool THWAddModule_F::GetSelectedQIP(std::string& qipCode) const
{
    if (!chosen) {
        qipCode.clear();
        return false;
    }
    qipCode = chosenQIP;
    return true;
}

void THWAddModule_F::FormClose() { catalogue.reset(); }

// OK, reject and the window's close button end here, so the catalogue is freed on each of these
// ways out.
void THWAddModule_F::done(int r)
{
    FormClose();
    Vcl_Dialog::done(r);
}
