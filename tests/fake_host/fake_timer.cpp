// The timer stand-in: a list of armed timers and a clock that tests move by hand.
#include "fake_host/fake_timer.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/timer.h"

namespace {

struct FakeTimers {
    std::vector<std::unique_ptr<TimerRecord>> armed;
    double now = 0;
};

FakeTimers& timers() {
    static FakeTimers t;
    return t;
}

auto find(const TimerRecord* timer) {
    auto& armed = timers().armed;
    return std::find_if(armed.begin(), armed.end(), [timer](const auto& t) { return t.get() == timer; });
}

TimerRecord* start(double delay, double period, int param, TimerCallback callback) {
    auto record = std::make_unique<TimerRecord>();
    record->callback = callback;
    record->param = param;
    record->enabled = 1;
    record->period = period;
    record->start = timers().now;
    record->expire = timers().now + delay;
    timers().armed.push_back(std::move(record));
    return timers().armed.back().get();
}

} // namespace

namespace fake_timer {

void reset() { timers() = FakeTimers{}; }

void run_until(double seconds) {
    for (;;) {
        TimerRecord* due = nullptr;
        for (const auto& t : timers().armed)
            if (t->enabled && t->expire <= seconds && (!due || t->expire < due->expire)) due = t.get();
        if (!due) break;
        timers().now = std::max(timers().now, due->expire);
        const double fired_at = due->expire;
        const TimerCallback callback = due->callback;
        const int param = due->param;
        if (due->period > 0) {
            due->start = fired_at;
            due->expire = fired_at + due->period;
        } else {
            due->enabled = 0;
        }
        if (callback) callback(param);
        // A one-shot that its callback did not restart goes back to the pool.
        auto it = find(due);
        if (it != timers().armed.end() && !(*it)->enabled) timers().armed.erase(it);
    }
    timers().now = std::max(timers().now, seconds);
}

double now() { return timers().now; }
int active_timers() { return static_cast<int>(timers().armed.size()); }

} // namespace fake_timer

[[gnu::weak]] TimerRecord* timer_start_oneshot(double delay, int param, TimerCallback callback) {
    return start(delay, 0, param, callback);
}

[[gnu::weak]] TimerRecord* timer_start_periodic(double period, int param, TimerCallback callback) {
    return start(period, period, param, callback);
}

[[gnu::weak]] void timer_restart(TimerRecord* timer, double delay) {
    if (!timer) return;
    timer->enabled = 1;
    timer->start = timers().now;
    timer->expire = timers().now + delay;
}

[[gnu::weak]] void timer_discard(TimerRecord* timer) {
    auto it = find(timer);
    if (it != timers().armed.end()) timers().armed.erase(it);
}

[[gnu::weak]] double timer_elapsed(const TimerRecord* timer) {
    return timer ? timers().now - timer->start : 0;
}

[[gnu::weak]] double timer_remaining(const TimerRecord* timer) {
    return timer ? timer->expire - timers().now : 0;
}

[[gnu::weak]] double timer_now() { return timers().now; }
