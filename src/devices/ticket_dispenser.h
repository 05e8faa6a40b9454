// A prize-ticket dispenser: while the motor runs, its status bit toggles at the pulse time, and each pulse
// that shows the dispensed level counts a ticket and lights LED 2.
#pragma once

#include "base/types.h"

struct TimerRecord;

void ticket_dispenser_init(int msec, int motor_on_high, int status_active_high);
u32 ticket_dispenser_read(u32 offset);
void ticket_dispenser_write(u32 offset, u32 data);
void ticket_dispenser_toggle(int param);
