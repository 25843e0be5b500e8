#include "main/Project_Commands.h"

#include "app/Modal_Prompt.h"
#include "device/Project.h"
#include "main/TProject_F.h"

#include <QApplication>
#include <QCursor>

#include <memory>

bool Project_File_Open(QWidget* parent)
{
    if (!currentProject) currentProject = new Project;
    const QString file = prompt().open_file_name(parent, QString(), QString(), "Project File(*.nkvr)");
    if (file.isEmpty()) return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    currentProject->Load_Project(file.toStdString());
    QApplication::restoreOverrideCursor();
    return true;
}

void Project_File_Save(QWidget* parent)
{
    if (!currentProject) return;
    if (currentProject->bSaved) {
        currentProject->Save_Project();
        return;
    }
    Project_File_Save_As(parent);
}

void Project_File_Save_As(QWidget* parent)
{
    if (!currentProject) return;
    if (Project_F) {
        if (!Project_F->isMinimized()) return;
        Project_F->showNormal();
        return;
    }
    std::unique_ptr<TProject_F> dlg(new TProject_F(parent));
    if (prompt().exec_dialog(*dlg) == mr::Ok) currentProject->Save_Project();
}
