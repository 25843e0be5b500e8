/*
 * Builds the whole box once, in the constructor, and after that only closes it. The version and
 * build date come from the running program and the version's prefix from the captions, while the
 * other texts start as literals; the caption load runs last, over the finished widgets. A global
 * pointer gives access to the latest instance: the constructor sets it and the destructor clears
 * it.
 */
#include "app/TAPP_About_F.h"

#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "app/Version_Info.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAPP_About_F* APP_About_F = nullptr;

// Every widget gets a parent, directly or through its panel, so Qt deletes them all with the form
// and the destructor frees none of them.
TAPP_About_F::TAPP_About_F(QWidget* owner)
    : Vcl_Dialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    APP_About_F = this;
    vcl::tag_form(this, "TAPP_About_F", "APP_About_F");
    setWindowTitle("Norvik Vadoz_Soft");
    auto* lay = new QVBoxLayout(this);

    Panel1 = new QWidget(this);
    vcl::tag(Panel1, "TPanel", "Panel1");
    auto* top = new QHBoxLayout(Panel1);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName("Image1");
    auto* titles = new QVBoxLayout;
    lbSeriesTitle = new QLabel("Norvik AC Servo Drive Series", Panel1);
    vcl::tag(lbSeriesTitle, "TLabel", "lbSeriesTitle");
    lbProductName = new QLabel("Vadoz_Soft V7", Panel1);
    vcl::tag(lbProductName, "TLabel", "lbProductName");
    // The title's size is relative to the label's own font, so it follows the user's settings: a 9
    // point font gives a 17 point title.
    QFont big = lbProductName->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    lbProductName->setFont(big);
    // The three escaped bytes form one UTF-8 character and must stay together. The space after
    // them also ends the last escape; a hex digit there would be read as part of it.
    lbVersionType = new QLabel(QString::fromUtf8("Version \xEF\xBC\x9A V7 Series"), Panel1);
    vcl::tag(lbVersionType, "TLabel", "lbVersionType");
    titles->addWidget(lbSeriesTitle);
    titles->addWidget(lbProductName);
    titles->addWidget(lbVersionType);
    top->addWidget(Image1);
    top->addLayout(titles, 1);

    GroupBox1 = new QGroupBox(this);
    vcl::tag(GroupBox1, "TGroupBox", "GroupBox1");
    auto* g = new QGridLayout(GroupBox1);
    stProduct = new QLabel("Vadoz-Soft   ", GroupBox1);
    vcl::tag(stProduct, "TStaticText", "stProduct");
    // The version and build texts show the running program's own.
    stVersion = new QLabel(QString::fromStdString(IniCfg::Get_Caption("APP_About_F", "stVersionPrefix",
                                                                      "Version \xEF\xBC\x9A") +
                                                  Get_App_Version()),
                           GroupBox1);
    vcl::tag(stVersion, "TStaticText", "stVersion");
    stUSBDriverCap = new QLabel("USB Driver", GroupBox1);
    vcl::tag(stUSBDriverCap, "TStaticText", "stUSBDriverCap");
    // A fixed text, not asked from an installed driver; it has to be edited by hand.
    stUSBDriver = new QLabel("4.01", GroupBox1);
    vcl::tag(stUSBDriver, "TStaticText", "stUSBDriver");
    stBuildCap = new QLabel("Build   ", GroupBox1);
    vcl::tag(stBuildCap, "TStaticText", "stBuildCap");
    stBuild = new QLabel(QString::fromStdString(Get_App_Build_Date()), GroupBox1);
    vcl::tag(stBuild, "TStaticText", "stBuild");
    g->addWidget(stProduct, 0, 0);
    g->addWidget(stVersion, 0, 1);
    g->addWidget(stUSBDriverCap, 1, 0);
    g->addWidget(stUSBDriver, 1, 1);
    g->addWidget(stBuildCap, 2, 0);
    g->addWidget(stBuild, 2, 1);

    Panel2 = new QWidget(this);
    vcl::tag(Panel2, "TPanel", "Panel2");
    auto* bottom = new QHBoxLayout(Panel2);
    Image2 = new QLabel(Panel2);
    Image2->setObjectName("Image2");
    OKButton = new QPushButton("OK", Panel2);
    vcl::tag(OKButton, "TButton", "OKButton");
    OKButton->setDefault(true);
    bottom->addWidget(Image2);
    bottom->addStretch(1);
    bottom->addWidget(OKButton);

    stLegal = new QLabel("Copyright (C) Norvik. All rights reserved.", this);
    vcl::tag(stLegal, "TStaticText", "stLegal");

    lay->addWidget(Panel1);
    lay->addWidget(GroupBox1);
    lay->addWidget(Panel2);
    lay->addWidget(stLegal);
    connect(OKButton, &QPushButton::clicked, this, &TAPP_About_F::OKButtonClick);
    IniCfg_Caption::LoadCaption(this, "APP_About_F");
}

TAPP_About_F::~TAPP_About_F()
{
    // A newer instance may have taken over the pointer, which must then survive the end of this
    // one.
    if (APP_About_F == this) APP_About_F = nullptr;
}

void TAPP_About_F::OKButtonClick()
{
    done(mr::Ok);
}
