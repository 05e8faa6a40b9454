// The dispenser's motor and status line. The ticket count lives with the machine's bookkeeping so that the
// configuration file keeps it.
#include "devices/ticket_dispenser.h"

#include "core/common.h"
#include "core/frame_step.h"
#include "core/timer.h"

namespace {

constexpr int ACTIVE_BIT = 0x80;
constexpr int TICKET_LED = 2;

struct Dispenser {
    int time_msec = 0;
    int motoron = 0;
    int dispensed = 0;
    int not_dispensed = 0;
    int status = 0;
    int power = 0;
    TimerHandle timer{};
};

Dispenser dispenser;

double pulse_seconds() { return dispenser.time_msec * 0.001; }

} // namespace

void ticket_dispenser_init(int msec, int motor_on_high, int status_active_high) {
    // A running pulse of this run is discarded. One of an earlier run went with that run's timer pool, and
    // its handle names no timer any more. The stored ticket count is the configuration file's and is kept.
    timer_discard(timer_of(dispenser.timer));
    dispenser = Dispenser{};
    dispenser.time_msec = msec;
    dispenser.motoron = motor_on_high ? ACTIVE_BIT : 0;
    dispenser.dispensed = status_active_high ? ACTIVE_BIT : 0;
    dispenser.not_dispensed = dispenser.dispensed ^ ACTIVE_BIT;
    dispenser.status = dispenser.not_dispensed;
}

u32 ticket_dispenser_read(u32) { return static_cast<u32>(dispenser.status); }

void ticket_dispenser_write(u32, u32 data) {
    if (static_cast<int>(data & ACTIVE_BIT) == dispenser.motoron) {
        if (!dispenser.power) {
            dispenser.timer = timer_handle(timer_start_oneshot(pulse_seconds(), 0, ticket_dispenser_toggle));
            dispenser.power = 1;
            dispenser.status = dispenser.not_dispensed;
        }
    } else if (dispenser.power) {
        timer_discard(timer_of(dispenser.timer));
        dispenser.timer = {};
        led_bit_set(TICKET_LED, 0);
        dispenser.power = 0;
    }
}

void ticket_dispenser_toggle(int) {
    if (dispenser.power) {
        dispenser.status ^= ACTIVE_BIT;
        timer_restart(timer_of(dispenser.timer), pulse_seconds());
    }
    if (dispenser.status == dispenser.dispensed) {
        led_bit_set(TICKET_LED, 1);
        common_state().coins.dispensed_tickets++;
    } else {
        led_bit_set(TICKET_LED, 0);
    }
}
