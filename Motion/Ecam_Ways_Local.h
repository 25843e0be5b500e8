// The helpers the E-CAM creation ways' files share: the message section, the locks of the
// paired fields, the reading and showing of numbers, the labelled field, the type cells
// and the synchronised cutter's inputs.
#pragma once

#include "Motion/Ecam.h"
#include "device/Ecam_creator_ds.h"
#include "device/Ecam_util.h"
#include "app/IniCfg.h"
#include "app/IniCfg_Caption.h"
#include "app/Str_Utils.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <atomic>
#include <charconv>
#include <exception>
#include <string>
#include <system_error>

namespace ecam_ways_local {

inline const char* const SECTION = "E_CAM_F";
inline constexpr double kPi = 3.141592653589793;

// The paired-field handlers of every E-CAM window of the program: the text one writes
// must not start its partner.
inline std::atomic<int> profile_lock{0};
inline std::atomic<bool> degree_lock{false};

template <class W> W* make(W* w, const char* cls, const char* name)
{
    vcl::tag(w, cls, name);
    return w;
}

inline std::string smsg(int id, const char* def) { return IniCfg::Get_Msg(SECTION, id, def); }
inline std::string input_error() { return smsg(11, "Input error, check again please!"); }

inline std::string text_of(const QLineEdit* e) { return e->text().toStdString(); }

// The trimmed text as a whole number, or the conversion's own error.
inline int int_text(const QString& text)
{
    const std::string t = text.trimmed().toStdString();
    int v = 0;
    const char* b = t.data();
    const char* e = b + t.size();
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    if (t.empty() || r.ec != std::errc() || r.ptr != e) throw platform::app_error("'" + t + "' is not a valid integer value");
    return v;
}
inline int ival(const QLineEdit* e) { return int_text(e->text()); }
inline double rval(const QLineEdit* e) { return MyStrToFloat(text_of(e)); }

// Reads one input; a failure raises the field's own message.
template <class F> auto read_as(const std::string& message, F f)
{
    try {
        return f();
    } catch (const std::exception&) {
        throw platform::app_error(message);
    }
}

// A real as the program shows one: up to 15 significant digits, "." as the separator.
inline QString real_text(double v) { return QString::fromStdString(ecam::C_Fmt("%.15g", v)); }
inline QString f3(double v) { return QString::fromStdString(ecam::C_Fmt("%0.3f", v)); }

inline QLineEdit* field(QGridLayout* g, QWidget* parent, int row, int col, QLineEdit*& e, const char* name, const char* label,
                 const char* def)
{
    g->addWidget(new QLabel(label, parent), row, col);
    e = make(new QLineEdit(def, parent), "TEdit", name);
    g->addWidget(e, row, col + 1);
    return e;
}

inline const char* const kTypeItems[3] = {"[1]:Constant Line", "[2]:Constant Acc.", "[3]:Cubic Curve"};

// The number of a type cell: between "[" and "]" when it holds "[", else the whole text.
inline int type_number(const QString& t)
{
    const int open = t.indexOf('[');
    if (open < 0) return int_text(t);
    const int close = t.indexOf(']');
    return int_text(t.mid(open + 1, close - open - 1));
}

// The inputs of the synchronised cutter (way 4), as its table and the compare read them.
inline void read_sync_inputs(TECAM_F& w, CCUTTER& cut)
{
    cut.nTotN = ival(w.edAreaNo);
    if (!w.Check_AdjSyn_Degrees(cut)) throw platform::app_error(w.strErrMsg);
    cut.dDR1 = rval(w.edLd1);
    cut.dBigL = rval(w.edBigL);
    cut.nGA = ival(w.edGearA);
    cut.nGB = ival(w.edGearB);
    cut.nKnife = ival(w.edKnifeNo);
    cut.dPUU = rval(w.edPu);
    cut.nP584check = w.cbHaveP584->isChecked() ? 1 : 0;
    cut.nP584_Rlt = ival(w.edP584);
    if (!cut.nP584check) cut.dENDpls = rval(w.edEncoderPs);
    cut.dDR2 = rval(w.edLd2);
    cut.knifeDiameter = rval(w.edD1);
    cut.encoderDiameter = rval(w.edD2);
    cut.dVcp = rval(w.edVcp);
}
} // namespace ecam_ways_local
