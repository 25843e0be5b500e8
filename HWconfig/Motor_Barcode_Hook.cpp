/*
 * Keeps one translator for the whole process; each call copies it under the lock and runs the copy
 * unlocked, so a translator may install another one without a deadlock.
 */
#include "HWconfig/Motor_Barcode_Hook.h"

#include <mutex>

namespace {
std::mutex g_m;
Motor_Barcode_Translate_Fn g_fn;
} // namespace

void Set_Motor_Barcode_Translator(Motor_Barcode_Translate_Fn fn)
{
    std::lock_guard lk(g_m);
    g_fn = std::move(fn);
}

std::string Translate_Motor_Barcode(const std::string& barcode)
{
    Motor_Barcode_Translate_Fn fn;
    {
        std::lock_guard lk(g_m);
        fn = g_fn;
    }
    if (fn) {
        try {
            return fn(barcode);
        } catch (...) {
            return "--ERROR--";
        }
    }
    return barcode.empty() ? std::string() : std::string("--ERROR--");
}
