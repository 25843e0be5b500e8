#include "main/TProject_F.h"

#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Modal_Prompt.h"
#include "device/Project.h"
#include "platform/AppPaths.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <filesystem>
#include <system_error>

TProject_F* Project_F = nullptr;

namespace {
QPushButton* make_button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}
} // namespace

TProject_F::TProject_F(QWidget* owner) : Vcl_Dialog(owner)
{
    vcl::tag_form(this, "TProject_F", "Project_F");
    setWindowTitle("New Project");
    resize(563, 178);
    lbProjectName = new QLabel("Project Name", this);
    lbProjectName->setObjectName("lbProjectName");
    edProjectName = new QLineEdit(this);
    edProjectName->setObjectName("edProjectName");
    lbFolderPath = new QLabel(QString::fromUtf8("位置"), this);
    vcl::tag(lbFolderPath, "TLabel", "lbFolderPath");
    edFolderPath = new QLineEdit(this);
    edFolderPath->setObjectName("edFolderPath");
    btnOk = vcl::captioned(make_button(this, "btnOk", QString::fromUtf8("確定")), "btnOk");
    btnCancel = vcl::captioned(make_button(this, "btnCancel", QString::fromUtf8("取消")), "btnCancel");
    btnOpenFolder = vcl::captioned(make_button(this, "btnOpenFolder", QString::fromUtf8("瀏覽")), "btnOpenFolder");
    auto* g = new QGridLayout(this);
    g->addWidget(lbProjectName, 0, 0);
    g->addWidget(edProjectName, 0, 1, 1, 2);
    g->addWidget(lbFolderPath, 1, 0);
    g->addWidget(edFolderPath, 1, 1);
    g->addWidget(btnOpenFolder, 1, 2);
    g->addWidget(btnOk, 2, 1, Qt::AlignRight);
    g->addWidget(btnCancel, 2, 2);
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnOpenFolder, &QPushButton::clicked, this, [this] { btnOpenFolderClick(); });

    // The projects' folder lies in the user data folder (the program folder may not be
    // writable); one level is created, and a failure is of no concern here.
    const std::filesystem::path folder = platform::AppPaths::user_path("Project");
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    edFolderPath->setText(QString::fromStdString(folder.string()) + "/");
    edProjectName->setText(QString::fromStdString(currentProject ? currentProject->sProjectName : "Device List"));
    Project_F = this;
    IniCfg_Caption::LoadCaption(this, "Project_F");
}

TProject_F::~TProject_F()
{
    if (Project_F == this) Project_F = nullptr;
}

void TProject_F::btnOpenFolderClick()
{
    const QString old = edFolderPath->text();
    const QString chosen = prompt().existing_directory(this, QString(), old);
    edFolderPath->setText(chosen.isEmpty() ? old : chosen);
}

void TProject_F::btnOkClick()
{
    const QString name = edProjectName->text();
    const QString folder = edFolderPath->text();
    // The folder text is expected to end with a separator; nothing is added between.
    const QString file = folder + name + "/" + name + ".nkvr";
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(file.toStdString()), ec)) {
        const auto a = prompt().message_box(this, QMessageBox::Question, QString(),
                                            QString::fromStdString(IniCfg::Get_Msg("Project_F", 1, "檔案存在，是否覆蓋?")),
                                            QMessageBox::Yes | QMessageBox::No);
        if (a != QMessageBox::Yes) {
            done(mr::Ok);   // the OK button's own result; the project stays as it was
            return;
        }
    }
    if (currentProject) {
        currentProject->Set_Folder((folder + name + "/").toStdString());
        currentProject->Set_Name(name.toStdString());
        currentProject->bSaved = false;
        currentProject->Save_Project();
    }
    done(mr::Cancel);   // closing the dialog this way ends it with Cancel
}

void TProject_F::btnCancelClick()
{
    done(mr::Cancel);
}
