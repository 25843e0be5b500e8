"""ctypes view of libplantsim for the reference tests: the records of plantsim.h and the six
exports. Run with Debian's /usr/bin/python3 (numpy and scipy)."""
import ctypes as C
import sys

import numpy as np


class SampleRow(C.Structure):
    _fields_ = [("column0", C.c_int32), ("column1", C.c_int32)]


class PipelineInfo(C.Structure):
    _fields_ = [("sampling_frequency", C.c_uint32), ("point_count", C.c_uint32),
                ("drive_type", C.c_uint32), ("pipeline_mode", C.c_uint32)]


class PlantResponseRow(C.Structure):
    _fields_ = [(n, C.c_float) for n in ("frequency", "gain_db", "phase_deg", "real", "imag")]


class PlantPoint(C.Structure):
    _fields_ = [(n, C.c_float) for n in ("frequency", "real", "imag")]


TUNING_FIELDS = (
    "filter_a_freq filter_a_ratio filter_b_freq filter_b_ratio inertia_ratio smoothing_length pos_gain "
    "vel_ff_gain vel_ff_filter speed_gain speed_int_gain accel_ff_gain notch1_freq notch1_depth "
    "torque_filter speed_fb_gain notch2_freq notch2_depth notch3_freq notch3_depth speed_filter "
    "pos_int_gain feedback_mode model_gain model_damping model_vel_ff model_torque_ff position_mode "
    "notch1_width notch2_width notch3_width notch4_freq notch4_depth notch4_width notch5_freq "
    "notch5_depth notch5_width feedback_ratio feedback_factor").split()
assert len(TUNING_FIELDS) == 39


class LoopTuningParams(C.Structure):
    _fields_ = [(n, C.c_uint32) for n in TUNING_FIELDS]


class LoopDriveInfo(C.Structure):
    _fields_ = [("sampling_frequency", C.c_uint32), ("torque_constant", C.c_uint32),
                ("motor_inertia", C.c_uint32)]


class LoopResponseRow(C.Structure):
    _fields_ = [(n, C.c_float) for n in (
        "frequency", "speed_open_gain", "speed_open_phase", "speed_closed_gain", "speed_closed_phase",
        "pos_open_gain", "pos_open_phase", "pos_closed_gain", "pos_closed_phase")]


class BodePoint(C.Structure):
    _fields_ = [(n, C.c_float) for n in ("frequency", "gain_db", "phase_deg")]


class MarginPair(C.Structure):
    _fields_ = [("gain_margin_db", C.c_float), ("phase_margin_deg", C.c_float)]


DIT_FIELDS = (
    "feedback_mode feedback_ratio feedback_factor speed_gain speed_filter position_mode speed_int_gain "
    "speed_fb_gain torque_filter inertia_ratio torque_constant motor_inertia notch1_freq notch1_depth "
    "notch1_width notch2_freq notch2_depth notch2_width notch3_freq notch3_depth notch3_width "
    "notch4_freq notch4_depth notch4_width notch5_freq notch5_depth notch5_width").split()
assert len(DIT_FIELDS) == 27


def load(path=None):
    lib = C.CDLL(path or sys.argv[1])
    lib.Dit_Reader_DynamicIO.restype = C.c_uint8
    lib.Dit_Reader_DynamicIO.argtypes = [C.c_char_p, C.POINTER(C.POINTER(SampleRow)), C.POINTER(C.c_int32)]
    lib.Timeseries_To_Sys_Plant_Pipeline_DynamicIO.restype = C.c_int32
    lib.Timeseries_To_Sys_Plant_Pipeline_DynamicIO.argtypes = [
        C.POINTER(C.POINTER(SampleRow)), C.POINTER(C.c_int32), C.POINTER(PipelineInfo),
        C.POINTER(C.POINTER(PlantResponseRow))]
    lib.Bodeplot_Tunning.restype = C.c_int32
    lib.Bodeplot_Tunning.argtypes = [C.POINTER(PlantPoint), C.POINTER(LoopTuningParams),
                                     C.POINTER(LoopDriveInfo), C.c_uint32, C.c_uint32,
                                     C.POINTER(LoopResponseRow)]
    lib.FindGMPM.restype = C.c_int32
    lib.FindGMPM.argtypes = [C.POINTER(BodePoint), C.c_uint32, C.POINTER(MarginPair)]
    return lib


def row_pointers(array, row_type):
    """An array of pointers to the rows of a ctypes array (the DynamicIO form)."""
    ptrs = (C.POINTER(row_type) * len(array))()
    for i in range(len(array)):
        ptrs[i] = C.pointer(array[i])
    return ptrs


def run_pipeline(lib, x, y, values, fs, mode, drive_type=0):
    n = len(x)
    samples = (SampleRow * n)()
    for i in range(n):
        samples[i].column0 = int(x[i])
        samples[i].column1 = int(y[i])
    rows = (PlantResponseRow * n)()
    vals = (C.c_int32 * 27)(*list(values) + [0] * (27 - len(values)))
    info = PipelineInfo(fs, n, drive_type, mode)
    status = lib.Timeseries_To_Sys_Plant_Pipeline_DynamicIO(
        row_pointers(samples, SampleRow), vals, C.byref(info), row_pointers(rows, PlantResponseRow))
    out = np.array([[r.frequency, r.gain_db, r.phase_deg, r.real, r.imag] for r in rows], dtype=float)
    return status, out


def run_bodeplot(lib, f, plant, tuning, drive, drive_type=0):
    n = len(f)
    pts = (PlantPoint * n)()
    for i in range(n):
        pts[i].frequency = f[i]
        pts[i].real = plant[i].real
        pts[i].imag = plant[i].imag
    rows = (LoopResponseRow * n)()
    t = LoopTuningParams(**tuning)
    d = LoopDriveInfo(*drive)
    status = lib.Bodeplot_Tunning(pts, C.byref(t), C.byref(d), n, drive_type, rows)
    out = np.array([[getattr(r, name) for name, _ in LoopResponseRow._fields_] for r in rows], dtype=float)
    return status, out


def wrap_deg(phase):
    """Difference of two phases in degrees, wrapped into (-180, 180]."""
    return (np.asarray(phase) + 180.0) % 360.0 - 180.0
