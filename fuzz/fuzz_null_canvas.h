// A canvas that paints nothing, for the targets that fuzz the plots' arithmetic. Whether a
// picture "loads" and how tall a text is are the only answers it gives; each target picks
// them.
#pragma once
#include "Scope/Scope_Canvas.h"

#include <cstdint>
#include <string>

class Fuzz_Null_Canvas : public IScope_Canvas {
public:
    explicit Fuzz_Null_Canvas(bool loads = true, int32_t text_height = 10) : loads_(loads), text_height_(text_height) {}
    int32_t w = 0, h = 0;
    int32_t Width() const override { return w; }
    int32_t Height() const override { return h; }
    void Set_Size(int32_t nw, int32_t nh) override { w = nw; h = nh; }
    bool Load_From_File(const std::string&) override { return loads_; }
    void Set_Pen_Color(int32_t) override {}
    void Set_Pen_Style(Scope_Pen_Style) override {}
    void Set_Brush_Color(int32_t) override {}
    void Set_Font_Size(int32_t) override {}
    void Set_Font_Color(int32_t) override {}
    void Move_To(int32_t, int32_t) override {}
    void Line_To(int32_t, int32_t) override {}
    void Fill_Rect(const Scope_Rect&) override {}
    void Text_Out(int32_t, int32_t, const std::string&) override {}
    int32_t Text_Height(const std::string&) override { return text_height_; }
    void Set_Copy_Mode(Scope_Copy_Mode) override {}
    void Draw(int32_t, int32_t, const IScope_Canvas&) override {}
    void Copy_Rect(const Scope_Rect&, const Scope_Rect&) override {}
    void Draw_Focus_Rect(const Scope_Rect&) override {}
    void Arc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void Set_Show_Hint(bool) override {}
    bool Show_Hint() const override { return false; }
    int32_t Left() const override { return 0; }
    int32_t Top() const override { return 0; }

private:
    bool loads_;
    int32_t text_height_;
};
