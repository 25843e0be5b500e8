// The compensation table window of one device: reads the drive's cogging or dead-time
// table, shows it as a list and as a curve, lets the user edit the cogging table, write it
// back and have the drive keep it, and exchanges a table with a CSV file. It works on two
// tables of its own (never the device's parameter data set) and reaches the drive only
// through them, on the user-interface thread (it is shown modally). It frees itself when
// closed, so each opening starts with empty tables; the device's window registry keeps at
// most one per device.
//
// Qt carries no exception out of a slot: every handler catches what it raises and shows
// the text with MyShowMessage.
#pragma once
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

#include "param/Cogging_Table_Csv.h"

class CoggingTableManager;
class DeadTimeTableManager;
class DEVICE_MODULE;
class IFwTableManager;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TCoggingTable_F : public QDialog {
    Q_OBJECT
public:
    TCoggingTable_F(QWidget* owner, DEVICE_MODULE* device);
    ~TCoggingTable_F() override;

    // The device's open window (as its registry holds it), or null. Cleared when the
    // window closes.
    static TCoggingTable_F* Of_Device(const DEVICE_MODULE* device);

    // ---- handlers ----
    void FormActivate() {}
    void rbgFunctionSelectClick();
    void btnReadClick();
    void btnWriteClick();
    void btnKeepTableClick();
    void btnExportClick();
    void btnImportClick();
    void strGridCoggingTableClick();
    void strGridCoggingTableExit();
    void Panel4Resize();
    void Image1MouseMove(int x, int y);

    // The dialogs' captions, default extension and filter.
    static constexpr const char* Csv_Filter = "CSV File [ *.csv ] (*.csv)";

    // ---- controls ----
    QPushButton* btnExport = nullptr;
    QPushButton* btnImport = nullptr;
    QTableWidget* strGridCoggingTable = nullptr;
    QWidget* Panel4 = nullptr;
    QWidget* Image1 = nullptr;   // paints the chart's bitmap; reports the mouse
    QGroupBox* gbReadOut = nullptr;
    QLabel* lbIndex = nullptr;
    QLineEdit* edIndex = nullptr;
    QLabel* lbValue = nullptr;
    QLineEdit* edValue = nullptr;
    QGroupBox* rbgFunctionSelect = nullptr;
    QRadioButton* rbCogging = nullptr;    // item 0
    QRadioButton* rbDeadTime = nullptr;   // item 1
    QGroupBox* gbTable = nullptr;
    QLineEdit* edStart = nullptr;
    QLabel* lbTo = nullptr;
    QLineEdit* edEnd = nullptr;
    QPushButton* btnRead = nullptr;
    QPushButton* btnWrite = nullptr;
    QPushButton* btnKeepTable = nullptr;

    // The selected item of rbgFunctionSelect (0 cogging, 1 dead time).
    int Function_Index() const;

    // ---- state (read by tests) ----
    int m_nChartLeft = 20, m_nChartTop = 20, m_nChartRight = 0, m_nChartBottom = 0;
    IFwTableManager* m_pCurTable = nullptr;
    CoggingTableManager* Cog_Table() const { return m_pCogTable.get(); }
    DeadTimeTableManager* DT_Table() const { return m_pDTTable.get(); }
    const QImage& Chart_Bitmap() const;

public slots:
    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void FormClose();
    void Update_Function_Buttons();
    void Init_Grid_Header();
    void Show_Table_In_Grid(int first, int last);
    void Grid_To_Table();
    bool Check_Grid_Values();
    void Setup_Chart_Area();
    void Redraw_Chart();
    void Draw_Chart_Grid();
    void Draw_Table_Curve();
    std::vector<cogging_csv::Row> Grid_Rows() const;
    void Set_Row(int row, const QString& index, const QString& value);
    // Runs a handler's body; what it raises is shown with MyShowMessage.
    template <class F> void Guarded(F body);

    DEVICE_MODULE* m_pDevice = nullptr;
    std::unique_ptr<CoggingTableManager> m_pCogTable;
    std::unique_ptr<DeadTimeTableManager> m_pDTTable;
    std::unique_ptr<QImage> m_Bitmap;
    QMetaObject::Connection m_FocusWatch;
    bool m_bClosed = false;
};
