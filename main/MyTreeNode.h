// A node of the project tree: a device node or one of its function nodes. It carries its
// key (also the caption key of the node), the device it belongs to (not owned) and the
// device's handler that a selection calls (null: the node does nothing) and the kind of
// window that handler opens (none for a folder that opens nothing). Its picture
// index (of the main window's menu image list) sits in a data role so it can be read
// back. The root node is a plain item without device.
#pragma once
#include "device/Device_Form_Registry.h"

#include <QTreeWidgetItem>

#include <optional>
#include <string>

class DEVICE_APP;

class MyTreeNode : public QTreeWidgetItem {
public:
    // The item type of these nodes, apart from plain items.
    static constexpr int Type = QTreeWidgetItem::UserType + 1;
    // The data role (column 0) holding the picture index.
    static constexpr int PictureRole = Qt::UserRole + 1;

    using Node_Click = void (*)(DEVICE_APP*);

    MyTreeNode(std::string key, DEVICE_APP* device) : QTreeWidgetItem(Type), sNodeKey(std::move(key)), pDevice(device) {}
    ~MyTreeNode() override { fnNodeClick = nullptr; }

    void Set_Picture(int index) { setData(0, PictureRole, index); }
    // -1 when the node has no picture.
    int Picture() const
    {
        const QVariant v = data(0, PictureRole);
        return v.isValid() ? v.toInt() : -1;
    }
    // Runs the handler with the node's device; false when the node has none.
    bool Click() const
    {
        if (!fnNodeClick) return false;
        fnNodeClick(pDevice);
        return true;
    }

    std::string sNodeKey;
    DEVICE_APP* pDevice = nullptr;
    Node_Click fnNodeClick = nullptr;
    std::optional<Device_Form_Kind> kind;
};
