// What the user-defined group dialog asks of the parameter editor that opened it. The
// editor implements it; the dialog keeps it (not owned) only for its one modal showing,
// and a dialog opened without an editor calls nothing.
#pragma once

class CUDG_SETUP;

class UDG_Dialog_Editor {
public:
    // Takes a copy of the setup into the editor's data set, refills the editor's own list
    // of setups and shows the setup's groups. True.
    virtual bool UDG_Update_Setup_From_Dlg(const CUDG_SETUP& setup) = 0;
    // Re-captions the editor; with `force` non-zero (or after a language change) it also
    // rebuilds the texts of every parameter page, so changed descriptions show.
    virtual void Update_Language(int force) = 0;

protected:
    ~UDG_Dialog_Editor() = default;
};
