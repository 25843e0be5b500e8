// The base of the parameter setting helper's pages: one page per parameter group, docked
// into the helper window (TParaM_PHelper_F) and reused for every parameter of its group.
// The window links a page to the device and its data set, asks it to show a parameter,
// and on OK or "Write To Servo" either converts the text the page left in the window's
// value edit (update mode 0) or lets the page apply a whole set itself (1 the electronic
// gear, 2 the notch filters).
//
// A page splits the shown value into its controls and, when the user changes one,
// composes the whole value by the rules of param/Helper_Page_Rules and its own rules
// module, and puts the value's text into the window's value edit (Show_Value). The
// window runs Show_Para_Page while it holds the data set's guard; a page handler that
// reads the data set later takes a CParaM_DS_Guard of its own and does nothing without
// it.
#pragma once
#include "app/IniCfg_Caption.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

class CParaM_Item;
class CParaM_MUnit;
class CParaM_Worker;
class DEVICE_APP;
class QLineEdit;
class TParaM_PHelper_F;

class TParaM_Helper_Page_Base_F : public QWidget {
    Q_OBJECT
public:
    explicit TParaM_Helper_Page_Base_F(QWidget* owner);
    ~TParaM_Helper_Page_Base_F() override;

    // ---- the page's virtual operations ----
    // Keeps the device and its data set; true.
    virtual bool Link_Objects(DEVICE_APP* device, CParaM_Worker* data_set);
    // Prepares the page for the parameter: 1 shown, 2 nothing for this parameter, 3 shown
    // with a composed notch set, -1 failure. The base shows nothing (0).
    virtual int32_t Show_Para_Page(int32_t station, int32_t group, int32_t index);
    // The page's captions under "ParaSet_F"; true.
    virtual bool Load_Page_Caption();
    // Applies the page's own set in update mode 2 (1); the base has none: false.
    virtual bool Update_Notch_Values(int32_t station, DEVICE_APP* device, bool write);
    virtual bool Update_Gear_Values(int32_t station, DEVICE_APP* device, bool write);

    // ---- operations ----
    // Keeps the host window and its value edit.
    void Bind_Host(TParaM_PHelper_F* host);
    // Sets the host window's height; false when it could not.
    bool Set_Host_Height(int height);

    // The value's text as the shown parameter formats its own value (decimal places,
    // hexadecimal display, sign); the number itself without an item or when the data set
    // is held by the parameter worker thread.
    QString Value_Text(int64_t value) const;
    // Stores a composed value in nValue and puts its text into the window's value edit.
    void Show_Value(int64_t value);
    // Puts a text into the window's value edit as it stands.
    void Show_Value_Text(const QString& text);
    // The window's value edit made writable (and shown) again.
    void Host_Value_Editable();
    // Marks an edit's text as refused (red) or accepted: a number outside its field.
    static void Mark_Refused(QLineEdit* edit, bool refused);
    // Tags a control with its component's class and name for the caption loader.
    template <class W> static W* Named(W* w, const char* vcl_class, const char* name)
    {
        vcl::tag(w, vcl_class, QString::fromLatin1(name));
        return w;
    }

    // The parameter the window applies its value edit to, when it is not the shown one (a
    // status read-out whose button sets another parameter); reset before every showing.
    void Set_Apply_Target(int32_t group, int32_t index) { oApplyTarget = std::make_pair(group, index); }
    std::optional<std::pair<int32_t, int32_t>> Apply_Target() const { return oApplyTarget; }
    void Clear_Apply_Target() { oApplyTarget.reset(); }

    // The module unit and item of (station, group, index) in the linked data set, kept in
    // pMUnit and pParaItem; false when either is missing.
    bool Take_Item(int32_t station, int32_t group, int32_t index);

    // ---- state, in the order the pages know it ----
    uint8_t bUpdating = 1;
    uint32_t nSpare = 255;
    int32_t nStation = 0;
    int32_t nGroupID = 0;
    int32_t nParaIndex = 0;
    int64_t nValue = 0;
    int32_t nUpdateMode = 0;
    DEVICE_APP* pDevice = nullptr;
    CParaM_Worker* pWorker = nullptr;
    CParaM_MUnit* pMUnit = nullptr;
    CParaM_Item* pParaItem = nullptr;
    QLineEdit* edValue = nullptr;
    TParaM_PHelper_F* pHost = nullptr;
    std::string sErrText;

private:
    std::optional<std::pair<int32_t, int32_t>> oApplyTarget;
};
