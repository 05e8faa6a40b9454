// The arithmetic coprocessor of vector boards: byte writes to 32 offsets load register halves or run one of
// its fixed computations (rotation with translation, fixed-point division, boundary search, distance).
#pragma once

#include "base/types.h"

class MathBox {
  public:
    void go(int offset, u8 data);
    u16 result() const { return result_; }
    s16 reg(int n) const { return r_[n & 15]; }

  private:
    void step1();
    void step2();
    void step3() { divide(r_[9], r_[8]); }
    void divide(s16 low, s16 high);
    void search();
    void distance();
    static void set_low(s16& r, u8 data) { r = static_cast<s16>((r & 0xff00) | data); }
    static void set_high(s16& r, u8 data) { r = static_cast<s16>((r & 0x00ff) | data << 8); }

    s16 r_[16] = {};
    u16 result_ = 0;
};

MathBox& math_box();
void math_box_go(u32 offset, u32 data);
u32 math_box_status(u32 offset);
u32 math_box_result_lo(u32 offset);
u32 math_box_result_hi(u32 offset);
