// The capture controller's view arithmetic on fuzzed captures: channel and virtual channel
// counts, sample counts and values (float bit patterns, NaN, huge numbers), views, scales,
// rectangles, fine-tune settings and the scope type, then a fuzzed sequence of the draw
// range, history, show-all, shifts, cursor, base line, zoom, cuts and copy operations.
// Nothing may be undefined (UBSan), nothing read outside a queue (ASan: every queue is
// exactly as large as its samples), and every cursor that reads a sample names one of the
// samples held.
#include "Scope/CSCOPE_WORKER.h"
#include "fuzz_reader.h"
#include "fuzz_temp_folders.h"
#include "app/IniCfg.h"
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

struct Quiet_Menu : IScope_View_Rec_Menu {
    void Clear_Items() override {}
    void Add_Item(const std::string&) override {}
};

// Indexes, counts and pixels: plausible ones up to a little past the largest queue.
int32_t pick_index(Fuzz_Reader& r) { return r.any_index(-3, 120); }

void fill_item(Fuzz_Reader& r, CSCP_CHITEM_II& ch)
{
    const int n = r.small(0, 100);
    if (n > 0) {
        ch.DataQue->Create_Buffer(n);
        for (int i = 0; i < n; ++i) ch.DataQue->Push(r.any_value());
    }
    ch.Used = r.flag();
    ch.Show = r.flag();
    ch.FloatType = r.flag();
    ch.Set_32bit(r.flag());
    ch.start = pick_index(r);
    ch.end = pick_index(r);
    ch.Max = r.any_value();
    ch.min = r.any_value();
    ch.dx = r.flag() ? r.any_value() : 0.5;
    ch.dY = r.flag() ? r.any_value() : 0.25;
    ch.nCurIndex = pick_index(r);
    ch.nQueSize = pick_index(r);
    ch.nSampleHZK = int16_t(r.small(-2, 20));
    ch.dHZ_Tms = r.flag() ? r.any_value() : 0.1;
}

// Every used item whose queue holds samples has its cursor on one of them after an
// operation that reads at the cursor.
void check_cursors(CSCOPE_WORKER& w)
{
    auto check = [](const CSCP_CHITEM_II* ch) {
        if (!ch || !ch->Used) return;
        const int32_t n = ch->DataQue->nCount.load();
        if (n > 0 && (ch->nCurIndex < 0 || ch->nCurIndex >= n)) std::abort();
        if (n == 0 && ch->nCurIndex != 0) std::abort();
    };
    for (int32_t i = 0; i < w.TotChNo; ++i) check(w.Get_CH(i));
    for (const CSCP_CHITEM_II* v : w.VCH_List) check(v);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool once = [] {
        Fuzz_Temp_Folders("scope_view");
        static Quiet_Ui ui;
        platform::set_ui(&ui);
        // The copy sizes queues for a scope type: a small cap, held in memory only.
        static platform::IniFile ini("/nonexistent/fuzz_scope_view/APP.ini");
        ini.WriteInteger("Scope", "Max_Queue_MB", 8);
        IniCfg::pAppIni = &ini;
        return true;
    }();
    (void)once;
    Fuzz_Reader r(data, size);
    static const int16_t kTypes[] = {503, 825, 848, 1, 531};
    CSCOPE_WORKER w;
    Quiet_Menu menu;
    w.pViewRecMenu = &menu;
    w.InitCH(int16_t(r.small(1, 16)));
    w.ScpType = kTypes[r.byte() % 5];
    for (int32_t i = 0; i < w.TotChNo; ++i) fill_item(r, *w.Get_CH(i));
    for (int k = r.small(0, 2); k > 0; --k) fill_item(r, *w.Create_One_VCH());
    w.rcDraw = {pick_index(r), pick_index(r), pick_index(r), pick_index(r)};
    w.bFineTune = r.flag();
    w.bShowInPCtime = r.flag();
    w.dtPC_TimeBase = r.any_value();
    w.FineTune.bEnable = r.flag();
    w.FineTune.bOnlyZoomTime = r.flag();
    w.FineTune.bOnlyZoomValue = r.flag();
    w.FineTune.nMoveOffset = pick_index(r);
    w.FineTune.nZoomMultiple = pick_index(r);
    Ensure_Fine_Tune_Items(w.FineTune, r.small(0, 16));
    for (auto& p : w.FineTune.CH_Props) p.bSelected = r.flag();

    for (int step = 0; step < 24; ++step) {
        const int x1 = pick_index(r), y1 = pick_index(r), x2 = pick_index(r), y2 = pick_index(r);
        switch (r.byte() % 26) {
        case 0: w.Calc_Draw_Range(x1, y1, x2, y2); break;
        case 1: w.Adjust_Max_Min_Border(); break;
        case 2: w.Setup_All_CH_Full_Scale_MaxMin(r.flag()); break;
        case 3: w.Push_View_Record(); break;
        case 4: w.Setup_Show_Previous_Record(); break;
        case 5: w.Setup_Show_All(); break;
        case 6: w.Setup_Show_All_Adjust(); break;
        case 7: w.Setup_Show_All_CurrentRage(); break;
        case 8: w.Setup_Show_All_But_Keep_MaxMin(); break;
        case 9: w.Setup_Show_Shift_Left(r.small(0, 2)); break;
        case 10: w.Setup_Show_Shift_Right(); break;
        case 11: r.flag() ? w.Setup_Show_Shift_Up() : w.Setup_Show_Shift_Down(); break;
        case 12: w.Convert_TMS_To_Point_Index(r.small(-1, 17), r.any_value()); break;
        case 13: w.Convert_Point_Index_To_TMS(r.small(-1, 17), x1); w.Get_CH_Time_Length(r.small(-1, 17)); break;
        case 14: w.Calc_Current_Pos(x1); check_cursors(w); break;
        case 15: w.Record_Base_Line_Value(); check_cursors(w); break;
        case 16: w.Backup_Base_Line_Property(); w.Restore_Base_Line_Property(); break;
        case 17: w.Calc_Zoom_Area(x1, y1, x2, y2, r.flag()); break;
        case 18: w.Calc_Zoom_For_DblClick(x1, y1); break;
        case 19: r.flag() ? w.Calc_Zoom_In() : w.Calc_Zoom_Out(); break;
        case 20: w.Check_start_end_range(); break;
        case 21: w.Sew_All_CH_Queue(x1, x2); break;
        case 22: r.flag() ? w.Trim_Front() : w.Sew_All_CH_Data_Queue(x1); break;
        case 23: w.Get_Time_Text_At_Pos(r.flag()); w.Get_Cursor_Time_ms(); break;
        case 24: {
            CSCOPE_WORKER other;
            other = w;
            w.Copy_Draw_Dx_Dy(other);
            w = other;
            break;
        }
        default: {
            int32_t s = x1, e = x2;
            double mx = r.any_value(), mn = r.any_value();
            w.CheckNew_start_end(r.small(-1, 17), s, e);
            w.CheckNew_Max_Min(r.flag(), mx, mn);
            break;
        }
        }
    }
    return 0;
}
