// What the window tests of the motor and encoder tools share: the user's reading of the
// shared message window, letting queued work and deferred deletions run, and finding a
// node of the project tree by its key.
#pragma once
#include "app/Modal_Prompt.h"
#include "app/TDlg_Msg_Detail_F.h"
#include "main/MyTreeNode.h"
#include "tests/support/Scripted_Prompt.h"

#include <QApplication>
#include <QLabel>
#include <QTreeWidgetItem>

#include <string>

namespace motor_test {

// Keeps the message window's main text and closes it with OK.
inline testsupport::Scripted_Prompt::Dialog_Act read_text(QString& out)
{
    return [&out](QDialog& d) {
        auto& m = static_cast<TDlg_Msg_Detail_F&>(d);
        out = m.stMsgMain->text();
        m.done(mr::Ok);
    };
}

inline void settle()
{
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The node with this key anywhere below `item`, or null.
inline MyTreeNode* find_key(QTreeWidgetItem* item, const std::string& key)
{
    for (int i = 0; i < item->childCount(); ++i) {
        auto* n = dynamic_cast<MyTreeNode*>(item->child(i));
        if (n && n->sNodeKey == key) return n;
        if (MyTreeNode* below = find_key(item->child(i), key)) return below;
    }
    return nullptr;
}

} // namespace motor_test
