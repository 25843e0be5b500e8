#include "app/App_Dialogs.h"

#include "app/Modal_Prompt.h"

#include <QApplication>
#include <QRegularExpression>

QString App_Title()
{
    return QApplication::applicationDisplayName();
}

namespace {
QWidget* app_owner = nullptr;
}

QWidget* App_Owner()
{
    return app_owner;
}

void Set_App_Owner(QWidget* owner)
{
    app_owner = owner;
}

QString Replace_Br(const QString& text)
{
    static const QRegularExpression br("<br>", QRegularExpression::CaseInsensitiveOption);
    QString t = text;
    return t.replace(br, "\n");
}

int Dlg_YesNo_Box(const std::string& text)
{
    auto b = prompt().message_box(App_Owner(), QMessageBox::NoIcon, App_Title(),
                                  Replace_Br(QString::fromStdString(text)), QMessageBox::Yes | QMessageBox::No);
    return b == QMessageBox::Yes ? mr::Yes : mr::No;
}

int Dlg_OK_Box(const std::string& text)
{
    prompt().message_box(App_Owner(), QMessageBox::NoIcon, App_Title(), Replace_Br(QString::fromStdString(text)),
                         QMessageBox::Ok);
    return mr::Ok;
}
