// The add-module dialog: picks a module model from the module catalogue, all types with a
// type filter the user may change, or the models of one fixed type, and hands back the
// chosen model's QIP code. The caller shows it modally through the modal seam, reads the
// result with GetSelectedQIP after OK and frees it.
#pragma once
#include "app/Vcl_Dialog.h"

#include <memory>
#include <string>

class HW_Spec_File;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class THWAddModule_F : public Vcl_Dialog {
    Q_OBJECT
public:
    static constexpr const char* All_Types = "<ALL>";

    explicit THWAddModule_F(QWidget* owner);
    THWAddModule_F(QWidget* owner, const std::string& moduleType);
    ~THWAddModule_F() override;

    // After OK: the chosen code (empty when the typed name was not found) and true;
    // otherwise an empty code and false.
    bool GetSelectedQIP(std::string& qipCode) const;

    // ---- handlers ----
    void cmbModuleTypeChange();
    void lstModuleClick();
    void btnOKClick();
    void FormClose();

    // ---- controls ----
    QGroupBox* gbxFilter = nullptr;
    QLabel* lbModuleType = nullptr;
    QComboBox* cmbModuleType = nullptr;
    QListWidget* lstModule = nullptr;
    QLineEdit* edModule = nullptr;
    QPushButton* btnOK = nullptr;

public slots:
    void done(int r) override;

private:
    void Build();
    void InitModuleList(const std::string& filter);
    void FillModuleTypeList(const std::string& filter);
    void FillModuleList();
    bool IsTypeMatched(int row);

    std::unique_ptr<HW_Spec_File> catalogue;
    bool chosen = false;
    std::string chosenQIP;
};
