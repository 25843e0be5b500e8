// The parameter editor's configuration loading and its smaller tool bar commands.
#include "param/TParaM_Editor_F.h"

// ---------------- still to come ----------------

void TParaM_Editor_F::tbConfigClick()
{}

bool TParaM_Editor_F::Load_Default_Config()
{ return false; }

bool TParaM_Editor_F::SetToolBarUsable(bool /*enable*/)
{ return false; }

bool TParaM_Editor_F::UI_Set_Tool_Buttons_For_Model()
{ return false; }

void TParaM_Editor_F::UI_Set_Status_Panel_Text(int32_t /*panel*/, const std::string& /*text*/)
{}

void TParaM_Editor_F::tbCopyParaClick()
{}

void TParaM_Editor_F::tbPWClick()
{}

bool TParaM_Editor_F::UDG_Open_Setup_Dlg()
{ return false; }

void TParaM_Editor_F::pgctlParaChange()
{}

void TParaM_Editor_F::popmuParaPopup()
{}

void TParaM_Editor_F::tbStopClick()
{}

void TParaM_Editor_F::tbHelpClick()
{}

void TParaM_Editor_F::muMessageViewClick()
{}

void TParaM_Editor_F::CloseCmpResultPage1Click()
{}

void TParaM_Editor_F::CloseFUP1Click()
{}

void TParaM_Editor_F::EditFUP1Click()
{}

void TParaM_Editor_F::tbUDGClick()
{}
